#pragma once

namespace vantrel {

// Byte 5 of the device information: 0 normal, 1 bootloader.
enum class DeviceRunMode { normal, bootloader };

}  // namespace vantrel
