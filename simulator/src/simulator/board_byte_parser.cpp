/*
 * Assembles incoming bytes into whole frames one byte at a time. feed() returns Nothing until a
 * frame completes, then hands back its bytes and empties the buffer for the next one.
 */
#include "simulator/board_byte_parser.h"

#include <utility>

#include "features/serial_protocol/standard_frame.h"
#include "simulator/iap_command_frame.h"

namespace vantrel::sim {

namespace {

constexpr std::uint8_t kPing = 0xCC;
constexpr std::uint8_t kIapSecondByte = 0x55;

}  // namespace

BoardByteParser::Input BoardByteParser::feed(std::uint8_t byte, bool bootloaderFrames) {
  if (buffer_.empty()) {
    if (byte == kPing) return Ping{};
    if (byte == kFrameStartByte) buffer_.push_back(byte);
    return Nothing{};
  }
  buffer_.push_back(byte);
  const std::size_t expected = expectedLength(bootloaderFrames);
  if (expected == 0 || buffer_.size() < expected) return Nothing{};
  Bytes frame = std::exchange(buffer_, {});
  // Byte 1 is only checked when bootloaderFrames is set, so outside the bootloader AA 55 is read
  // as a standard frame.
  if (bootloaderFrames && frame[1] == kIapSecondByte) return IapFrameBytes{std::move(frame)};
  return StandardFrameBytes{std::move(frame)};
}

// Zero while the header has not told the length yet.
std::size_t BoardByteParser::expectedLength(bool bootloaderFrames) const {
  if (bootloaderFrames && buffer_.size() >= 2 && buffer_[1] == kIapSecondByte) {
    return buffer_.size() >= 4 ? IapCommandFrame::frameLength(buffer_[2], buffer_[3]) : 0;
  }
  // A length byte of 4, for example, completes a standard frame at 4 + kFrameOverhead bytes.
  return buffer_.size() >= 3 ? buffer_[2] + kFrameOverhead : 0;
}

}  // namespace vantrel::sim
