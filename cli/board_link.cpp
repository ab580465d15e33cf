/*
 * Drives one command's connection to a board on top of DeviceLink. connect opens the port and
 * turns the state it ends in into a CliFailure. The identity methods wait on the serial controller
 * and the session as change sources until the session's identity query settles. settleIdentity and
 * identifyAfterRestart differ only in what counts as identified and in how long they wait.
 * identify and identifyAfterRestart turn a missing identity into a failure through
 * requireIdentity, and every wait also checks that the link is still connected.
 */
#include "board_link.h"

#include <chrono>

#include "cli_failure.h"
#include "features/device_session/device_session_errors.h"
#include "wait_until.h"

namespace vantrel::cli {
namespace {

// The automatic identity query gives up after three attempts of 800 ms; this only guards
// against a query that never starts.
constexpr Duration kIdentityLimit = 5s;
// The session asks a restarted board for its identity until it answers, within a bound of its
// own; this adds a margin for a query that never starts.
constexpr Duration kRestartIdentityLimit =
    DeviceSessionController::kResponseTimeout * DeviceSessionController::kRestartIdentityAttempts +
    1s;

}  // namespace

BoardLink::BoardLink(Scheduler& scheduler, BoardAccess& access)
    : scheduler_(scheduler),
      access_(access),
      link_(
          access.transportFactory(), scheduler, [] { return std::chrono::system_clock::now(); },
          &wallClockMs) {}

// duration_cast truncates toward zero; one and a half seconds after the epoch gives 1500.
std::int64_t BoardLink::wallClockMs() {
  return std::chrono::duration_cast<std::chrono::milliseconds>(
             std::chrono::system_clock::now().time_since_epoch())
      .count();
}

Task<void> BoardLink::connect() {
  co_await serial()->connect();
  // The outcome is read from the controller's state after connect returns.
  switch (serial()->state()) {
    case SerialConnectionState::connected:
      co_return;
    case SerialConnectionState::failed:
      throw CliFailure(ExitCode::noConnection, serial()->errorMessage().value_or(""),
                       serial()->errorUserMessage(), serial()->errorHint());
    // Any other state is reported with the picker's reason, or with a generic one when the picker
    // left none.
    default:
      throw CliFailure(ExitCode::noConnection,
                       access_.noPortReason().value_or("no serial port was chosen"));
  }
}

void BoardLink::ensureConnected() const {
  if (serial()->state() == SerialConnectionState::connected) return;
  // A link with a recorded error reports it; a link without one gets the generic not-connected
  // message.
  if (serial()->errorMessage()) {
    throw CliFailure(ExitCode::failed, *serial()->errorMessage(), serial()->errorUserMessage());
  }
  throw CliFailure(ExitCode::failed, FailureMessage(kSerialNotConnected));
}

// The conditions are built before the co_await: g++ 12 mis-compiles temporaries inside one.
Task<std::optional<DeviceInfo>> BoardLink::settleIdentity() {
  const auto session = link_.session();
  // Built here, before the co_await, as the existing note above requires; it is moved into the
  // wait.
  std::function<bool()> identified = [session] { return session->deviceInfoReady(); };
  const std::optional<DeviceInfo> info =
      co_await settleIdentityWhen(std::move(identified), kIdentityLimit);
  co_return info;
}

Task<std::optional<DeviceInfo>> BoardLink::settleIdentityWhen(std::function<bool()> identified,
                                                              Duration limit) {
  const auto session = link_.session();
  std::vector<ChangeNotifier*> sources{serial().get(), session.get()};
  // Every check of the condition calls ensureConnected, so a link that drops throws from the check
  // instead of waiting out the limit.
  auto settled = [this, session, identified] {
    ensureConnected();
    // Also settled once the session has stopped loading and holds an error, so a failed query ends
    // the wait early.
    return identified() || (!session->isLoadingDeviceInfo() && session->errorMessage().has_value());
  };
  co_await waitUntil(scheduler_, std::move(sources), settled, limit);
  // Checked again after the wait, because the wait also ends on a query error; that case returns
  // none.
  if (identified()) co_return *session->deviceInfo();
  co_return std::nullopt;
}

Task<DeviceInfo> BoardLink::identify() {
  const std::optional<DeviceInfo> info = co_await settleIdentity();
  co_return requireIdentity(info);
}

Task<DeviceInfo> BoardLink::identifyAfterRestart() {
  const auto session = link_.session();
  // Counts only a deviceInfoLoaded notice, not deviceInfoReady as settleIdentity does.
  std::function<bool()> identified = [session] {
    return session->notice() == DeviceNotice::deviceInfoLoaded;
  };
  const std::optional<DeviceInfo> info =
      co_await settleIdentityWhen(std::move(identified), kRestartIdentityLimit);
  co_return requireIdentity(info);
}

DeviceInfo BoardLink::requireIdentity(const std::optional<DeviceInfo>& info) const {
  if (!info) {
    // Without a session error, the failure carries the response time-out's fallback text.
    throw CliFailure(ExitCode::failed,
                     session()->errorMessage().value_or(kDeviceResponseTimeout.fallback),
                     session()->errorUserMessage());
  }
  return *info;
}

Task<void> BoardLink::close() {
  return link_.close();
}

}  // namespace vantrel::cli
