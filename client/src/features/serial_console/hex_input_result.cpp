/*
 * Turns typed hex text into bytes in two passes. First every 0x prefix is removed from the raw
 * bytes. Then the rest is decoded as UTF-8 code points: separators are skipped and each hex digit
 * is kept as a nibble. Any other character, malformed UTF-8 included, makes the input invalid, and
 * that error takes precedence over an odd digit count.
 */
#include "features/serial_console/hex_input_result.h"

#include <cstdint>
#include <string>
#include <vector>

namespace vantrel {
namespace {

// Lies above U+10FFFF, so neither the separator test nor the hex-digit test accepts it.
constexpr char32_t kMalformed = 0xFFFFFFFF;

// The code point at `pos` of UTF-8 text, advancing `pos`; kMalformed (one byte consumed) for
// anything that is not well-formed UTF-8.
char32_t nextCodePoint(std::string_view text, std::size_t& pos) {
  const auto lead = static_cast<unsigned char>(text[pos]);
  std::size_t length = 0;
  char32_t codePoint = 0;
  char32_t minimum = 0;
  if (lead < 0x80) {
    ++pos;
    return lead;
  } else if ((lead & 0xE0) == 0xC0) {
    length = 2, codePoint = lead & 0x1FU, minimum = 0x80;
  } else if ((lead & 0xF0) == 0xE0) {
    length = 3, codePoint = lead & 0x0FU, minimum = 0x800;
  } else if ((lead & 0xF8) == 0xF0) {
    length = 4, codePoint = lead & 0x07U, minimum = 0x10000;
  } else {
    // Only one byte is consumed on failure, so the bytes that follow are examined afresh on the
    // next call.
    ++pos;
    return kMalformed;
  }
  // A sequence cut off at the end of the text fails here, before any continuation byte is read.
  if (text.size() - pos < length) {
    ++pos;
    return kMalformed;
  }
  for (std::size_t i = 1; i < length; ++i) {
    const auto next = static_cast<unsigned char>(text[pos + i]);
    if ((next & 0xC0) != 0x80) {
      ++pos;
      return kMalformed;
    }
    codePoint = (codePoint << 6) | (next & 0x3FU);
  }
  // Rejects overlong forms, values beyond U+10FFFF and surrogate halves; for example, C0 80
  // decodes to 0, which is below its minimum of 0x80.
  if (codePoint < minimum || codePoint > 0x10FFFF || (codePoint >= 0xD800 && codePoint <= 0xDFFF)) {
    ++pos;
    return kMalformed;
  }
  pos += length;
  return codePoint;
}

// Whitespace as a regular expression's \s knows it, plus the usual byte separators.
bool isSeparator(char32_t c) {
  switch (c) {
    case ',':
    case ';':
    case '_':
    case ':':
    case '-':
    case '\t':
    case '\n':
    case '\v':
    case '\f':
    case '\r':
    case ' ':
    case 0x00A0:
    case 0x1680:
    case 0x2028:
    case 0x2029:
    case 0x202F:
    case 0x205F:
    case 0x3000:
    case 0xFEFF:
      return true;
    default:
      return c >= 0x2000 && c <= 0x200A;
  }
}

int hexDigitValue(char32_t c) {
  if (c >= '0' && c <= '9') return static_cast<int>(c - '0');
  if (c >= 'a' && c <= 'f') return static_cast<int>(c - 'a' + 10);
  if (c >= 'A' && c <= 'F') return static_cast<int>(c - 'A' + 10);
  return -1;
}

// Drops every "0x"/"0X", left to right without overlaps, wherever it stands.
std::string withoutHexPrefixes(std::string_view text) {
  std::string result;
  result.reserve(text.size());
  for (std::size_t i = 0; i < text.size(); ++i) {
    // Works on raw bytes, because '0', 'x' and 'X' never occur inside a multi-byte UTF-8 sequence.
    // Example: "00x1" becomes "01".
    if (text[i] == '0' && i + 1 < text.size() && (text[i + 1] == 'x' || text[i + 1] == 'X')) {
      ++i;
      continue;
    }
    result += text[i];
  }
  return result;
}

}  // namespace

HexInputResult normalizeHexInput(std::string_view text) {
  const std::string stripped = withoutHexPrefixes(text);
  std::vector<int> digits;
  bool invalid = false;
  for (std::size_t pos = 0; pos < stripped.size();) {
    const char32_t c = nextCodePoint(stripped, pos);
    if (isSeparator(c)) continue;
    const int value = hexDigitValue(c);
    if (value < 0) {
      invalid = true;
    } else {
      digits.push_back(value);
    }
  }
  // Empty or separator-only text gives neither an error nor bytes, so canSend is false and no
  // error is shown.
  if (invalid) return HexInputResult::ofError(kHexInvalidCharactersKey);
  if (digits.size() % 2 != 0) return HexInputResult::ofError(kHexIncompleteByteKey);
  Bytes bytes;
  bytes.reserve(digits.size() / 2);
  for (std::size_t i = 0; i < digits.size(); i += 2) {
    // High nibble first. Example: "1a b2" gives 0x1A, 0xB2, while "1a b" has three digits and
    // stops above with the incomplete-byte key.
    bytes.push_back(static_cast<std::uint8_t>(digits[i] << 4 | digits[i + 1]));
  }
  return HexInputResult::ofBytes(std::move(bytes));
}

}  // namespace vantrel
