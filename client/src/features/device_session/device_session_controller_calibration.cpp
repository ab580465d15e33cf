// Calibration: captures with their sensor pre-check, save, read-back and the progress flags.

#include <utility>

#include "features/device_session/device_commands.h"
#include "features/device_session/device_diagnostics.h"
#include "features/device_session/device_session_controller.h"
#include "features/device_session/device_session_errors.h"
#include "shared/errors.h"

namespace vantrel {

// Checked before any flag is set, so a refused call changes no state and notifies no one. It
// refuses without a link, and also before the board's identity has been read.
void DeviceSessionController::ensureCalibrationAvailable() const {
  if (!isConnected()) throw StateError(kSerialNotConnected);
  if (!deviceInfoReady_) throw StateError(kDeviceNotIdentified);
}

// The text and the user message are always replaced together, so the two never describe different
// failures.
void DeviceSessionController::setCalibrationError(std::exception_ptr error) {
  FailureMessage failure = describeRequestFailure(error);
  calibrationErrorMessage_ = std::move(failure.text);
  calibrationErrorUserMessage_ = std::move(failure.userMessage);
}

Task<void> DeviceSessionController::queryCalibrationData() {
  return runCalibrationQuery(shared_from_this(), false);
}

Task<void> DeviceSessionController::queryCalibrationDataInBackground() {
  return runCalibrationQuery(shared_from_this(), true);
}

// Clears the previous error and notifies first, so listeners see the loading state before the
// request goes out. A failed request rethrows to the caller. It updates state and notifies only
// while the session is not disposed, since nothing may notify after dispose().
Task<void> DeviceSessionController::runCalibrationQuery(Self keepAlive, bool background) {
  ensureCalibrationAvailable();
  isLoadingCalibration_ = true;
  calibrationErrorMessage_.reset();
  calibrationErrorUserMessage_.reset();
  safeNotifyListeners();

  std::optional<ParsedSerialFrame> answer;
  try {
    answer = co_await runProtocolRequest(std::move(keepAlive), device_command::kCalibrationQuery,
                                         device_command::kCalibrationAnswer, {}, false, background,
                                         std::nullopt);
  } catch (...) {
    if (!disposed_) {
      isLoadingCalibration_ = false;
      setCalibrationError(std::current_exception());
      safeNotifyListeners();
    }
    throw;
  }
  // The answer was stored when it arrived; storing it again gives the same outcome.
  handleCalibrationData(answer->payload());
}

// A payload that does not decode leaves the previous calibrationData_ in place and shows the
// decoder's diagnostic as plain text, with no user message. It then throws. In runCalibrationQuery
// this call sits outside the try block, so the catch there never overwrites the diagnostic.
void DeviceSessionController::handleCalibrationData(ByteView payload) {
  if (disposed_) return;
  auto decoded = decodeCalibrationData(payload);
  if (!decoded.isSuccess()) {
    isLoadingCalibration_ = false;
    calibrationErrorMessage_ = decoded.diagnostic();
    calibrationErrorUserMessage_.reset();
    safeNotifyListeners();
    throw StateError(decoded.diagnostic());
  }
  calibrationData_ = *decoded.record();
  isLoadingCalibration_ = false;
  calibrationErrorMessage_.reset();
  calibrationErrorUserMessage_.reset();
  safeNotifyListeners();
}

// keepAlive is unused in the body, but as a coroutine parameter it lives in the frame. That keeps
// the controller alive until the action finishes.
Task<void> DeviceSessionController::runCalibrationAction(Self /*keepAlive*/,
                                                         CalibrationAction action) {
  ensureCalibrationAvailable();
  // The action picks which busy flag this is (white, black or save) through a pointer to member,
  // so one flow serves all of them.
  this->*action.busyFlag = true;
  calibrationErrorMessage_.reset();
  calibrationErrorUserMessage_.reset();
  safeNotifyListeners();

  try {
    // Only the two capture commands get the sensor pre-check; a save goes straight to its command.
    const bool isCapture = action.command == device_command::kWhiteCapture ||
                           action.command == device_command::kBlackCapture;
    if (isCapture) {
      // The board would store a useless capture while locked or overexposed; look first.
      Bytes query(1, device_command::kSensorQueryPayload);
      // An ordinary user request with the default retries. While another user's request waits it
      // is refused, and the capture then fails through the catch below.
      const auto answer = co_await sendProtocolRequest(
          device_command::kSensorQuery, device_command::kSensorAnswer, std::move(query));
      const auto status = decodeDeviceSensorStatus(answer.payload());
      if (!status.isSuccess()) throw StateError(status.diagnostic());
      if (status.record()->calibrationLocked()) throw StateError(kCalibrationLocked);
      if (status.record()->overexposed()) throw StateError(kCalibrationOverexposed);
    }
    // One attempt: a repeated capture or save would not be the same action on the board.
    co_await sendProtocolRequest(action.command, action.answer, action.payload, false, 0);
    // After dispose() nothing may notify or change flags, so the success path stops here.
    if (disposed_) co_return;
    // The captured flags are set before the busy flag clears. One notification then carries both
    // changes.
    action.onSuccess(*this);
    this->*action.busyFlag = false;
    safeNotifyListeners();
    // Reads the stored values back. If this read fails, the whole action throws even though the
    // captured flag stays set.
    co_await queryCalibrationData();
  } catch (...) {
    // After a disconnection the reset has already cleared everything.
    if (!disposed_ && isConnected()) {
      this->*action.busyFlag = false;
      // The failure may come from the read-back, which had set isLoadingCalibration_, so that is
      // cleared too.
      isLoadingCalibration_ = false;
      setCalibrationError(std::current_exception());
      safeNotifyListeners();
    }
    throw;
  }
}

// White capture takes an empty payload; success only marks whiteCaptured_.
Task<void> DeviceSessionController::captureWhiteCalibration() {
  return runCalibrationAction(shared_from_this(),
                              {device_command::kWhiteCapture,
                               device_command::answerTo(device_command::kWhiteCapture),
                               {},
                               &DeviceSessionController::isCapturingWhite_,
                               [](DeviceSessionController& self) { self.whiteCaptured_ = true; }});
}

Task<void> DeviceSessionController::captureBlackCalibration() {
  return captureBlackCalibrationRange(CalibrationBlackCaptureRange::all);
}

Task<void> DeviceSessionController::captureBlackCalibrationFirstHalf() {
  return captureBlackCalibrationRange(CalibrationBlackCaptureRange::firstHalf);
}

Task<void> DeviceSessionController::captureBlackCalibrationSecondHalf() {
  return captureBlackCalibrationRange(CalibrationBlackCaptureRange::secondHalf);
}

Task<void> DeviceSessionController::captureBlackCalibrationRange(
    CalibrationBlackCaptureRange range) {
  // blackCaptured_ becomes true only once both halves are captured. For example, firstHalf sets
  // first=true and black=second (false). A later secondHalf sets second=true and black=first
  // (true). The all range sets all three at once.
  auto onSuccess = [range](DeviceSessionController& self) {
    switch (range) {
      case CalibrationBlackCaptureRange::all:
        self.blackFirstHalfCaptured_ = true;
        self.blackSecondHalfCaptured_ = true;
        self.blackCaptured_ = true;
        break;
      case CalibrationBlackCaptureRange::firstHalf:
        self.blackFirstHalfCaptured_ = true;
        self.blackCaptured_ = self.blackSecondHalfCaptured_;
        break;
      case CalibrationBlackCaptureRange::secondHalf:
        self.blackSecondHalfCaptured_ = true;
        self.blackCaptured_ = self.blackFirstHalfCaptured_;
        break;
    }
  };
  // The payload is the single range byte, so the board captures only the requested half or all of
  // it.
  return runCalibrationAction(shared_from_this(),
                              {device_command::kBlackCapture,
                               device_command::answerTo(device_command::kBlackCapture),
                               {rangeCode(range)},
                               &DeviceSessionController::isCapturingBlack_,
                               std::move(onSuccess)});
}

Task<void> DeviceSessionController::saveCalibrationData() {
  return runSaveCalibration(shared_from_this());
}

Task<void> DeviceSessionController::runSaveCalibration(Self keepAlive) {
  ensureCalibrationAvailable();
  // Both captures are required before saving. The check runs before any flag changes. A partial
  // black capture leaves blackCaptured_ false and is refused here.
  if (!whiteCaptured_ || !blackCaptured_) throw StateError(kCapturesIncomplete);
  // The success callback does nothing, so the captured flags stay set after a save, and a later
  // save is allowed without capturing again.
  co_await runCalibrationAction(std::move(keepAlive),
                                {device_command::kSaveCalibration,
                                 device_command::answerTo(device_command::kSaveCalibration),
                                 {},
                                 &DeviceSessionController::isSavingCalibration_,
                                 [](DeviceSessionController&) {}});
}

void DeviceSessionController::resetCalibrationProgress() {
  resetCalibrationProgress(true);
}

// With notify false the flags change silently, and the caller notifies. calibrationData_ is not
// cleared, so the last values read stay visible.
void DeviceSessionController::resetCalibrationProgress(bool notify) {
  isLoadingCalibration_ = false;
  isCapturingWhite_ = false;
  isCapturingBlack_ = false;
  isSavingCalibration_ = false;
  whiteCaptured_ = false;
  blackCaptured_ = false;
  blackFirstHalfCaptured_ = false;
  blackSecondHalfCaptured_ = false;
  calibrationErrorMessage_.reset();
  calibrationErrorUserMessage_.reset();
  if (notify) safeNotifyListeners();
}

}  // namespace vantrel
