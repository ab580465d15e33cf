/*
 * Renders a byte chunk as the log's upper-case hex pairs.
 */
#include "features/serial_connection/serial_log_entry.h"

namespace vantrel {

std::string formatSerialHex(ByteView bytes) {
  static constexpr char kDigits[] = "0123456789ABCDEF";
  std::string text;
  // Two digits per byte plus blanks between: 3 bytes reserve 8.
  text.reserve(bytes.empty() ? 0 : bytes.size() * 3 - 1);
  for (std::size_t i = 0; i < bytes.size(); ++i) {
    if (i > 0) text += ' ';
    text += kDigits[bytes[i] >> 4];
    text += kDigits[bytes[i] & 0x0F];
  }
  return text;
}

}  // namespace vantrel
