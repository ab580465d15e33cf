/*
 * Checks a received bootloader frame's header, its total length from the length byte, and its
 * trailer, then splits the body into its extra and data fields. It records whether the checksum
 * matches without refusing the frame.
 */
#include "simulator/iap_command_frame.h"

#include "features/firmware/iap_frame.h"

namespace vantrel::sim {

std::size_t IapCommandFrame::extraLength(std::uint8_t command) {
  const auto kind = static_cast<IapCommand>(command);
  // Every other command byte, unknown ones included, has no extra field.
  return kind == IapCommand::erase || kind == IapCommand::verify ? 4 : 0;
}

std::size_t IapCommandFrame::frameLength(std::uint8_t command, std::uint8_t dataLength) {
  return kIapFrameOverhead + extraLength(command) + dataLength;
}

std::optional<IapCommandFrame> IapCommandFrame::parse(ByteView frame) {
  if (frame.size() < kIapFrameOverhead || frame[0] != 0xAA || frame[1] != 0x55) return std::nullopt;
  const std::uint8_t command = frame[2];
  const std::uint8_t dataLength = frame[3];
  // This length check comes before any read from the body, so the reads at checkedEnd and its
  // neighbour stay within the frame.
  if (frame.size() != frameLength(command, dataLength)) return std::nullopt;
  if (frame[frame.size() - 2] != 0x55 || frame[frame.size() - 1] != 0xAA) return std::nullopt;
  const std::size_t extra = extraLength(command);
  // The checksum follows the data; for example, an erase with n = 0 has its checksum at bytes 8
  // and 9, stored low byte first.
  const std::size_t checkedEnd = 4 + extra + dataLength;
  const auto stored = static_cast<std::uint16_t>(frame[checkedEnd] | (frame[checkedEnd + 1] << 8));
  IapCommandFrame parsed;
  parsed.command = command;
  parsed.extra.assign(frame.begin() + 4, frame.begin() + 4 + static_cast<std::ptrdiff_t>(extra));
  parsed.data.assign(frame.begin() + 4 + static_cast<std::ptrdiff_t>(extra),
                     frame.begin() + static_cast<std::ptrdiff_t>(checkedEnd));
  // The check covers the command byte through the end of the data, leaving out the AA 55 header.
  parsed.checksumValid = stored == calculateChecksum(frame.subspan(2, checkedEnd - 2));
  return parsed;
}

}  // namespace vantrel::sim
