/*
 * Builds the dashboard's Record card and keeps it in step with the recording controller and the
 * session. Both notify into refresh, which takes a Shown snapshot, runs a 250 ms ticker while
 * recording so the count and the time advance between notifications, and redraws only when the
 * snapshot differs from the last one drawn. The button goes to toggle, which stops a running
 * recording, or otherwise asks for a path with a name suggested from the device info and the local
 * time and starts recording there. A language change forgets the snapshot to force a full redraw.
 */
#include "features/recording/recording_card.h"

#include <QDateTime>
#include <QDir>
#include <QEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QVBoxLayout>

#include "features/device_session/device_session_controller.h"
#include "features/recording/recording_file_name.h"
#include "features/recording/sensor_recording_controller.h"
#include "shared/ui/button_icon_label.h"
#include "shared/ui/elided_label.h"
#include "shared/ui/icons.h"
#include "shared/ui/style_role.h"
#include "shared/ui/theme.h"
#include "shared/ui/ui_text.h"

namespace vantrel {
namespace {

// Four ticks a second keep the whole-second display at most a quarter second behind.
constexpr auto kTickInterval = std::chrono::milliseconds(250);

// "m:ss", or "h:mm:ss" from the first hour on.
QString elapsedText(Duration elapsed) {
  // Truncated to whole seconds, so 59.9 s counts as 59.
  const auto total = std::chrono::duration_cast<std::chrono::seconds>(elapsed).count();
  const auto hours = total / 3600;
  const QString minutesSeconds =
      QStringLiteral("%1:%2")
          .arg(hours > 0 ? (total / 60) % 60 : total / 60, hours > 0 ? 2 : 1, 10, QLatin1Char('0'))
          .arg(total % 60, 2, 10, QLatin1Char('0'));
  return hours > 0 ? QStringLiteral("%1:%2").arg(hours).arg(minutesSeconds) : minutesSeconds;
}

QString endText(const std::optional<SensorRecordingEnd>& end,
                const std::optional<std::string>& errorMessage) {
  // No end means no recording has finished yet.
  if (!end) return uiTr("debugDashboard.recording.idle");
  switch (*end) {
    case SensorRecordingEnd::stopped:
      return uiTr("debugDashboard.recording.stopped");
    case SensorRecordingEnd::disconnected:
      return uiTr("debugDashboard.recording.disconnected");
    case SensorRecordingEnd::writeFailed:
      // A missing error message fills the placeholder with an empty string.
      return uiTr("debugDashboard.recording.writeFailed",
                  {{"error", errorMessage.value_or(std::string())}});
  }
  // Reached only for a value outside the enum.
  return {};
}

QLabel* valueLabel(const QString& objectName) {
  auto* label = new QLabel;
  label->setObjectName(objectName);
  label->setProperty("role", QStringLiteral("description"));
  return label;
}

}  // namespace

RecordingFileChooser platformRecordingFileChooser(QWidget* parent) {
  return platformSaveFileChooser(parent, "debugDashboard.recording.dialogTitle",
                                 "debugDashboard.recording.csvFilter");
}

RecordingCard::RecordingCard(std::shared_ptr<SensorRecordingController> recording,
                             std::shared_ptr<DeviceSessionController> session, Scheduler& scheduler,
                             RecordingFileChooser chooseFile, QWidget* parent)
    : QFrame(parent),
      recording_(std::move(recording)),
      session_(std::move(session)),
      scheduler_(scheduler),
      chooseFile_(std::move(chooseFile)),
      title_(new QLabel),
      status_(new QLabel),
      file_(new ElidedLabel),
      samples_(valueLabel(QStringLiteral("debug-dashboard-recording-samples"))),
      elapsed_(valueLabel(QStringLiteral("debug-dashboard-recording-elapsed"))),
      button_(new AppButton(ButtonKind::tonal, AppIcon::download, QString())) {
  setObjectName(QStringLiteral("debug-dashboard-recording-card"));
  setProperty("card", true);
  title_->setFont(theme::font(theme::TextRole::cardTitle));
  status_->setObjectName(QStringLiteral("debug-dashboard-recording-status"));
  status_->setWordWrap(true);
  file_->setObjectName(QStringLiteral("debug-dashboard-recording-file"));
  file_->setProperty("role", QStringLiteral("description"));
  button_->setObjectName(QStringLiteral("debug-dashboard-record-button"));

  auto* figures = new QHBoxLayout;
  figures->setSpacing(theme::kSpaceXl);
  figures->addWidget(samples_);
  figures->addWidget(elapsed_);
  figures->addStretch(1);
  auto* text = new QVBoxLayout;
  text->setSpacing(theme::kSpaceXs);
  text->addWidget(title_);
  text->addWidget(status_);
  text->addWidget(file_);
  text->addLayout(figures);
  auto* row = new QHBoxLayout(this);
  row->setContentsMargins(theme::kSpaceXl - 4, theme::kSpaceL, theme::kSpaceXl - 4, theme::kSpaceL);
  row->setSpacing(theme::kSpaceL);
  row->addLayout(text, 1);
  row->addWidget(button_, 0, Qt::AlignVCenter);

  connect(button_, &QPushButton::clicked, this, &RecordingCard::toggle);
  recordingSubscription_ = recording_->subscribe([this] { refresh(); });
  sessionSubscription_ = session_->subscribe([this] { refresh(); });
  refresh();
}

void RecordingCard::toggle() {
  // One button serves both actions; the current state decides which.
  if (recording_->isRecording()) {
    recording_->stop();
    return;
  }
  const QString localTime =
      QDateTime::currentDateTime().toString(QStringLiteral("yyyyMMdd-HHmmss"));
  const std::string suggested =
      defaultRecordingFileName(session_->deviceInfo(), localTime.toStdString());
  // Cancelling the dialog gives no path and starts nothing.
  const std::optional<QString> path = chooseFile_(QString::fromStdString(suggested));
  if (path) recording_->start(path->toStdString());
}

RecordingCard::Shown RecordingCard::readShown() const {
  // Elapsed is cut to whole seconds, so ticks within the same second compare equal and cause no
  // redraw.
  return {.recording = recording_->isRecording(),
          .connected = session_->isConnected(),
          .end = recording_->end(),
          .errorMessage = recording_->errorMessage(),
          .filePath = recording_->filePath(),
          .sampleCount = recording_->sampleCount(),
          .elapsed = std::chrono::duration_cast<std::chrono::seconds>(recording_->elapsed())};
}

void RecordingCard::refresh() {
  Shown shown = readShown();
  // The ticker is started once per recording and cancelled as soon as a snapshot shows no
  // recording running.
  if (shown.recording && !ticker_.isActive()) {
    ticker_ = scheduler_.startPeriodicTimer(kTickInterval, [this] { refresh(); });
  } else if (!shown.recording) {
    ticker_.cancel();
  }
  // Skips every widget update when nothing shown has changed, since the session notifies with
  // every sample.
  if (shown == shown_) return;
  display(shown);
  // Stored after drawing, so the next refresh compares against what is on screen.
  shown_ = std::move(shown);
}

void RecordingCard::display(const Shown& shown) {
  const bool recording = shown.recording;
  title_->setText(uiTr("debugDashboard.recording.title"));
  status_->setText(recording ? uiTr("debugDashboard.recording.recording")
                             : endText(shown.end, shown.errorMessage));
  // Only a write failure turns the status into an error; a stop or a disconnect keeps the
  // description style.
  const bool failed = !recording && shown.end == SensorRecordingEnd::writeFailed;
  setStyleRole(*status_, failed ? QStringLiteral("error") : QStringLiteral("description"));

  // The path, count and time stay visible after a recording ends and show that recording's final
  // figures.
  const bool hasFile = recording || shown.end.has_value();
  file_->setVisible(hasFile);
  samples_->setVisible(hasFile);
  elapsed_->setVisible(hasFile);
  if (hasFile) {
    // The path is shown with the platform's native separators, such as backslashes on Windows.
    file_->setText(
        uiTr("debugDashboard.recording.file",
             {{"path",
               QDir::toNativeSeparators(QString::fromStdString(shown.filePath)).toStdString()}}));
    samples_->setText(
        uiTr("debugDashboard.recording.samples", {{"count", std::to_string(shown.sampleCount)}}));
    elapsed_->setText(uiTr("debugDashboard.recording.elapsed",
                           {{"time", elapsedText(shown.elapsed).toStdString()}}));
  }
  button_->setCaption(
      recording ? AppIcon::close : AppIcon::download,
      uiTr(recording ? "debugDashboard.recording.stop" : "debugDashboard.recording.record"));
  // Stop stays enabled without a link; starting a recording needs a connected board.
  button_->setEnabled(recording || shown.connected);
}

void RecordingCard::changeEvent(QEvent* event) {
  if (event->type() == QEvent::LanguageChange) {
    // Forgetting the snapshot makes the next refresh redraw every text in the new language.
    shown_.reset();
    refresh();
  }
  QFrame::changeEvent(event);
}

}  // namespace vantrel
