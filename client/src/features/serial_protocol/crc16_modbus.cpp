/*
 * Computes the CRC one bit at a time: each byte is folded into the low bits, then eight right
 * shifts follow, each adding the polynomial when the bit shifted out was set.
 */
#include "features/serial_protocol/crc16_modbus.h"

namespace vantrel {

std::uint16_t crc16Modbus(ByteView bytes) {
  std::uint16_t crc = 0xFFFF;
  for (std::uint8_t byte : bytes) {
    crc ^= byte;
    for (int bit = 0; bit < 8; ++bit) {
      crc = (crc & 1U) != 0 ? static_cast<std::uint16_t>((crc >> 1) ^ 0xA001U)
                            : static_cast<std::uint16_t>(crc >> 1);
    }
  }
  return crc;
}

}  // namespace vantrel
