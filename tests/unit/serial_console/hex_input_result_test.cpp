/*
 * Checks how typed hex text becomes bytes to send. Separators, blanks from any script and "0x"
 * prefixes are removed, and the remaining digits are paired into bytes. Any other character, or an
 * odd count of digits, gives an error key and no bytes.
 */
#include "features/serial_console/hex_input_result.h"

#include <gtest/gtest.h>

#include "support/hex_bytes.h"

namespace vantrel {
namespace {

using testing::hexText;

struct HexCase {
  const char* input;
  const char* bytes;     // expected bytes as hex pairs
  const char* errorKey;  // or nullptr
};

// The keys are compared as strings, and with either error the result holds no bytes.
constexpr const char* kInvalid = "serialConsole.hex.invalidCharacters";
constexpr const char* kIncomplete = "serialConsole.hex.incompleteByte";

void expectResult(const HexCase& testCase) {
  const HexInputResult result = normalizeHexInput(testCase.input);
  EXPECT_EQ(hexText(result.bytes()), testCase.bytes) << '"' << testCase.input << '"';
  if (testCase.errorKey == nullptr) {
    EXPECT_EQ(result.errorKey(), std::nullopt) << '"' << testCase.input << '"';
  } else {
    EXPECT_EQ(result.errorKey(), testCase.errorKey) << '"' << testCase.input << '"';
  }
}

// Digits are joined across separators before pairing, so "1 2" gives 12. A prefix is removed
// wherever it stands, so "00x1" loses its "0x" and leaves 01, and "0X" counts the same as "0x".
TEST(NormalizeHexInputTest, ReadsBytesBetweenSeparatorsAndPrefixes) {
  const HexCase kCases[] = {
      {"0x01 0x02", "01 02", nullptr},
      {"01,02;03_04:05-06", "01 02 03 04 05 06", nullptr},
      {"0a0B", "0A 0B", nullptr},
      {"0X0a 0XFF", "0A FF", nullptr},
      {"A0x1", "A1", nullptr},
      {"00x1", "01", nullptr},
      {"1 2", "12", nullptr},
      {"aa bb\tcc\r\ndd\v\fee", "AA BB CC DD EE", nullptr},
      // Ideographic space, no-break space, byte-order mark, em space, line separator.
      {"01\u300002\u00A003\uFEFF04\u200305\u202806", "01 02 03 04 05 06", nullptr},
  };
  for (const auto& testCase : kCases)
    expectResult(testCase);
}

TEST(NormalizeHexInputTest, NothingToSendIsNoError) {
  const HexCase kCases[] = {
      {"", "", nullptr},         {"0x", "", nullptr},     {"0x0X", "", nullptr},
      {" ,; ,;  ", "", nullptr}, {"\u3000", "", nullptr},
  };
  for (const auto& testCase : kCases)
    expectResult(testCase);
}

// Invalid characters win over an odd count: "12 G4" has three valid digits but reports invalid.
// "12 3" and "0x1", which keeps one digit after its prefix, are incomplete.
TEST(NormalizeHexInputTest, RefusesInvalidCharactersBeforeCountingDigits) {
  const HexCase kCases[] = {
      {"a", "", kIncomplete},
      {"12 3", "", kIncomplete},
      {"0x1", "", kIncomplete},
      {"12 G4", "", kInvalid},
      {"xyz", "", kInvalid},
      {"ghij", "", kInvalid},
      // Only one "0x" is removed from "00xx"; the remaining x is invalid.
      {"00xx", "", kInvalid},
      // Full-width digits and letters.
      {"\uFF10\uFF11", "", kInvalid},
      {"\uFF21\uFF22", "", kInvalid},
      {"01 \u00E9", "", kInvalid},
      // Next-line is not a blank.
      {"01\u008502", "", kInvalid},
      // Malformed text: a lone continuation byte, a cut-off sequence.
      {"01\x80", "", kInvalid},
      {"01\xE3\x80", "", kInvalid},
      {"01\xC0\xB0", "", kInvalid},
  };
  for (const auto& testCase : kCases)
    expectResult(testCase);
}

// Sending needs at least one byte and no error.
TEST(NormalizeHexInputTest, CanSendOnlyBytesWithoutError) {
  EXPECT_TRUE(normalizeHexInput("CC").canSend());
  EXPECT_FALSE(normalizeHexInput("").canSend());
  EXPECT_FALSE(normalizeHexInput("C").canSend());
  EXPECT_FALSE(normalizeHexInput("CG").canSend());
}

}  // namespace
}  // namespace vantrel
