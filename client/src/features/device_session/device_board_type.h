#pragma once

namespace vantrel {

// Byte 7 of the device information: 0 curved, 1 straight.
enum class DeviceBoardType { curved, straight };

}  // namespace vantrel
