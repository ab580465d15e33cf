#pragma once

#include <functional>
#include <optional>
#include <string>

#include "features/device_session/calibration_data.h"
#include "features/device_session/device_info.h"
#include "features/device_session/device_notice.h"
#include "features/device_session/device_system_action.h"
#include "features/device_session/link_health.h"
#include "i18n/user_message.h"
#include "shared/async/task.h"
#include "shared/change_notifier.h"

namespace vantrel {

// What the shell and the overview page read from, and ask of, the device session: the few
// accessors and operations they use, so that they bind to the session controller through one
// narrow seam (and tests bind them to a scripted session).
class DeviceSessionView {
 public:
  virtual ~DeviceSessionView() = default;

  // The serial link is `connected`.
  virtual bool isConnected() const = 0;
  virtual const std::optional<DeviceInfo>& deviceInfo() const = 0;
  virtual bool isLoadingDeviceInfo() const = 0;
  virtual bool deviceInfoReady() const = 0;
  virtual DeviceNotice notice() const = 0;
  virtual const std::optional<std::string>& errorMessage() const = 0;
  virtual const std::optional<UserMessage>& errorUserMessage() const = 0;
  // The board's calibration values as last read.
  virtual const std::optional<CalibrationData>& calibrationData() const = 0;

  // What was counted on the link since the board was connected; read when shown, not notified.
  virtual LinkHealth linkHealth() const = 0;

  // Calls `listener` after every change of the session's state.
  [[nodiscard]] virtual ListenerSubscription subscribe(std::function<void()> listener) = 0;

  virtual Task<void> queryDeviceInfo() = 0;
  // Reads the calibration values into `calibrationData` without holding up a user's request;
  // fails on time-out or link loss.
  virtual Task<void> queryCalibrationDataInBackground() = 0;
  virtual void openSystemAction(DeviceSystemAction action) = 0;
  virtual Task<void> confirmSystemAction() = 0;
  virtual void closeSystemAction() = 0;
};

}  // namespace vantrel
