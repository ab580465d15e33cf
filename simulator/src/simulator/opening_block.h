#pragma once

#include <cstdint>
#include <optional>

#include "shared/bytes.h"

namespace vantrel::sim {

// The 16-byte block at the head of a firmware package that this board's bootloader understands:
//   0 "VSIM"   4 software version   5 block format 1   6..7 zero   8 image size (LE32)
//   12 image check (CRC-16/MODBUS of the image, LE)   14 block check (CRC-16/MODBUS of 0..13, LE)
// The bootloader learns from it how long the image is, what it must add up to and which version
// the board runs once the image is in place.
struct OpeningBlock {
  static constexpr std::uint8_t kFormat = 1;

  std::uint8_t softwareVersion = 0;
  std::uint32_t imageSize = 0;
  std::uint16_t imageCheck = 0;

  // The block that announces `image` as version `softwareVersion`.
  static OpeningBlock describe(std::uint8_t softwareVersion, ByteView image);
  // None unless the magic, the format and the block check are right.
  static std::optional<OpeningBlock> decode(ByteView block);
  Bytes encode() const;
  // The check of an image as the bootloader computes it over the flash.
  static std::uint16_t checkOf(ByteView image);

  friend bool operator==(const OpeningBlock&, const OpeningBlock&) = default;
};

}  // namespace vantrel::sim
