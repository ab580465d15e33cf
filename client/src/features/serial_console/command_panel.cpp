/*
 * A card of quick commands and log actions for the serial console. Ping, sensor read and device
 * restart go through the connection and session controllers, while clear and save act on the
 * connection's log. Commands run as tasks spawned on the scheduler, and the latest failure is kept
 * in failureError_ and shown until the next command starts. refresh() recomputes the translated
 * texts, the failure line and which buttons are enabled from the controllers' current state, so it
 * must be called whenever that state or the failure changes.
 */
#include "features/serial_console/command_panel.h"

#include <QDateTime>
#include <QDir>
#include <QVBoxLayout>
#include <stdexcept>

#include "features/device_session/device_session_controller.h"
#include "features/serial_connection/serial_connection_controller.h"
#include "features/serial_console/failure_text.h"
#include "features/serial_console/serial_log_export.h"
#include "features/serial_console/small_text.h"
#include "shared/async/scheduler.h"
#include "shared/ui/button_icon_label.h"
#include "shared/ui/style_role.h"
#include "shared/ui/theme.h"
#include "shared/ui/ui_text.h"

namespace vantrel::serial_console {

namespace {
// The sensor answer shows in the log; the page needs no more of it.
Task<void> withoutAnswer(Task<ParsedSerialFrame> query) {
  // Awaiting the query still passes its failure on to runCommand; only the parsed frame is
  // dropped.
  co_await std::move(query);
}
}  // namespace

CommandPanel::CommandPanel(std::shared_ptr<SerialConnectionController> serial,
                           std::shared_ptr<DeviceSessionController> session, Scheduler& scheduler,
                           SaveFileChooser chooseLogFile, QWidget* parent)
    : SectionCard(QString(), QString(), new QWidget, parent),
      serial_(std::move(serial)),
      session_(std::move(session)),
      scheduler_(scheduler),
      chooseLogFile_(std::move(chooseLogFile)),
      ping_(new AppButton(ButtonKind::filled, AppIcon::sensors, QStringLiteral("PING"))),
      readSensors_(new AppButton(ButtonKind::tonal, AppIcon::speed, QString())),
      restart_(new AppButton(ButtonKind::tonal, AppIcon::restart, QString())),
      failure_(smallText("serial-command-failure", "error", theme::kSpaceS)),
      clearLog_(new AppButton(ButtonKind::outlined, AppIcon::clearAll, QString())),
      saveLog_(new AppButton(ButtonKind::outlined, AppIcon::download, QString())),
      saveStatus_(smallText("serial-log-save-status", "description", theme::kSpaceS)) {
  setObjectName(QStringLiteral("serial-command-panel"));
  ping_->setObjectName(QStringLiteral("serial-ping-button"));
  readSensors_->setObjectName(QStringLiteral("serial-read-sensors-button"));
  restart_->setObjectName(QStringLiteral("serial-restart-button"));
  clearLog_->setObjectName(QStringLiteral("serial-clear-log-button"));
  saveLog_->setObjectName(QStringLiteral("serial-save-log-button"));
  saveStatus_->hide();
  // A fixed vertical size keeps the buttons at their natural height in the column.
  for (AppButton* button : {ping_, readSensors_, restart_, clearLog_, saveLog_})
    button->setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);

  auto* column = new QVBoxLayout(child());
  column->setContentsMargins(0, 0, 0, 0);
  column->setSpacing(0);
  column->addWidget(ping_);
  column->addSpacing(theme::kSpaceM);
  column->addWidget(readSensors_);
  column->addSpacing(theme::kSpaceM);
  column->addWidget(restart_);
  column->addWidget(failure_);
  column->addSpacing(theme::kSpaceM);
  column->addWidget(clearLog_);
  column->addSpacing(theme::kSpaceM);
  column->addWidget(saveLog_);
  column->addWidget(saveStatus_);

  connect(ping_, &QPushButton::clicked, this, [this] { runCommand(serial_->sendPing()); });
  connect(readSensors_, &QPushButton::clicked, this,
          [this] { runCommand(withoutAnswer(session_->querySensorData())); });
  connect(restart_, &QPushButton::clicked, this, [this] { runCommand(session_->restartDevice()); });
  connect(clearLog_, &QPushButton::clicked, this, [this] { serial_->clearLogs(); });
  connect(saveLog_, &QPushButton::clicked, this, &CommandPanel::saveLog);
  // Sets texts and enabled states once before any signal arrives.
  refresh();
}

void CommandPanel::saveLog() {
  // The suggested name carries the local time, down to the second, in yyyyMMdd-HHmmss form.
  const QString suggested =
      QStringLiteral("vantrel-serial-log-%1.txt")
          .arg(QDateTime::currentDateTime().toString(QStringLiteral("yyyyMMdd-HHmmss")));
  const std::optional<QString> path = chooseLogFile_(suggested);
  // A cancelled chooser leaves the previous status as it was.
  if (!path) return;
  const QString shownPath = QDir::toNativeSeparators(*path);
  bool saved = false;
  try {
    saveSerialLog(serial_->logs(), path->toStdString());
    saveStatus_->setText(
        uiTr("serialConsole.commands.saveLogDone", {{"path", shownPath.toStdString()}}));
    saved = true;
  } catch (const std::runtime_error& error) {
    saveStatus_->setText(uiTr("serialConsole.commands.saveLogFailure", {{"error", error.what()}}));
  }
  // The status line takes the error style on failure and the description style on success.
  setStyleRole(*saveStatus_, saved ? QStringLiteral("description") : QStringLiteral("error"));
  saveStatus_->show();
}

void CommandPanel::runCommand(Task<void> command) {
  // The previous failure is cleared, and shown as cleared, before the new command starts.
  failureError_ = nullptr;
  refresh();
  // Handed to showingFailure with the task, since the callback below captures this raw and the
  // panel may be gone when the command ends.
  QPointer<QObject> owner(this);
  scheduler_.spawn(showingFailure(std::move(command), owner,
                                  [this](std::exception_ptr error) {
                                    failureError_ = std::move(error);
                                    refresh();
                                  }),
                   "while running a quick command");
}

void CommandPanel::refresh() {
  setTitle(uiTr("serialConsole.commands.title"));
  readSensors_->setLabel(uiTr("serialConsole.commands.readSensors"));
  restart_->setLabel(uiTr("serialConsole.commands.restart"));
  clearLog_->setLabel(uiTr("serialConsole.commands.clearLog"));
  saveLog_->setLabel(uiTr("serialConsole.commands.saveLog"));
  failure_->setText(failureError_ ? failureText("serialConsole.commands.failure", failureError_)
                                  : QString());
  failure_->setVisible(failureError_ != nullptr);

  // Commands need the state to be exactly connected; connecting or failed disables them.
  const bool connected = serial_->state() == SerialConnectionState::connected;
  ping_->setEnabled(connected);
  readSensors_->setEnabled(connected);
  restart_->setEnabled(connected);
  // Clear and save depend only on there being log entries, not on the connection.
  clearLog_->setEnabled(!serial_->logEntries().empty());
  saveLog_->setEnabled(!serial_->logEntries().empty());
}

}  // namespace vantrel::serial_console
