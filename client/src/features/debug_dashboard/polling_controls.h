#pragma once

#include <QWidget>
#include <memory>

namespace vantrel {

class AppButton;
class DeviceSessionController;
class IntervalDropDown;
class StatusPill;

// The dashboard header's controls, drawn from the session's state: a reminder to connect first,
// the protocol document, the poll interval, stop and start. At most one of stop and start can be
// pressed; without a link only the document can.
class PollingControls : public QWidget {
  Q_OBJECT

 public:
  explicit PollingControls(std::shared_ptr<DeviceSessionController> session,
                           QWidget* parent = nullptr);

  void refresh();

  StatusPill* connectFirstPill() const { return connectFirst_; }
  AppButton* documentButton() const { return documentButton_; }
  IntervalDropDown* intervalDropDown() const { return interval_; }
  AppButton* stopButton() const { return stopButton_; }
  AppButton* startButton() const { return startButton_; }

 signals:
  void documentRequested();

 private:
  std::shared_ptr<DeviceSessionController> session_;
  StatusPill* connectFirst_;
  AppButton* documentButton_;
  IntervalDropDown* interval_;
  AppButton* stopButton_;
  AppButton* startButton_;
};

}  // namespace vantrel
