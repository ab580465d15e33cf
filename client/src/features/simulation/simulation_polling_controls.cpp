/*
 * Builds a wrapping row holding a not-connected warning, a labelled interval box, and stop and
 * start buttons, then mirrors the session in them through refresh(). User actions go straight to
 * the session's polling calls; the widgets change only when refresh() runs, and the constructor
 * calls it once so they start in line with the session. refresh() also resets every text, so
 * calling it after a language change retranslates the row.
 */
#include "features/simulation/simulation_polling_controls.h"

#include <QComboBox>
#include <QLabel>
#include <QVBoxLayout>

#include "features/device_session/device_session_controller.h"
#include "features/device_session/sensor_poll_intervals.h"
#include "features/simulation/simulation_values.h"
#include "shared/ui/button_icon_label.h"
#include "shared/ui/flow_layout.h"
#include "shared/ui/status_pill.h"
#include "shared/ui/theme.h"
#include "shared/ui/ui_text.h"

namespace vantrel {

SimulationPollingControls::SimulationPollingControls(
    std::shared_ptr<DeviceSessionController> session, QWidget* parent)
    : QWidget(parent),
      session_(std::move(session)),
      connectFirst_(new StatusPill(QString(), AppIcon::usbOff, StatusPillTone::warning)),
      intervalLabel_(new QLabel),
      interval_(new QComboBox),
      stop_(new AppButton(ButtonKind::outlined, AppIcon::pause, QString())),
      start_(new AppButton(ButtonKind::filled, AppIcon::playArrow, QString())) {
  setObjectName(QStringLiteral("simulation-polling-controls"));
  connectFirst_->setObjectName(QStringLiteral("simulation-connect-first"));
  interval_->setObjectName(QStringLiteral("simulation-poll-interval"));
  stop_->setObjectName(QStringLiteral("simulation-stop-polling"));
  start_->setObjectName(QStringLiteral("simulation-start-polling"));

  // Each item shows a label and carries its interval in milliseconds as item data, which both the
  // user's choice and refresh() go by.
  for (int intervalMs : kSensorPollIntervalsMs) {
    interval_->addItem(toQString(pollIntervalLabel(intervalMs)), intervalMs);
  }
  intervalLabel_->setFont(theme::font(theme::TextRole::label));
  intervalLabel_->setProperty("role", "description");
  // The label is the box's buddy, so its mnemonic moves focus to the box.
  intervalLabel_->setBuddy(interval_);
  auto* intervalField = new QWidget;
  intervalField->setFixedWidth(kIntervalWidth);
  auto* fieldColumn = new QVBoxLayout(intervalField);
  fieldColumn->setContentsMargins(0, 0, 0, 0);
  fieldColumn->setSpacing(2);
  fieldColumn->addWidget(intervalLabel_);
  fieldColumn->addWidget(interval_);

  auto* row = new FlowLayout(this, theme::kSpaceS, theme::kSpaceS);
  row->setContentsMargins(0, 0, 0, 0);
  row->addWidget(connectFirst_);
  row->addWidget(intervalField);
  row->addWidget(stop_);
  row->addWidget(start_);

  // activated() comes from the user only, never from refresh() choosing the shown item.
  connect(interval_, &QComboBox::activated, this, [this](int index) {
    // The chosen item's data, not its index, is sent, so the item order need not match anything in
    // the session.
    session_->setSensorPollInterval(interval_->itemData(index).toInt());
  });
  connect(stop_, &QPushButton::clicked, this, [this] { session_->stopSensorPolling(); });
  connect(start_, &QPushButton::clicked, this, [this] { session_->startSensorPolling(); });
  refresh();
}

void SimulationPollingControls::refresh() {
  const bool connected = session_->isConnected();
  const bool polling = session_->isPolling();
  connectFirst_->setLabel(uiTr("simulation.connectFirst"));
  connectFirst_->setVisible(!connected);
  intervalLabel_->setText(uiTr("simulation.polling.interval"));
  // findData gives −1 when the session's interval has no item, and index −1 leaves the box with no
  // current item.
  interval_->setCurrentIndex(
      interval_->findData(displayedPollIntervalMs(session_->sensorPollIntervalMs())));
  interval_->setEnabled(connected);
  stop_->setLabel(uiTr("simulation.polling.stop"));
  // Stop needs a running poll and start a stopped one, so while connected exactly one of them is
  // enabled; while disconnected, neither is.
  stop_->setEnabled(connected && polling);
  start_->setLabel(uiTr("simulation.polling.start"));
  start_->setEnabled(connected && !polling);
}

}  // namespace vantrel
