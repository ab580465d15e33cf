#pragma once

#include <QFrame>
#include <array>
#include <functional>
#include <memory>

#include "shared/change_notifier.h"

class QGridLayout;
class QLabel;

namespace vantrel {

class AppButton;
class UpgradeCalibrationGuard;

// The guard's notice on the firmware page: what became of the board's calibration around the
// upgrade, the values before and after channel by channel (a changed value stands out), and the
// way to the calibration wizard. Hidden while there is nothing to tell.
class CalibrationChangeCard : public QFrame {
  Q_OBJECT

 public:
  CalibrationChangeCard(std::shared_ptr<UpgradeCalibrationGuard> guard,
                        std::function<void()> openCalibration, QWidget* parent = nullptr);

  void refresh();

  AppButton* openWizardButton() const { return openWizard_; }
  AppButton* dismissButton() const { return dismiss_; }

 protected:
  void changeEvent(QEvent* event) override;

 private:
  static constexpr int kRows = 4;
  static constexpr int kChannels = 8;

  std::shared_ptr<UpgradeCalibrationGuard> guard_;
  ListenerSubscription guardSubscription_;
  QLabel* title_;
  QLabel* message_;
  QWidget* table_;
  std::array<QLabel*, kRows> rowLabels_{};
  std::array<std::array<QLabel*, kChannels>, kRows> values_{};
  AppButton* openWizard_;
  AppButton* dismiss_;
};

}  // namespace vantrel
