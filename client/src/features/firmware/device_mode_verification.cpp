/*
 * Polls the board's device information until it reports the expected run mode, and the expected
 * version when one is given, or until the time budget runs out. Each query is limited to the time
 * left in the budget, and a failed query is retried. The wait between polls is shortened to
 * whatever time remains. Abandonment ends the verification quietly, while a lost link or a wrong
 * version throws.
 */
#include "features/firmware/device_mode_verification.h"

#include <algorithm>
#include <utility>

#include "features/device_session/device_session_errors.h"
#include "features/firmware/firmware_upgrade_verification_exception.h"
#include "shared/async/timeouts.h"

namespace vantrel {

Task<void> verifyDeviceMode(Scheduler& scheduler, DeviceModeProbe probe, DeviceRunMode expectedMode,
                            std::optional<int> expectedVersion) {
  using Failure = FirmwareVerificationFailure;
  // Bootloader mode gets bootloaderTimeout; any other mode gets timeout when a version is expected
  // and normalModeTimeout when none is.
  const Failure timeoutFailure = expectedMode == DeviceRunMode::bootloader
                                     ? Failure::bootloaderTimeout
                                 : expectedVersion ? Failure::timeout
                                                   : Failure::normalModeTimeout;
  const TimePoint start = scheduler.now();
  const auto timeLeft = [&] { return probe.timeout - (scheduler.now() - start); };

  // A zero or negative probe.timeout skips the loop and throws the time-out failure at once.
  while (timeLeft() > Duration::zero()) {
    if (probe.abandoned()) co_return;
    if (!probe.isConnected()) throw FirmwareUpgradeVerificationException(Failure::disconnected);
    std::optional<DeviceInfo> info;
    try {
      Task<std::optional<DeviceInfo>> refresh = probe.refreshDeviceInfo();
      // The query is limited to the time left in the overall budget, not to a fresh full time-out.
      info = co_await withTimeout(scheduler, std::move(refresh), timeLeft(),
                                  kDeviceResponseTimeout.fallback);
    } catch (...) {
      // A query that failed or ran out of time is simply asked again.
      info.reset();
    }
    if (info && info->runMode() == expectedMode) {
      // The link is checked again because it may have dropped while the query was being awaited.
      if (!probe.isConnected()) throw FirmwareUpgradeVerificationException(Failure::disconnected);
      // A mismatched version ends the verification at once instead of waiting for the right one.
      if (expectedVersion && info->softwareVersionRaw() != expectedVersion) {
        throw FirmwareUpgradeVerificationException(Failure::versionMismatch,
                                                   info->softwareVersionRaw());
      }
      co_return;
    }
    const Duration left = timeLeft();
    if (left <= Duration::zero()) break;
    // For example, with 500 ms left and a 1 s poll interval the wait is 500 ms; the loop condition
    // then fails and the time-out failure is thrown.
    co_await delay(scheduler, std::min(probe.pollInterval, left));
  }
  throw FirmwareUpgradeVerificationException(timeoutFailure);
}

}  // namespace vantrel
