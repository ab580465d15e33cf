// Normalizes arbitrary text (valid or broken UTF-8) as console hex input. Checks that an error
// never comes with bytes, that canSend follows, and that the bytes read back from their own hex
// text.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

#include "features/serial_console/hex_input_result.h"

namespace {

void require(bool condition) {
  if (!condition) std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  using namespace vantrel;
  const std::string_view text(reinterpret_cast<const char*>(data), size);
  const HexInputResult result = normalizeHexInput(text);

  if (result.errorKey()) {
    require(result.bytes().empty());
    require(*result.errorKey() == kHexInvalidCharactersKey ||
            *result.errorKey() == kHexIncompleteByteKey);
  }
  require(result.canSend() == (!result.bytes().empty() && !result.errorKey()));
  require(result.bytes().size() <= size / 2);

  if (!result.errorKey()) {
    static constexpr char kDigits[] = "0123456789abcdef";
    std::string again;
    for (std::uint8_t byte : result.bytes()) {
      again += "0x";
      again += kDigits[byte >> 4];
      again += kDigits[byte & 0x0F];
      again += ", ";
    }
    require(normalizeHexInput(again) == result);
  }
  return 0;
}
