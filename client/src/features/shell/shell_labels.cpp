/*
 * Maps the device's run mode, its notices and the serial connection state to translation keys,
 * pill tones and an icon for the top bar. Every function is pure and returns keys, never
 * translated text.
 */
#include "features/shell/shell_labels.h"

namespace vantrel {

std::string runModeLabelKey(const std::optional<DeviceInfo>& deviceInfo) {
  // Until device info arrives, the run mode reads as unknown.
  if (!deviceInfo) return "runMode.unknown";
  return deviceInfo->runMode() == DeviceRunMode::bootloader ? "runMode.bootloader"
                                                            : "runMode.normal";
}

StatusPillTone runModeTone(const std::optional<DeviceInfo>& deviceInfo) {
  return deviceInfo && deviceInfo->runMode() == DeviceRunMode::bootloader ? StatusPillTone::warning
                                                                          : StatusPillTone::neutral;
}

std::string noticeLabelKey(DeviceNotice notice) {
  // The key is "notice." followed by whatever name deviceNoticeName gives for the notice.
  return "notice." + std::string(deviceNoticeName(notice));
}

std::string connectionStatusLabelKey(SerialConnectionState state) {
  switch (state) {
    case SerialConnectionState::connecting:
      return "connection.connecting";
    case SerialConnectionState::connected:
      return "connection.connected";
    case SerialConnectionState::failed:
      return "connection.failed";
    case SerialConnectionState::disconnected:
      // Disconnected breaks out so that it and any unlisted value share the fallback key below.
      break;
  }
  return "connection.disconnected";
}

StatusPillTone connectionStatusTone(SerialConnectionState state) {
  // Only connected and failed get their own tones; connecting and disconnected stay neutral.
  if (state == SerialConnectionState::connected) return StatusPillTone::success;
  if (state == SerialConnectionState::failed) return StatusPillTone::error;
  return StatusPillTone::neutral;
}

AppIcon connectionIcon(SerialConnectionState state) {
  // Every state but connected, connecting included, shows the unplugged icon.
  return state == SerialConnectionState::connected ? AppIcon::usb : AppIcon::usbOff;
}

}  // namespace vantrel
