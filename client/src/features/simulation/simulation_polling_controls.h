#pragma once

#include <QWidget>
#include <memory>

class QComboBox;
class QLabel;

namespace vantrel {

class AppButton;
class DeviceSessionController;
class StatusPill;

// The page header's polling controls: a warning while no board is connected, the poll interval
// and the stop and start buttons. They only read the session and call its polling operations.
class SimulationPollingControls : public QWidget {
  Q_OBJECT

 public:
  static constexpr int kIntervalWidth = 176;

  explicit SimulationPollingControls(std::shared_ptr<DeviceSessionController> session,
                                     QWidget* parent = nullptr);

  void refresh();

  StatusPill* connectFirstPill() const { return connectFirst_; }
  QComboBox* intervalBox() const { return interval_; }
  AppButton* stopButton() const { return stop_; }
  AppButton* startButton() const { return start_; }

 private:
  std::shared_ptr<DeviceSessionController> session_;
  StatusPill* connectFirst_;
  QLabel* intervalLabel_;
  QComboBox* interval_;
  AppButton* stop_;
  AppButton* start_;
};

}  // namespace vantrel
