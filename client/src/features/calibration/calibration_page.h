#pragma once

#include <QPointer>
#include <QUrl>
#include <QWidget>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>

#include "features/calibration/calibration_page_state.h"
#include "features/calibration/calibration_step_view.h"
#include "features/device_session/calibration_data.h"
#include "features/device_session/device_info.h"
#include "shared/async/task.h"
#include "shared/change_notifier.h"

class QDialog;

namespace vantrel {

class AppButton;
class CalibrationDataCard;
class CalibrationStepperCard;
class ConnectionBanner;
class DeviceSessionController;
class PageHeader;
class Scheduler;
class UrlLauncher;

// The calibration destination: whether the board is ready, the values stored in it, and the
// wizard that captures background and line (the line in two halves on a curved board) and saves
// them. The captures and their progress live in the session; the page keeps only where the user
// is in the wizard.
class CalibrationPage : public QWidget {
  Q_OBJECT

 public:
  // Without a launcher the desktop's browser opens the teaching video.
  CalibrationPage(std::shared_ptr<DeviceSessionController> session, Scheduler& scheduler,
                  std::shared_ptr<UrlLauncher> launcher = {}, QWidget* parent = nullptr);
  ~CalibrationPage() override;

  // The page of the maker's site that shows how to calibrate (a build setting).
  static QUrl teachingVideoUrl();

  void refresh();
  // Full redraws so far, for tests: a session change that leaves the page as it is redraws nothing.
  int refreshCount() const { return refreshCount_; }
  const CalibrationPageState& state() const { return state_; }

  PageHeader* header() const { return header_; }
  AppButton* teachingVideoButton() const { return videoButton_; }
  ConnectionBanner* banner() const { return banner_; }
  CalibrationDataCard* dataCard() const { return dataCard_; }
  CalibrationStepperCard* stepper() const { return stepper_; }
  // The open dialogs, if any.
  QDialog* saveDialog() const;
  QDialog* overexposureDialog() const;

 protected:
  void changeEvent(QEvent* event) override;

 private:
  // What the page shows of the session; the page's own state redraws it where it changes.
  struct Shown {
    CalibrationProgress progress;
    std::optional<DeviceInfo> info;
    bool loadingCalibration = false;
    std::optional<CalibrationData> calibration;
    friend bool operator==(const Shown&, const Shown&) = default;
  };

  Shown currentlyShown() const;
  // The session notifies for every sample while polling; none of them changes this page.
  void refreshIfChanged();
  // Runs a step's session operation (which keeps its controller alive); the page, if it still
  // exists, hears how it ended.
  static Task<void> runStepOperation(Task<void> operation, QPointer<CalibrationPage> page,
                                     int index, std::uint64_t generation);

  CalibrationBoardType boardType() const;
  void pressMain(int index);
  void startStepOperation(int index, Task<void> operation);
  void finishStepOperation(int index, std::uint64_t generation, bool succeeded);
  void confirmSave(int index);
  void showCaptureError(int index);
  void setBoardType(CalibrationBoardType type);

  std::shared_ptr<DeviceSessionController> session_;
  Scheduler& scheduler_;
  std::shared_ptr<UrlLauncher> launcher_;
  CalibrationPageState state_;
  ListenerSubscription subscription_;
  std::optional<Shown> shown_;
  int refreshCount_ = 0;

  PageHeader* header_;
  AppButton* videoButton_;
  ConnectionBanner* banner_;
  CalibrationDataCard* dataCard_;
  CalibrationStepperCard* stepper_;
};

}  // namespace vantrel
