/*
 * Builds the dashboard's polling toolbar: a connect-first notice, a protocol document button, the
 * poll interval drop-down, and stop and start buttons in one wrapping row. User actions go
 * straight to the session as interval, stop and start calls, while the document button goes out
 * through documentRequested. refresh reads the session's connection, polling state and interval
 * back into labels, visibility and enabled states. The widgets therefore match the session only
 * after refresh has been called.
 */
#include "features/debug_dashboard/polling_controls.h"

#include "features/debug_dashboard/interval_drop_down.h"
#include "features/device_session/device_session_controller.h"
#include "features/device_session/sensor_poll_intervals.h"
#include "shared/ui/button_icon_label.h"
#include "shared/ui/flow_layout.h"
#include "shared/ui/status_pill.h"
#include "shared/ui/theme.h"
#include "shared/ui/ui_text.h"

namespace vantrel {

PollingControls::PollingControls(std::shared_ptr<DeviceSessionController> session, QWidget* parent)
    : QWidget(parent),
      session_(std::move(session)),
      connectFirst_(new StatusPill(QString(), AppIcon::usbOff, StatusPillTone::warning)),
      documentButton_(new AppButton(ButtonKind::outlined, AppIcon::description, QString())),
      interval_(new IntervalDropDown),
      stopButton_(new AppButton(ButtonKind::outlined, AppIcon::pause, QString())),
      startButton_(new AppButton(ButtonKind::filled, AppIcon::playArrow, QString())) {
  setObjectName(QStringLiteral("debug-dashboard-polling-controls"));
  connectFirst_->setObjectName(QStringLiteral("debug-dashboard-connect-first"));
  documentButton_->setObjectName(QStringLiteral("debug-dashboard-doc-button"));
  interval_->setObjectName(QStringLiteral("debug-dashboard-interval"));
  stopButton_->setObjectName(QStringLiteral("debug-dashboard-stop-button"));
  startButton_->setObjectName(QStringLiteral("debug-dashboard-start-button"));
  // Each entry stores its interval in milliseconds as item data; the activated handler reads it,
  // and refresh looks it up with findData.
  for (int intervalMs : kSensorPollIntervalsMs)
    interval_->addItem(toQString(pollIntervalLabel(intervalMs)), intervalMs);

  auto* row = new FlowLayout(this, theme::kSpaceS, theme::kSpaceS);
  row->setContentsMargins(0, 0, 0, 0);
  row->addWidget(connectFirst_);
  row->addWidget(documentButton_);
  row->addWidget(interval_);
  row->addWidget(stopButton_);
  row->addWidget(startButton_);

  connect(documentButton_, &QPushButton::clicked, this, &PollingControls::documentRequested);
  // activated fires only on a user's choice, so refresh's setCurrentIndex does not send the
  // interval back to the session.
  connect(interval_, &QComboBox::activated, this, [this](int index) {
    session_->setSensorPollInterval(interval_->itemData(index).toInt());
  });
  connect(stopButton_, &QPushButton::clicked, this, [this] { session_->stopSensorPolling(); });
  connect(startButton_, &QPushButton::clicked, this, [this] { session_->startSensorPolling(); });
}

void PollingControls::refresh() {
  const bool connected = session_->isConnected();
  const bool polling = session_->isPolling();
  // Labels are set on every refresh, so a change of language shows after the next refresh.
  connectFirst_->setLabel(uiTr("debugDashboard.connectFirst"));
  connectFirst_->setVisible(!connected);
  documentButton_->setLabel(uiTr("debugDashboard.serialDoc.button"));
  interval_->setLabel(uiTr("debugDashboard.polling.interval"));
  // An interval that is not among the choices shows as the first choice, so findData always has an
  // entry to find.
  interval_->setCurrentIndex(
      interval_->findData(displayedPollIntervalMs(session_->sensorPollIntervalMs())));
  interval_->setEnabled(connected);
  stopButton_->setLabel(uiTr("debugDashboard.polling.stop"));
  // Stop is enabled only while connected and polling, and start only while connected and not
  // polling; when disconnected, both are disabled along with the drop-down.
  stopButton_->setEnabled(connected && polling);
  startButton_->setLabel(uiTr("debugDashboard.polling.start"));
  startButton_->setEnabled(connected && !polling);
}

}  // namespace vantrel
