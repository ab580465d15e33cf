/*
 * Declares pure mappings from device and connection state to the top bar's translation keys, pill
 * tones and connection icon.
 */
#pragma once

#include <optional>
#include <string>

#include "features/device_session/device_info.h"
#include "features/device_session/device_notice.h"
#include "features/serial_connection/serial_connection_state.h"
#include "shared/ui/icons.h"
#include "shared/ui/status_pill.h"

namespace vantrel {

// The translation keys and looks of the top bar's status labels.
std::string runModeLabelKey(const std::optional<DeviceInfo>& deviceInfo);
// Warning only in bootloader mode; normal and unknown run modes are neutral.
StatusPillTone runModeTone(const std::optional<DeviceInfo>& deviceInfo);
std::string noticeLabelKey(DeviceNotice notice);
std::string connectionStatusLabelKey(SerialConnectionState state);
StatusPillTone connectionStatusTone(SerialConnectionState state);
AppIcon connectionIcon(SerialConnectionState state);

}  // namespace vantrel
