#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>

#include "shared/bytes.h"

namespace vantrel::sim {

// A bootloader command frame as the board receives it. The board checks the checksum itself, so
// a frame with a wrong one is still a frame (the board rejects it) while one whose header, length
// or trailer is wrong is line noise.
struct IapCommandFrame {
  std::uint8_t command = 0;
  Bytes extra;
  Bytes data;
  bool checksumValid = false;

  // Length of the extra field that follows the length byte for this command (erase and verify
  // carry four bytes).
  static std::size_t extraLength(std::uint8_t command);
  // Whole frame length for a command and data length.
  static std::size_t frameLength(std::uint8_t command, std::uint8_t dataLength);
  // None unless the bytes are exactly one frame: AA 55, command, n, extra, data, checksum, 55 AA.
  static std::optional<IapCommandFrame> parse(ByteView frame);
};

}  // namespace vantrel::sim
