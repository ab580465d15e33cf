#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "features/calibration_keeping/kept_calibration_store.h"
#include "features/device_session/calibration_data.h"
#include "shared/async/task.h"
#include "shared/change_notifier.h"

namespace vantrel {

class DeviceSessionController;

// What the user is told about the board's calibration around an upgrade.
enum class CalibrationKeepNotice : std::uint8_t {
  none,
  // Before the write: the read failed; the upgrade goes on and is compared with the values kept
  // earlier for this board, when there are any.
  readFailedBefore,
  // Before the write: the board was in its bootloader already, so nothing could be read; the
  // values kept earlier for this board are compared with.
  keptValuesUsed,
  // As keptValuesUsed, but nothing is kept for this board: a change cannot be seen.
  nothingKept,
  // After the upgrade: the values differ from those before it.
  changed,
  // After the upgrade: the board holds no calibration any more.
  cleared,
  // After the upgrade: the values could not be read.
  readFailedAfter,
};

// "none", "readFailedBefore", ...: the notice's name in translation keys and JSON.
std::string_view calibrationKeepNoticeName(CalibrationKeepNotice notice);
// The notice comes after the upgrade (changed, cleared, readFailedAfter).
bool isAfterUpgradeNotice(CalibrationKeepNotice notice);

// Keeps the board's calibration safe across a firmware upgrade: reads and keeps it before the
// write (in the kept-calibration store, by board identity), reads it again once the board runs
// the new firmware and tells what changed. Shared by the firmware page and `vantrel-cli flash`.
// Its operations never raise and never stop an upgrade. Must be held by a std::shared_ptr.
class UpgradeCalibrationGuard : public ChangeNotifier,
                                public std::enable_shared_from_this<UpgradeCalibrationGuard> {
 public:
  UpgradeCalibrationGuard(std::shared_ptr<DeviceSessionController> session,
                          std::shared_ptr<KeptCalibrationStore> store);

  CalibrationKeepNotice notice() const { return notice_; }
  // What the upgrade is compared with: read before it, or kept from an earlier connection.
  const std::optional<CalibrationData>& before() const { return before_; }
  // Read after the upgrade.
  const std::optional<CalibrationData>& after() const { return after_; }
  bool isReading() const { return isKeeping() || isChecking(); }
  // Reading before the upgrade, and after it.
  bool isKeeping() const { return reading_ == Reading::before; }
  bool isChecking() const { return reading_ == Reading::after; }
  // The values before the upgrade were read from the board itself (not taken from the store).
  bool beforeReadFromBoard() const { return beforeReadFromBoard_; }
  // keepBeforeUpgrade() has run for the board the session now knows, and no check since.
  bool isKeptForCurrentBoard() const;
  // The values kept for the board the session now knows.
  std::optional<CalibrationData> keptForCurrentBoard() const;

  // Reads the calibration of a board in normal mode and keeps it; for a board in its bootloader,
  // takes what was kept for it. A board without calibration does not replace values kept earlier.
  Task<void> keepBeforeUpgrade();
  // Reads the calibration of the upgraded board and compares it with the values from before.
  Task<void> checkAfterUpgrade();
  // The user has read the notice.
  void dismiss();
  void dispose();

 private:
  using Self = std::shared_ptr<UpgradeCalibrationGuard>;
  enum class Reading : std::uint8_t { none, before, after };

  Task<void> runKeepBeforeUpgrade(Self self);
  Task<void> runCheckAfterUpgrade(Self self);
  // The session's calibration read afresh; none when it failed.
  Task<std::optional<CalibrationData>> readFromBoard();
  std::optional<std::string> currentBoardKey() const;
  void setReading(Reading reading);
  void safeNotifyListeners();

  std::shared_ptr<DeviceSessionController> session_;
  std::shared_ptr<KeptCalibrationStore> store_;
  CalibrationKeepNotice notice_ = CalibrationKeepNotice::none;
  std::optional<CalibrationData> before_;
  std::optional<CalibrationData> after_;
  std::optional<std::string> keptKey_;
  bool beforeReadFromBoard_ = false;
  Reading reading_ = Reading::none;
  bool disposed_ = false;
};

}  // namespace vantrel
