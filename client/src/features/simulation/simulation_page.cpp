#include "features/simulation/simulation_page.h"

#include <QBoxLayout>
#include <QEvent>

#include "features/device_session/device_session_controller.h"
#include "features/sensor_display/polling_controls.h"
#include "features/simulation/simulation_side_panel.h"
#include "features/simulation/simulation_viewport_card.h"
#include "shared/ui/frame_clock.h"
#include "shared/ui/page_column.h"
#include "shared/ui/page_header.h"
#include "shared/ui/theme.h"
#include "shared/ui/ui_text.h"

namespace vantrel {

namespace {

// Puts its two children side by side from the given width on, the first above the second below.
class SimulationBody : public QWidget {
 public:
  explicit SimulationBody(QBoxLayout* layout) { setLayout(layout); }

 protected:
  void resizeEvent(QResizeEvent* event) override {
    QWidget::resizeEvent(event);
    auto* row = static_cast<QBoxLayout*>(layout());
    const bool wide = width() >= SimulationPage::kSideBySideMinWidth;
    row->setDirection(wide ? QBoxLayout::LeftToRight : QBoxLayout::TopToBottom);
    // Top-aligned side by side; full width one above the other.
    for (int i = 0; i < row->count(); ++i) {
      row->setAlignment(row->itemAt(i)->widget(), wide ? Qt::AlignTop : Qt::Alignment());
    }
  }
};

PollingControlsNames pollingControlsNames() {
  return {.objectName = QStringLiteral("simulation-polling-controls"),
          .connectFirst = {QStringLiteral("simulation-connect-first"), "simulation.connectFirst"},
          .document = std::nullopt,
          .interval = {QStringLiteral("simulation-poll-interval"), "simulation.polling.interval"},
          .stop = {QStringLiteral("simulation-stop-polling"), "simulation.polling.stop"},
          .start = {QStringLiteral("simulation-start-polling"), "simulation.polling.start"}};
}

}  // namespace

SimulationPage::SimulationPage(std::shared_ptr<DeviceSessionController> session,
                               std::function<void()> onOpenDownloads, QWidget* parent)
    : QWidget(parent),
      session_(std::move(session)),
      controls_(new PollingControls(session_, pollingControlsNames())),
      body_(new QBoxLayout(QBoxLayout::TopToBottom)),
      viewportCard_(new SimulationViewportCard(std::move(onOpenDownloads))),
      sidePanel_(new SimulationSidePanel([this](SensorValueMode mode) {
        valueMode_ = mode;
        refresh();
      })) {
  setObjectName(QStringLiteral("simulation-page"));
  header_ = new PageHeader(QString(), QString(), controls_);
  body_->setContentsMargins(0, 0, 0, 0);
  body_->setSpacing(theme::kSpaceL);
  body_->addWidget(viewportCard_, 3);
  body_->addWidget(sidePanel_, 2);

  QVBoxLayout* column = addScrollingPageColumn(*this, theme::kSpaceXl - 4);
  column->addWidget(header_);
  column->addWidget(new SimulationBody(body_));
  column->addStretch(1);

  // A hidden page follows no sample (a polled board sends one every few milliseconds); it shows
  // the newest when it is shown again.
  subscription_ = session_->subscribe([this] {
    if (isVisible()) refresh();
  });
  retranslate();
  refresh();
}

SimulationPage::~SimulationPage() {
  // No notification may reach a page that is going away.
  subscription_.cancel();
}

bool SimulationPage::sideBySide() const {
  return body_->direction() == QBoxLayout::LeftToRight;
}

void SimulationPage::retranslate() {
  header_->setTitle(uiTr("simulation.title"));
  header_->setSubtitle(uiTr("simulation.subtitle"));
  viewportCard_->retranslate();
  sidePanel_->retranslate();
}

void SimulationPage::refresh(Motion motion) {
  controls_->refresh();

  const bool connected = session_->isConnected();
  const SimulationPageValues values =
      simulationPageValues(session_->sensorSample(), valueMode_, session_->deviceInfo(), connected);
  viewportCard_->refresh(
      {values.lateralCarOffset, values.boardType, values.hardwareVersion, values.connected});
  sidePanel_->refresh(values, valueMode_, motion);
  // New data comes every frame while polling: the bars and the lights' colours move on in the
  // frame that shows it instead of a frame of their own.
  FrameClock::instance().stepNow();
}

void SimulationPage::showEvent(QShowEvent* event) {
  QWidget::showEvent(event);
  refresh(Motion::atOnce);
}

void SimulationPage::changeEvent(QEvent* event) {
  if (event->type() == QEvent::LanguageChange) {
    retranslate();
    refresh();
  }
  QWidget::changeEvent(event);
}

}  // namespace vantrel
