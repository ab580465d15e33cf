#pragma once

#include <QFrame>
#include <memory>

#include "shared/async/scheduler.h"
#include "shared/change_notifier.h"
#include "shared/ui/save_file_chooser.h"

class QLabel;

namespace vantrel {

class AppButton;
class DeviceSessionController;
class ElidedLabel;
class SensorRecordingController;

// Asks where to save a recording.
using RecordingFileChooser = SaveFileChooser;

// The save dialog for a CSV recording.
RecordingFileChooser platformRecordingFileChooser(QWidget* parent);

// The dashboard's Record control: the file, the sample count and the time of the running (or
// last) recording, why it ended, and one button that starts or stops it.
class RecordingCard : public QFrame {
  Q_OBJECT

 public:
  RecordingCard(std::shared_ptr<SensorRecordingController> recording,
                std::shared_ptr<DeviceSessionController> session, Scheduler& scheduler,
                RecordingFileChooser chooseFile, QWidget* parent = nullptr);

  void refresh();

  AppButton* recordButton() const { return button_; }
  ElidedLabel* fileLabel() const { return file_; }
  QLabel* samplesLabel() const { return samples_; }
  QLabel* elapsedLabel() const { return elapsed_; }
  QLabel* statusLabel() const { return status_; }

 protected:
  void changeEvent(QEvent* event) override;

 private:
  void toggle();

  std::shared_ptr<SensorRecordingController> recording_;
  std::shared_ptr<DeviceSessionController> session_;
  Scheduler& scheduler_;
  RecordingFileChooser chooseFile_;
  ListenerSubscription recordingSubscription_;
  ListenerSubscription sessionSubscription_;
  // Moves the count and the time on while a recording runs.
  TimerHandle ticker_;

  QLabel* title_;
  QLabel* status_;
  ElidedLabel* file_;
  QLabel* samples_;
  QLabel* elapsed_;
  AppButton* button_;
};

}  // namespace vantrel
