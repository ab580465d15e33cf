#pragma once

#include <QWidget>
#include <array>
#include <memory>

#include "features/device_session/device_sensor_sample.h"
#include "features/device_session/sensor_value_mode.h"
#include "features/recording/recording_card.h"
#include "shared/change_notifier.h"
#include "shared/ui/motion.h"

class QFrame;
class QLabel;
class QStackedWidget;

namespace vantrel {

class DeviceSessionController;
class OffsetLineChart;
class PageHeader;
class PollingControls;
class RecordingCard;
class Scheduler;
class SectionCard;
class SegmentedSelector;
class SensorBarChart;
class SensorChannelTile;
class SerialProtocolDocSheet;

// What the dashboard remembers while it exists: the values the analog panel shows. A new page
// starts with the raw analog values again.
struct DebugDashboardPageState {
  SensorValueMode mode = SensorValueMode::analog;
};

// The realtime dashboard: the eight channels of the latest sample as digital tiles and as analog
// or normalized bars, the line offset of the last five seconds, and the polling controls. It only
// shows what the session holds and calls its polling operations.
class DebugDashboardPage : public QWidget {
  Q_OBJECT

 public:
  using Tiles = std::array<SensorChannelTile*, kSensorChannelCount>;

  DebugDashboardPage(std::shared_ptr<DeviceSessionController> session,
                     std::shared_ptr<SensorRecordingController> recording,
                     RecordingFileChooser chooseRecordingFile, Scheduler& scheduler,
                     QWidget* parent = nullptr);

  // Shows what the session holds; a page shown again takes it at once.
  void refresh(Motion motion = Motion::animated);
  void setMode(SensorValueMode mode);

  const DebugDashboardPageState& state() const { return state_; }
  PollingControls* pollingControls() const { return controls_; }
  RecordingCard* recordingCard() const { return recordingCard_; }
  const Tiles& digitalTiles() const { return digitalTiles_; }
  const Tiles& analogTiles() const { return analogTiles_; }
  SegmentedSelector* modeSelector() const { return modeSelector_; }
  SensorBarChart* barChart() const { return barChart_; }
  OffsetLineChart* offsetChart() const { return offsetChart_; }
  // The text shown in place of the chart while there is no offset yet.
  QLabel* offsetEmptyLabel() const { return offsetEmpty_; }
  bool showsOffsetChart() const;
  // The protocol document, while it is open.
  SerialProtocolDocSheet* documentSheet() const;

 protected:
  void changeEvent(QEvent* event) override;
  void showEvent(QShowEvent* event) override;

 private:
  SectionCard* buildDigitalPanel();
  QFrame* buildAnalogPanel();
  SectionCard* buildOffsetPanel();
  void retranslate();
  void openDocument();

  std::shared_ptr<DeviceSessionController> session_;
  Scheduler& scheduler_;
  DebugDashboardPageState state_;
  ListenerSubscription subscription_;

  PageHeader* header_;
  PollingControls* controls_;
  RecordingCard* recordingCard_;
  SectionCard* digitalPanel_;
  Tiles digitalTiles_{};
  // The digital tiles' labels in the current language.
  QString onLabel_;
  QString offLabel_;
  QFrame* analogPanel_;
  QLabel* analogTitle_;
  SegmentedSelector* modeSelector_;
  SensorBarChart* barChart_;
  Tiles analogTiles_{};
  SectionCard* offsetPanel_;
  QStackedWidget* offsetArea_;
  QLabel* offsetEmpty_;
  OffsetLineChart* offsetChart_;
};

}  // namespace vantrel
