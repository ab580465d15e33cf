#pragma once

#include <cstdint>

#include "shared/bytes.h"

namespace vantrel {

// CRC-16/MODBUS: initial value 0xFFFF, reflected polynomial 0xA001, no final exclusive-or.
std::uint16_t crc16Modbus(ByteView bytes);

}  // namespace vantrel
