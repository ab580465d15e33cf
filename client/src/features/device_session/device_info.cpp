/*
 * Decodes the 8-byte device information answer into a DeviceInfo, rejecting a wrong length, run
 * mode or board type. It also formats version bytes as major.minor text. The constructor derives
 * the display texts from the raw bytes and keeps a software version only when the board runs in
 * normal mode.
 */
#include "features/device_session/device_info.h"

#include "features/device_session/device_diagnostics.h"

namespace vantrel {
namespace {

constexpr std::uint8_t kUnprogrammedVersion = 0xFF;

}  // namespace

std::string formatDeviceVersion(std::uint8_t raw) {
  // For 0x23: 0x23 >> 4 = 2 and 0x23 & 0x0F = 3, giving "2.3".
  return std::to_string(raw >> 4) + "." + std::to_string(raw & 0x0F);
}

DeviceInfo::DeviceInfo(std::uint8_t hardwareVersionRaw,
                       std::optional<std::uint8_t> softwareVersionRaw, DeviceBoardType boardType,
                       std::uint32_t runtimeSeconds, DeviceRunMode runMode)
    : hardwareVersion_(hardwareVersionRaw == kUnprogrammedVersion
                           ? "--"
                           : formatDeviceVersion(hardwareVersionRaw)),
      hardwareVersionRaw_(hardwareVersionRaw),
      boardType_(boardType),
      runtimeSeconds_(runtimeSeconds),
      runMode_(runMode) {
  // The bootloader does not know the application's version, whatever byte it sends.
  if (runMode == DeviceRunMode::normal && softwareVersionRaw) {
    softwareVersion_ = formatDeviceVersion(*softwareVersionRaw);
    softwareVersionRaw_ = *softwareVersionRaw;
  }
}

RecordDecodeResult<DeviceInfo> decodeDeviceInfo(ByteView payload) {
  using Result = RecordDecodeResult<DeviceInfo>;
  if (payload.size() != kDeviceInfoLength) return Result::failure(kDeviceInfoBadLength);
  if (payload[5] > 1) return Result::failure(kDeviceInfoBadMode);
  if (payload[7] > 1) return Result::failure(kDeviceInfoBadBoardType);

  const auto runMode = payload[5] == 0 ? DeviceRunMode::normal : DeviceRunMode::bootloader;
  const auto boardType = payload[7] == 0 ? DeviceBoardType::curved : DeviceBoardType::straight;
  // Bytes 1–4 hold the run time, little-endian: 0x10 0x00 0x00 0x00 gives 16 seconds, 0x00 0x01
  // 0x00 0x00 gives 256.
  const std::uint32_t runtime =
      static_cast<std::uint32_t>(payload[1]) | static_cast<std::uint32_t>(payload[2]) << 8 |
      static_cast<std::uint32_t>(payload[3]) << 16 | static_cast<std::uint32_t>(payload[4]) << 24;
  // Byte 6 is always passed as the software version; the constructor drops it when the board is in
  // bootloader mode.
  return Result::success(DeviceInfo(payload[0], payload[6], boardType, runtime, runMode));
}

}  // namespace vantrel
