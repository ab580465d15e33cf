#include "features/device_session/device_session_controller.h"

#include <utility>

#include "features/device_session/device_commands.h"
#include "features/device_session/device_diagnostics.h"
#include "features/device_session/device_error_report.h"
#include "features/device_session/device_session_errors.h"
#include "features/serial_protocol/standard_frame.h"
#include "shared/async/ignoring_failure.h"
#include "shared/errors.h"

namespace vantrel {
DeviceSessionController::DeviceSessionController(
    std::shared_ptr<SerialConnectionController> serialController, Scheduler& scheduler,
    WallClock clock)
    : serialController_(std::move(serialController)),
      scheduler_(scheduler),
      clock_(std::move(clock)) {
  serialSubscription_ = serialController_->subscribe([this] { handleSerialStateChanged(); });
  bytesSubscription_ =
      serialController_->subscribeBytes([this](ByteView chunk) { consumeBytes(chunk); });
}

DeviceSessionController::~DeviceSessionController() = default;

bool DeviceSessionController::isConnected() const {
  return serialController_->state() == SerialConnectionState::connected;
}

LinkHealth DeviceSessionController::linkHealth() const {
  return linkCounters_.snapshot(scheduler_.now(), sensorPollIntervalMs_, decoder_.counts());
}

// --- Request engine ----------------------------------------------------------------------------

Task<ParsedSerialFrame> DeviceSessionController::sendProtocolRequest(std::uint8_t command,
                                                                     std::uint8_t expectedCommand,
                                                                     Bytes payload,
                                                                     bool autoDeviceInfo,
                                                                     std::optional<int> retries) {
  return runProtocolRequest(shared_from_this(), command, expectedCommand, std::move(payload),
                            autoDeviceInfo, autoDeviceInfo, retries);
}

Task<ParsedSerialFrame> DeviceSessionController::runProtocolRequest(
    Self /*keepAlive*/, std::uint8_t command, std::uint8_t expectedCommand, Bytes payload,
    bool autoDeviceInfo, bool background, std::optional<int> retries) {
  if (!isConnected()) throw StateError(kSerialNotConnected);
  if (!background && pending_ && pending_->background) {
    co_await untilNoBackgroundRequestPending();
    if (disposed_) throw StateError(kSessionClosed);
    if (!isConnected()) throw StateError(kSerialNotConnected);
  }
  if (pending_) throw StateError(kRequestAlreadyPending);
  const Bytes frame = encodeStandardFrame(command, payload);
  const int attempts = retries.value_or(kDefaultRetries) + 1;

  for (int attempt = 0; attempt < attempts; ++attempt) {
    if (disposed_) throw StateError(kSessionClosed);
    Completer<ParsedSerialFrame> answer(scheduler_);
    const std::uint64_t sequence = ++requestSequence_;
    // In place before the write, so that an answer arriving at once is not missed.
    pending_ =
        PendingRequest{sequence, answer, command, expectedCommand, autoDeviceInfo, background};
    linkCounters_.requestSent(attempt > 0);
    const TimePoint sentAt = scheduler_.now();

    std::exception_ptr writeFailure;
    try {
      co_await serialController_->writeBytes(frame);
    } catch (...) {
      writeFailure = std::current_exception();
    }
    if (writeFailure) {
      clearPending(sequence);
      std::rethrow_exception(writeFailure);
    }

    // Only this timer completes the answer with a time-out; every other failure (an error
    // report, the link going down, a cancellation) ends the request at once.
    TimerHandle timeout = scheduler_.startTimer(kResponseTimeout, [answer]() mutable {
      answer.completeError(TimeoutError(kDeviceResponseTimeout.fallback));
    });
    try {
      ParsedSerialFrame frame = co_await answer.future();
      linkCounters_.answered(scheduler_.now() - sentAt);
      co_return frame;
    } catch (const TimeoutError&) {
      linkCounters_.timedOut();
      clearPending(sequence);
    } catch (...) {
      clearPending(sequence);
      throw;
    }
  }
  throw TimeoutError(kDeviceResponseTimeout.fallback);
}

void DeviceSessionController::clearPending(std::uint64_t sequence) {
  if (pending_ && pending_->sequence == sequence) releasePending();
}

void DeviceSessionController::failPending(const StateError& error) {
  if (!pending_) return;
  auto completer = pending_->completer;
  releasePending();
  if (!completer.isCompleted()) completer.completeError(error);
}

void DeviceSessionController::releasePending() {
  pending_.reset();
  for (auto& waiter : std::exchange(requestIdleWaiters_, {}))
    waiter.complete();
}

Task<void> DeviceSessionController::untilPendingRequestReleased() {
  Completer<void> released(scheduler_);
  requestIdleWaiters_.push_back(released);
  co_await released.future();
}

Task<void> DeviceSessionController::untilNoRequestPending() {
  // Woken when a request ends; the next attempt of the same request may have begun by then.
  while (pending_ && !disposed_)
    co_await untilPendingRequestReleased();
}

Task<void> DeviceSessionController::untilNoBackgroundRequestPending() {
  while (pending_ && pending_->background && !disposed_) {
    yieldAutoDeviceInfoQuery();
    if (pending_) co_await untilPendingRequestReleased();
  }
}

DeviceSessionController::PendingRequest* DeviceSessionController::pendingAwaiting(
    std::uint8_t command) {
  if (pending_ && pending_->expectedCommand == command && !pending_->completer.isCompleted()) {
    return &*pending_;
  }
  return nullptr;
}

// --- Received frames ---------------------------------------------------------------------------

void DeviceSessionController::consumeBytes(ByteView chunk) {
  if (disposed_) return;
  linkCounters_.received(chunk.size());
  for (const auto& frame : decoder_.add(chunk))
    handleFrame(frame);
}

void DeviceSessionController::handleFrame(const ParsedSerialFrame& frame) {
  if (disposed_) return;
  const ByteView payload = frame.payload();
  switch (frame.command()) {
    case device_command::kErrorReport:
      linkCounters_.errorReported();
      if (payload.size() >= 2) {
        handleErrorReport(frame);
        return;
      }
      break;
    case device_command::kSensorReport:
      // The board streaming on its own ends the tool's polling.
      stopSensorPolling(true);
      if (payload.size() == kSensorRecordLength) handleSensorData(payload);
      return;
    case device_command::kSensorAnswer: {
      const bool taken = handleSensorData(payload);
      if (PendingRequest* request = pendingAwaiting(frame.command())) {
        auto completer = request->completer;
        clearPending(request->sequence);
        if (taken) {
          completer.complete(frame);
        } else {
          completer.completeError(StateError(errorMessage_.value_or(kSensorBadLength)));
        }
      }
      return;
    }
    case device_command::kCalibrationAnswer:
      if (PendingRequest* request = pendingAwaiting(frame.command())) {
        auto completer = request->completer;
        clearPending(request->sequence);
        try {
          handleCalibrationData(payload);
          completer.complete(frame);
        } catch (...) {
          completer.completeError(std::current_exception());
        }
      }
      return;
    default:
      break;
  }
  // Answers are matched by command only: a late answer completes the next attempt.
  if (PendingRequest* request = pendingAwaiting(frame.command())) {
    auto completer = request->completer;
    clearPending(request->sequence);
    completer.complete(frame);
  }
}

void DeviceSessionController::handleErrorReport(const ParsedSerialFrame& frame) {
  const auto report = *decodeDeviceErrorReport(frame.payload());
  // Overexposure is shown by the capture that failed, not as a session error.
  errorMessage_ = report.isOverexposure() ? std::nullopt : std::optional(report.text());
  errorUserMessage_.reset();
  if (pending_ && pending_->command == report.command()) failPending(report.failure());
  safeNotifyListeners();
}

// --- Link state and identity -------------------------------------------------------------------

void DeviceSessionController::handleSerialStateChanged() {
  if (disposed_) return;
  const SerialConnectionState state = serialController_->state();
  const bool stateChanged = lastSerialState_ != state;
  lastSerialState_ = state;
  if (stateChanged && state == SerialConnectionState::connected) {
    // A new link: the figures of the last one no longer say anything about it, and the
    // handshake's reply is no start of a frame.
    linkCounters_ = {};
    decoder_.reset();
    decoder_.resetCounts();
  }
  switch (state) {
    case SerialConnectionState::connecting:
      return;
    case SerialConnectionState::disconnected:
      resetDisconnected(DeviceNotice::disconnected);
      safeNotifyListeners();
      return;
    case SerialConnectionState::failed:
      resetDisconnected(DeviceNotice::serialAbnormal);
      safeNotifyListeners();
      return;
    case SerialConnectionState::connected:
      // Traffic on a connected link (every logged chunk notifies) is no reason to ask again.
      if (!stateChanged || isLoadingDeviceInfo_ || deviceInfoReady_) return;
      notice_ = DeviceNotice::connected;
      scheduleAutoDeviceInfoQuery(kDefaultRetries + 1);
      safeNotifyListeners();
      return;
  }
}

void DeviceSessionController::scheduleAutoDeviceInfoQuery(int attempts) {
  const std::uint64_t run = ++autoDeviceInfoRun_;
  // Zero delay: the query starts once the event that armed it has been handled.
  autoDeviceInfoTimer_ = scheduler_.startTimer(Duration::zero(), [this, run, attempts] {
    autoDeviceInfoTimer_ = TimerHandle();
    scheduler_.spawn(ignoringFailure(runAutoDeviceInfoQuery(shared_from_this(), run, attempts)),
                     "in the automatic device information query");
  });
}

void DeviceSessionController::cancelAutoDeviceInfoQuery() {
  ++autoDeviceInfoRun_;
  autoDeviceInfoTimer_.cancel();
  yieldAutoDeviceInfoQuery();
}

void DeviceSessionController::yieldAutoDeviceInfoQuery() {
  if (pending_ && pending_->command == device_command::kDeviceInfoQuery &&
      pending_->autoDeviceInfo) {
    failPending(StateError(kDeviceInfoQueryCanceled));
    isLoadingDeviceInfo_ = false;
  }
}

Task<void> DeviceSessionController::runAutoDeviceInfoQuery(Self /*keepAlive*/, std::uint64_t run,
                                                           int attempts) {
  const std::uint64_t loadsAtStart = deviceInfoLoads_;
  // A cancellation, a newer run, a lost link or an identity that another query brought ends it.
  const auto superseded = [this, run, loadsAtStart] {
    return disposed_ || run != autoDeviceInfoRun_ || deviceInfoLoads_ != loadsAtStart ||
           !isConnected();
  };
  while (!superseded()) {
    if (pending_) {
      // A user's request goes first; the query follows once it is over.
      co_await untilNoRequestPending();
      continue;
    }
    if (!isLoadingDeviceInfo_) {
      isLoadingDeviceInfo_ = true;
      safeNotifyListeners();
    }
    std::optional<ParsedSerialFrame> answer;
    std::exception_ptr failure;
    // Built before the co_await: g++ 12 mis-compiles a braced temporary inside one.
    Bytes noPayload;
    try {
      answer = co_await sendProtocolRequest(device_command::kDeviceInfoQuery,
                                            device_command::kDeviceInfoAnswer, std::move(noPayload),
                                            true, 0);
    } catch (...) {
      failure = std::current_exception();
    }
    if (answer) {
      handleDeviceInfo(answer->payload());
      co_return;
    }
    // A cancelled attempt made way for a user's action: nothing to show; whether the query goes
    // on is decided above.
    if (isDeviceInfoQueryCanceled(failure)) continue;
    if (isTimeout(failure) && --attempts > 0) continue;
    if (disposed_) co_return;
    isLoadingDeviceInfo_ = false;
    setRequestError(failure);
    safeNotifyListeners();
    co_return;
  }
}

void DeviceSessionController::resetDisconnected(DeviceNotice notice) {
  ++autoDeviceInfoRun_;
  autoDeviceInfoTimer_.cancel();
  stopSensorPolling(false);
  pendingSensorWrite_.reset();
  decoder_.reset();
  failPending(StateError(kSerialDisconnected));
  deviceInfo_.reset();
  sensorSample_.reset();
  pendingSystemAction_.reset();
  offsetHistory_.clear();
  isLoadingDeviceInfo_ = false;
  deviceInfoReady_ = false;
  resetCalibrationProgress(false);
  errorMessage_.reset();
  errorUserMessage_.reset();
  notice_ = notice;
}

Task<void> DeviceSessionController::queryDeviceInfo() {
  return runDeviceInfoQuery(shared_from_this(), kDefaultRetries + 1);
}

Task<void> DeviceSessionController::queryDeviceInfoAfterRestart() {
  decoder_.reset();
  return runDeviceInfoQuery(shared_from_this(), kRestartIdentityAttempts);
}

Task<void> DeviceSessionController::runDeviceInfoQuery(Self /*keepAlive*/, int attempts) {
  if (!isConnected()) throw StateError(kSerialNotConnected);
  // Asked for by a page: the automatic query steps aside, and ends once this one has an answer.
  yieldAutoDeviceInfoQuery();
  isLoadingDeviceInfo_ = true;
  safeNotifyListeners();

  std::optional<ParsedSerialFrame> answer;
  Bytes noPayload;
  try {
    answer = co_await sendProtocolRequest(device_command::kDeviceInfoQuery,
                                          device_command::kDeviceInfoAnswer, std::move(noPayload),
                                          false, attempts - 1);
  } catch (...) {
    if (!disposed_) {
      isLoadingDeviceInfo_ = false;
      setRequestError(std::current_exception());
      safeNotifyListeners();
    }
    throw;
  }
  handleDeviceInfo(answer->payload());
}

void DeviceSessionController::handleDeviceInfo(ByteView payload) {
  if (disposed_) return;
  auto decoded = decodeDeviceInfo(payload);
  if (!decoded.isSuccess()) {
    // The previous identity stays visible; only its readiness is withdrawn.
    isLoadingDeviceInfo_ = false;
    deviceInfoReady_ = false;
    errorMessage_ = decoded.diagnostic();
    errorUserMessage_.reset();
    safeNotifyListeners();
    throw StateError(decoded.diagnostic());
  }
  deviceInfo_ = *decoded.record();
  ++deviceInfoLoads_;
  isLoadingDeviceInfo_ = false;
  deviceInfoReady_ = true;
  errorMessage_.reset();
  errorUserMessage_.reset();
  notice_ = DeviceNotice::deviceInfoLoaded;
  safeNotifyListeners();
}

// --- System actions and raw bytes --------------------------------------------------------------

void DeviceSessionController::openSystemAction(DeviceSystemAction action) {
  pendingSystemAction_ = action;
  safeNotifyListeners();
}

void DeviceSessionController::closeSystemAction() {
  pendingSystemAction_.reset();
  safeNotifyListeners();
}

Task<void> DeviceSessionController::confirmSystemAction() {
  return runConfirmSystemAction(shared_from_this());
}

Task<void> DeviceSessionController::runConfirmSystemAction(Self /*keepAlive*/) {
  if (!pendingSystemAction_) co_return;
  const DeviceSystemAction action = *pendingSystemAction_;
  // The automatic identity query must not hold back the user's action; the board's identity is
  // about to change anyway.
  cancelAutoDeviceInfoQuery();
  Bytes payload(1, systemActionCode(action));
  // One attempt: a board that is already restarting must not be asked twice.
  co_await sendProtocolRequest(device_command::kSystemAction,
                               device_command::answerTo(device_command::kSystemAction),
                               std::move(payload), false, 0);
  if (disposed_) co_return;
  pendingSystemAction_.reset();
  notice_ = action == DeviceSystemAction::restart ? DeviceNotice::restartRequested
                                                  : DeviceNotice::bootloaderRequested;
  if (action == DeviceSystemAction::restart) {
    // The board comes back with a new identity (its run time starts again) after a boot silence
    // of unknown length: ask until it answers, within a bound. The firmware upgrade asks by itself
    // after a switch to the bootloader.
    decoder_.reset();
    scheduleAutoDeviceInfoQuery(kRestartIdentityAttempts);
  }
  safeNotifyListeners();
}

Task<void> DeviceSessionController::restartDevice() {
  return runSystemAction(shared_from_this(), DeviceSystemAction::restart);
}

Task<void> DeviceSessionController::enterBootloader() {
  return runSystemAction(shared_from_this(), DeviceSystemAction::enterBootloader);
}

Task<void> DeviceSessionController::runSystemAction(Self /*keepAlive*/, DeviceSystemAction action) {
  if (!isConnected()) throw StateError(kSerialNotConnected);
  openSystemAction(action);
  co_await confirmSystemAction();
}

Task<void> DeviceSessionController::sendSerialAssistantHexBytes(Bytes bytes) {
  return runSerialAssistantWrite(shared_from_this(), std::move(bytes));
}

Task<void> DeviceSessionController::runSerialAssistantWrite(Self /*keepAlive*/, Bytes bytes) {
  if (!isConnected()) throw StateError(kSerialNotConnected);
  co_await serialController_->writeBytes(std::move(bytes));
}

// --- Notification and lifetime -----------------------------------------------------------------

void DeviceSessionController::setRequestError(std::exception_ptr error) {
  FailureMessage failure = describeRequestFailure(error);
  errorMessage_ = std::move(failure.text);
  errorUserMessage_ = std::move(failure.userMessage);
}

void DeviceSessionController::safeNotifyListeners() {
  if (!disposed_) notifyListeners();
}

void DeviceSessionController::dispose() {
  if (disposed_) return;
  disposed_ = true;
  ++autoDeviceInfoRun_;
  autoDeviceInfoTimer_.cancel();
  pollTimer_.cancel();
  sensorNotifyTimer_.cancel();
  pendingSensorWrite_.reset();
  failPending(StateError(kSessionClosed));
  serialSubscription_.cancel();
  bytesSubscription_.cancel();
  sensorSampleListeners_.close();
  disposeNotifier();
}

}  // namespace vantrel
