#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <utility>

#include "shared/bytes.h"

namespace vantrel {

inline constexpr std::string_view kHexInvalidCharactersKey = "serialConsole.hex.invalidCharacters";
inline constexpr std::string_view kHexIncompleteByteKey = "serialConsole.hex.incompleteByte";

// What the console's hex field holds: the bytes to send, or the translation key of what is wrong
// with the text (never both).
class HexInputResult {
 public:
  static HexInputResult ofBytes(Bytes bytes) { return HexInputResult(std::move(bytes), {}); }
  static HexInputResult ofError(std::string_view errorKey) {
    return HexInputResult({}, std::string(errorKey));
  }

  const Bytes& bytes() const { return bytes_; }
  const std::optional<std::string>& errorKey() const { return errorKey_; }
  bool canSend() const { return !bytes_.empty() && !errorKey_; }

  friend bool operator==(const HexInputResult&, const HexInputResult&) = default;

 private:
  HexInputResult(Bytes bytes, std::optional<std::string> errorKey)
      : bytes_(std::move(bytes)), errorKey_(std::move(errorKey)) {}

  Bytes bytes_;
  std::optional<std::string> errorKey_;
};

// Reads typed hex bytes (UTF-8 text): "0x" prefixes anywhere are dropped, blanks and , ; _ : -
// separate, letters in either case; anything else makes the whole input invalid.
HexInputResult normalizeHexInput(std::string_view text);

}  // namespace vantrel
