/*
 * Runs the two calibration reads around a firmware upgrade and turns their outcome into a
 * CalibrationKeepNotice, along with the before and after values behind it. keepBeforeUpgrade reads
 * the board, or falls back to the store, and sets before(). checkAfterUpgrade reads again and
 * compares the result with before(). Each state change is announced to listeners unless dispose
 * has been called, including the start and end of a read. A failed read only yields a notice.
 */
#include "features/calibration_keeping/upgrade_calibration_guard.h"

#include <utility>

#include "features/device_session/device_session_controller.h"

namespace vantrel {

std::string_view calibrationKeepNoticeName(CalibrationKeepNotice notice) {
  switch (notice) {
    case CalibrationKeepNotice::none:
      return "none";
    case CalibrationKeepNotice::readFailedBefore:
      return "readFailedBefore";
    case CalibrationKeepNotice::keptValuesUsed:
      return "keptValuesUsed";
    case CalibrationKeepNotice::nothingKept:
      return "nothingKept";
    case CalibrationKeepNotice::changed:
      return "changed";
    case CalibrationKeepNotice::cleared:
      return "cleared";
    case CalibrationKeepNotice::readFailedAfter:
      return "readFailedAfter";
  }
  // Reached only for a value outside the enum's named ones.
  return "none";
}

bool isAfterUpgradeNotice(CalibrationKeepNotice notice) {
  return notice == CalibrationKeepNotice::changed || notice == CalibrationKeepNotice::cleared ||
         notice == CalibrationKeepNotice::readFailedAfter;
}

UpgradeCalibrationGuard::UpgradeCalibrationGuard(std::shared_ptr<DeviceSessionController> session,
                                                 std::shared_ptr<KeptCalibrationStore> store)
    : session_(std::move(session)), store_(std::move(store)) {}

std::optional<std::string> UpgradeCalibrationGuard::currentBoardKey() const {
  const std::optional<DeviceInfo>& info = session_->deviceInfo();
  if (!info) return std::nullopt;
  return keptCalibrationKey(*info);
}

bool UpgradeCalibrationGuard::isKeptForCurrentBoard() const {
  // True only while the key recorded by the last keep equals the key of the board the session
  // reports now; checkAfterUpgrade clears that key.
  return keptKey_ && keptKey_ == currentBoardKey();
}

std::optional<CalibrationData> UpgradeCalibrationGuard::keptForCurrentBoard() const {
  const std::optional<std::string> key = currentBoardKey();
  if (!key || !store_) return std::nullopt;
  return store_->load(*key);
}

Task<void> UpgradeCalibrationGuard::keepBeforeUpgrade() {
  // Passing shared_from_this() into the coroutine keeps the guard alive until the coroutine
  // finishes, even if other owners let go during the read.
  return runKeepBeforeUpgrade(shared_from_this());
}

Task<void> UpgradeCalibrationGuard::runKeepBeforeUpgrade(Self /*self*/) {
  // A call made while either read is running returns at once and changes nothing.
  if (isReading()) co_return;
  const std::optional<DeviceInfo> info = session_->deviceInfo();
  // Results of an earlier upgrade are cleared first, so a board that cannot be read never shows
  // values from before.
  before_.reset();
  after_.reset();
  beforeReadFromBoard_ = false;
  keptKey_.reset();
  if (!info) {
    notice_ = CalibrationKeepNotice::nothingKept;
    safeNotifyListeners();
    co_return;
  }
  const std::string key = keptCalibrationKey(*info);
  const std::optional<CalibrationData> kept = store_ ? store_->load(key) : std::nullopt;
  std::optional<CalibrationData> read;
  // Only a board in normal mode is read; a board in its bootloader goes straight to the kept
  // values.
  if (info->runMode() == DeviceRunMode::normal) {
    setReading(Reading::before);
    read = co_await readFromBoard();
    setReading(Reading::none);
    // After dispose the guard changes and announces nothing more.
    if (disposed_) co_return;
  }
  // The key is recorded whether or not the read succeeded: it marks that keeping has run for this
  // board.
  keptKey_ = key;
  if (read) {
    before_ = read;
    beforeReadFromBoard_ = true;
    notice_ = CalibrationKeepNotice::none;
    // Empty values would replace the ones the user may still want to type back in.
    if (store_ && !holdsNoCalibration(*read)) store_->store(key, *read);
  } else {
    // The kept values stand in for the board's own, and they may be absent.
    before_ = kept;
    if (info->runMode() == DeviceRunMode::normal) {
      notice_ = CalibrationKeepNotice::readFailedBefore;
    } else {
      notice_ = kept ? CalibrationKeepNotice::keptValuesUsed : CalibrationKeepNotice::nothingKept;
    }
  }
  safeNotifyListeners();
}

Task<void> UpgradeCalibrationGuard::checkAfterUpgrade() {
  return runCheckAfterUpgrade(shared_from_this());
}

Task<void> UpgradeCalibrationGuard::runCheckAfterUpgrade(Self /*self*/) {
  if (isReading()) co_return;
  setReading(Reading::after);
  const std::optional<CalibrationData> read = co_await readFromBoard();
  setReading(Reading::none);
  if (disposed_) co_return;
  // A check ends the keeping for this board, so isKeptForCurrentBoard returns false afterwards.
  keptKey_.reset();
  after_ = read;
  if (!read) {
    notice_ = CalibrationKeepNotice::readFailedAfter;
  } else if (before_ && *before_ == *read) {
    notice_ = CalibrationKeepNotice::none;
  } else if (holdsNoCalibration(*read)) {
    // Also with nothing to compare with: the board has no calibration after its upgrade.
    notice_ = CalibrationKeepNotice::cleared;
  } else {
    notice_ = before_ ? CalibrationKeepNotice::changed : CalibrationKeepNotice::none;
  }
  safeNotifyListeners();
}

Task<std::optional<CalibrationData>> UpgradeCalibrationGuard::readFromBoard() {
  try {
    // Any exception from the query is swallowed here, so neither upgrade step throws because of a
    // failed read.
    co_await session_->queryCalibrationData();
  } catch (...) {
    // The session keeps the reason for the calibration page; here it only means "not read".
    co_return std::nullopt;
  }
  // This is whatever the session holds after the query, which may itself be none.
  co_return session_->calibrationData();
}

void UpgradeCalibrationGuard::dismiss() {
  // Dismissing when there is no notice announces nothing.
  if (notice_ == CalibrationKeepNotice::none) return;
  notice_ = CalibrationKeepNotice::none;
  safeNotifyListeners();
}

void UpgradeCalibrationGuard::dispose() {
  disposed_ = true;
  // disposed_ is set first, so a read still running stops at its disposed_ check instead of
  // touching state.
  disposeNotifier();
}

void UpgradeCalibrationGuard::setReading(Reading reading) {
  reading_ = reading;
  safeNotifyListeners();
}

void UpgradeCalibrationGuard::safeNotifyListeners() {
  if (!disposed_) notifyListeners();
}

}  // namespace vantrel
