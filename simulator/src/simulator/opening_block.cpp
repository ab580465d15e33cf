/*
 * Encodes and decodes the 16-byte opening block. Its layout is the magic, the software version,
 * kFormat, two zero bytes, the little-endian image size, the image's CRC-16/Modbus, and then a
 * CRC-16/Modbus over those first 14 bytes, each CRC stored low byte first. describe fills a block
 * from an image, and decode mirrors encode.
 */
#include "simulator/opening_block.h"

#include <algorithm>
#include <array>

#include "features/serial_protocol/crc16_modbus.h"

namespace vantrel::sim {

namespace {

constexpr std::array<std::uint8_t, 4> kMagic{'V', 'S', 'I', 'M'};
constexpr std::size_t kBlockSize = 16;
constexpr std::size_t kCheckedLength = 14;

std::uint16_t readLe16(ByteView bytes, std::size_t at) {
  return static_cast<std::uint16_t>(bytes[at] | (bytes[at + 1] << 8));
}

}  // namespace

OpeningBlock OpeningBlock::describe(std::uint8_t softwareVersion, ByteView image) {
  return {softwareVersion, static_cast<std::uint32_t>(image.size()), checkOf(image)};
}

std::uint16_t OpeningBlock::checkOf(ByteView image) {
  return crc16Modbus(image);
}

Bytes OpeningBlock::encode() const {
  Bytes block(kMagic.begin(), kMagic.end());
  block.push_back(softwareVersion);
  block.push_back(kFormat);
  // Bytes 6 and 7 are written as zero; decode does not look at them.
  block.push_back(0);
  block.push_back(0);
  for (int shift = 0; shift < 32; shift += 8)
    block.push_back(static_cast<std::uint8_t>(imageSize >> shift));
  block.push_back(static_cast<std::uint8_t>(imageCheck & 0xFF));
  block.push_back(static_cast<std::uint8_t>(imageCheck >> 8));
  const std::uint16_t blockCheck = crc16Modbus(block);
  block.push_back(static_cast<std::uint8_t>(blockCheck & 0xFF));
  block.push_back(static_cast<std::uint8_t>(blockCheck >> 8));
  return block;
}

std::optional<OpeningBlock> OpeningBlock::decode(ByteView block) {
  if (block.size() != kBlockSize) return std::nullopt;
  if (!std::equal(kMagic.begin(), kMagic.end(), block.begin())) return std::nullopt;
  if (block[5] != kFormat) return std::nullopt;
  // Checks run in order: size, magic, format, then the block CRC, returning none at the first
  // failure.
  if (readLe16(block, kCheckedLength) != crc16Modbus(block.first(kCheckedLength))) {
    return std::nullopt;
  }
  OpeningBlock decoded;
  decoded.softwareVersion = block[4];
  // Byte 11 is widened before the 24-bit shift, so a value of 0x80 or more is not shifted into the
  // sign bit of an int.
  decoded.imageSize = static_cast<std::uint32_t>(block[8] | (block[9] << 8) | (block[10] << 16) |
                                                 (static_cast<std::uint32_t>(block[11]) << 24));
  decoded.imageCheck = readLe16(block, 12);
  return decoded;
}

}  // namespace vantrel::sim
