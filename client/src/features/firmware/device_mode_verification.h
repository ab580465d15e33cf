#pragma once

#include <functional>
#include <optional>

#include "features/device_session/device_info.h"
#include "features/device_session/device_run_mode.h"
#include "shared/async/scheduler.h"
#include "shared/async/task.h"

namespace vantrel {

// What confirming a mode change asks of the board and the link.
struct DeviceModeProbe {
  std::function<bool()> isConnected;
  // Queries the board afresh and returns the session's device information afterwards.
  std::function<Task<std::optional<DeviceInfo>>()> refreshDeviceInfo;
  // True once the asking controller has gone: the verification ends without an answer.
  std::function<bool()> abandoned;
  Duration timeout;
  Duration pollInterval;
};

// Asks the board for its device information until it reports `expectedMode` (and, when given,
// `expectedVersion`) or `probe.timeout` has passed, `probe.pollInterval` after each miss. A query
// that fails or runs out of time is asked again. Raises FirmwareUpgradeVerificationException:
// `disconnected` when the link is down, `versionMismatch` (with the reported version) at once
// for the expected mode with another version, else the time-out failure that fits the
// expectation.
Task<void> verifyDeviceMode(Scheduler& scheduler, DeviceModeProbe probe, DeviceRunMode expectedMode,
                            std::optional<int> expectedVersion);

}  // namespace vantrel
