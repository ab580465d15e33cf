#pragma once

#include <QFrame>
#include <chrono>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>

#include "shared/async/scheduler.h"
#include "shared/change_notifier.h"
#include "shared/ui/save_file_chooser.h"

class QLabel;

namespace vantrel {

class AppButton;
class DeviceSessionController;
class ElidedLabel;
class SensorRecordingController;
enum class SensorRecordingEnd;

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

  // Shows the recording and the session as they are now; touches no widget when nothing the card
  // shows has changed since the last refresh (the session notifies with every sample).
  void refresh();

  AppButton* recordButton() const { return button_; }
  ElidedLabel* fileLabel() const { return file_; }
  QLabel* samplesLabel() const { return samples_; }
  QLabel* elapsedLabel() const { return elapsed_; }
  QLabel* statusLabel() const { return status_; }

 protected:
  void changeEvent(QEvent* event) override;

 private:
  // What the card shows, as read from the recording and the session.
  struct Shown {
    bool recording = false;
    bool connected = false;
    std::optional<SensorRecordingEnd> end;
    std::optional<std::string> errorMessage;
    std::string filePath;
    std::int64_t sampleCount = 0;
    std::chrono::seconds elapsed{0};

    friend bool operator==(const Shown&, const Shown&) = default;
  };
  Shown readShown() const;
  void display(const Shown& shown);
  void toggle();

  std::shared_ptr<SensorRecordingController> recording_;
  std::shared_ptr<DeviceSessionController> session_;
  Scheduler& scheduler_;
  RecordingFileChooser chooseFile_;
  ListenerSubscription recordingSubscription_;
  ListenerSubscription sessionSubscription_;
  // Moves the count and the time on while a recording runs.
  TimerHandle ticker_;
  // What the widgets show; none before the first refresh and after a change of language.
  std::optional<Shown> shown_;

  QLabel* title_;
  QLabel* status_;
  ElidedLabel* file_;
  QLabel* samples_;
  QLabel* elapsed_;
  AppButton* button_;
};

}  // namespace vantrel
