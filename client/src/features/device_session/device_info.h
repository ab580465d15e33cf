#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>

#include "features/device_session/device_board_type.h"
#include "features/device_session/device_run_mode.h"
#include "features/device_session/record_decode_result.h"
#include "shared/bytes.h"

namespace vantrel {

inline constexpr std::size_t kDeviceInfoLength = 8;

// "major.minor" from a version byte: high four bits, low four bits (0x1A gives "1.10").
std::string formatDeviceVersion(std::uint8_t raw);

// The board's identity. The version texts follow from the raw bytes; a board in its bootloader
// reports no software version.
class DeviceInfo {
 public:
  DeviceInfo(std::uint8_t hardwareVersionRaw, std::optional<std::uint8_t> softwareVersionRaw,
             DeviceBoardType boardType, std::uint32_t runtimeSeconds, DeviceRunMode runMode);

  // "--" while the hardware version has not been programmed (raw 0xFF).
  const std::string& hardwareVersion() const { return hardwareVersion_; }
  int hardwareVersionRaw() const { return hardwareVersionRaw_; }
  const std::optional<std::string>& softwareVersion() const { return softwareVersion_; }
  std::optional<int> softwareVersionRaw() const { return softwareVersionRaw_; }
  DeviceBoardType boardType() const { return boardType_; }
  std::uint32_t runtimeSeconds() const { return runtimeSeconds_; }
  DeviceRunMode runMode() const { return runMode_; }

  friend bool operator==(const DeviceInfo&, const DeviceInfo&) = default;

 private:
  std::string hardwareVersion_;
  int hardwareVersionRaw_;
  std::optional<std::string> softwareVersion_;
  std::optional<int> softwareVersionRaw_;
  DeviceBoardType boardType_;
  std::uint32_t runtimeSeconds_;
  DeviceRunMode runMode_;
};

// Decodes the 8-byte device information answer. Checks length, run mode, board type in that
// order; the first that fails gives its diagnostic text.
RecordDecodeResult<DeviceInfo> decodeDeviceInfo(ByteView payload);

}  // namespace vantrel
