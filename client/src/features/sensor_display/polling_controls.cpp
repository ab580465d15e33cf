/*
 * Builds one page's flowing row of polling controls over the shared DeviceSessionController: the
 * buttons and the interval list call into the session, and refresh() reads its connection and
 * polling state back into visibility, enablement and the shown interval. Nothing here listens to
 * the session, so the owner must call refresh() whenever that state changes; retranslate() runs on
 * each language change.
 */
#include "features/sensor_display/polling_controls.h"

#include <QEvent>

#include "features/device_session/device_session_controller.h"
#include "features/device_session/sensor_poll_intervals.h"
#include "features/sensor_display/interval_drop_down.h"
#include "shared/ui/button_icon_label.h"
#include "shared/ui/flow_layout.h"
#include "shared/ui/status_pill.h"
#include "shared/ui/theme.h"
#include "shared/ui/ui_text.h"

namespace vantrel {

PollingControls::PollingControls(std::shared_ptr<DeviceSessionController> session,
                                 PollingControlsNames names, QWidget* parent)
    : QWidget(parent),
      session_(std::move(session)),
      names_(std::move(names)),
      connectFirst_(new StatusPill(QString(), AppIcon::usbOff, StatusPillTone::warning)),
      interval_(new IntervalDropDown),
      stopButton_(new AppButton(ButtonKind::outlined, AppIcon::pause, QString())),
      startButton_(new AppButton(ButtonKind::filled, AppIcon::playArrow, QString())) {
  setObjectName(names_.objectName);
  connectFirst_->setObjectName(names_.connectFirst.objectName);
  interval_->setObjectName(names_.interval.objectName);
  stopButton_->setObjectName(names_.stop.objectName);
  startButton_->setObjectName(names_.start.objectName);
  // Each entry's data is its interval in milliseconds, which showInterval matches with findData
  // and the activated handler sends to the session.
  for (int intervalMs : kSensorPollIntervalsMs)
    interval_->addItem(toQString(pollIntervalLabel(intervalMs)), intervalMs);

  // Widgets added to this layout are reparented to this widget, including those created above
  // without a parent.
  auto* row = new FlowLayout(this, theme::kSpaceS, theme::kSpaceS);
  row->setContentsMargins(0, 0, 0, 0);
  row->addWidget(connectFirst_);
  // Only pages whose names carry a document get the button; otherwise documentButton_ stays null
  // and retranslate() skips it.
  if (names_.document) {
    documentButton_ = new AppButton(ButtonKind::outlined, AppIcon::description, QString());
    documentButton_->setObjectName(names_.document->objectName);
    row->addWidget(documentButton_);
    connect(documentButton_, &QPushButton::clicked, this, &PollingControls::documentRequested);
  }
  row->addWidget(interval_);
  row->addWidget(stopButton_);
  row->addWidget(startButton_);

  // activated() comes from the user only, never from refresh() choosing the shown entry.
  connect(interval_, &QComboBox::activated, this, [this](int index) {
    session_->setSensorPollInterval(interval_->itemData(index).toInt());
  });
  connect(stopButton_, &QPushButton::clicked, this, [this] { session_->stopSensorPolling(); });
  connect(startButton_, &QPushButton::clicked, this, [this] { session_->startSensorPolling(); });
  // Calling refresh() here shows the session's current state at once, before the owner's first
  // call.
  retranslate();
  refresh();
}

// The labels change with the language only; refreshes come with every sample while polling.
void PollingControls::retranslate() {
  connectFirst_->setLabel(uiTr(names_.connectFirst.textKey));
  if (documentButton_) documentButton_->setLabel(uiTr(names_.document->textKey));
  interval_->setLabel(uiTr(names_.interval.textKey));
  stopButton_->setLabel(uiTr(names_.stop.textKey));
  startButton_->setLabel(uiTr(names_.start.textKey));
}

void PollingControls::refresh() {
  const bool connected = session_->isConnected();
  const bool polling = session_->isPolling();
  connectFirst_->setVisible(!connected);
  interval_->showInterval(session_->sensorPollIntervalMs());
  interval_->setEnabled(connected);
  // Stop needs polling and start needs none, so at most one is enabled, and without a link neither
  // is.
  stopButton_->setEnabled(connected && polling);
  startButton_->setEnabled(connected && !polling);
}

void PollingControls::changeEvent(QEvent* event) {
  if (event->type() == QEvent::LanguageChange) retranslate();
  QWidget::changeEvent(event);
}

}  // namespace vantrel
