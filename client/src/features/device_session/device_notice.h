/*
 * Lists the session's notices and maps each to the name used in its UI text key.
 */
#pragma once

#include <string_view>

namespace vantrel {

// The session's latest event, shown in the top bar with the key "notice." + its name.
enum class DeviceNotice {
  initial,
  connected,
  disconnected,
  disconnectedByPeer,
  deviceInfoLoaded,
  restartRequested,
  bootloaderRequested,
  serialAbnormal,
};

// Each name spells its enumerator exactly, giving keys such as "notice.serialAbnormal". A value
// outside the enum falls through the switch to "initial".
constexpr std::string_view deviceNoticeName(DeviceNotice notice) {
  switch (notice) {
    case DeviceNotice::initial:
      return "initial";
    case DeviceNotice::connected:
      return "connected";
    case DeviceNotice::disconnected:
      return "disconnected";
    case DeviceNotice::disconnectedByPeer:
      return "disconnectedByPeer";
    case DeviceNotice::deviceInfoLoaded:
      return "deviceInfoLoaded";
    case DeviceNotice::restartRequested:
      return "restartRequested";
    case DeviceNotice::bootloaderRequested:
      return "bootloaderRequested";
    case DeviceNotice::serialAbnormal:
      return "serialAbnormal";
  }
  return "initial";
}

}  // namespace vantrel
