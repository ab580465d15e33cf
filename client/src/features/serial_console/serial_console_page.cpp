/*
 * Builds the serial console page: a header, then a body row with the log panel and a column
 * holding the command and hex send panels. The panels stand side by side when the row is wide and
 * one above the other otherwise. Serial changes pass through a throttle into refresh(), which
 * hands the controller's log and logged count to the log panel and refreshes both operation
 * panels. Session changes refresh only the operation panels. A hidden page ignores both; showEvent
 * and a language change rerun refresh() so it catches up.
 */
#include "features/serial_console/serial_console_page.h"

#include <QBoxLayout>
#include <QEvent>
#include <QWidget>

#include "features/device_session/device_session_controller.h"
#include "features/serial_connection/serial_connection_controller.h"
#include "features/serial_console/command_panel.h"
#include "features/serial_console/hex_send_panel.h"
#include "features/serial_console/log_panel.h"
#include "shared/ui/page_column.h"
#include "shared/ui/page_header.h"
#include "shared/ui/theme.h"
#include "shared/ui/ui_text.h"

namespace vantrel {

namespace {
constexpr int kCardGap = theme::kSpaceXl - 4;

// Puts the log beside the operations from the given width on, above them below it.
class BodyRow : public QWidget {
 public:
  // The row takes ownership of the layout and arranges it at once, so the first show already has
  // the right direction.
  BodyRow(QBoxLayout* layout, QWidget* operations) : operations_(operations) {
    setLayout(layout);
    arrange();
  }

  bool sideBySide() const {
    return static_cast<QBoxLayout*>(layout())->direction() == QBoxLayout::LeftToRight;
  }

 protected:
  void resizeEvent(QResizeEvent* event) override {
    QWidget::resizeEvent(event);
    arrange();
  }

 private:
  void arrange() {
    // The row's own width decides, not the window's: 900 px wide stands side by side, 899 px
    // stacks.
    const bool wide = width() >= SerialConsolePage::kSideBySideMinWidth;
    static_cast<QBoxLayout*>(layout())->setDirection(wide ? QBoxLayout::LeftToRight
                                                          : QBoxLayout::TopToBottom);
    if (wide) {
      // Side by side, the operations get a fixed width and the log, with stretch 1, takes the
      // rest. Stacked, both limits are lifted so the panel fills the column.
      operations_->setFixedWidth(SerialConsolePage::kOperationPanelWidth);
    } else {
      operations_->setMinimumWidth(0);
      operations_->setMaximumWidth(QWIDGETSIZE_MAX);
    }
  }

  QWidget* operations_;
};
}  // namespace

SerialConsolePage::SerialConsolePage(std::shared_ptr<SerialConnectionController> serialController,
                                     std::shared_ptr<DeviceSessionController> sessionController,
                                     Scheduler& scheduler, SaveFileChooser chooseLogFile,
                                     QWidget* parent)
    : QWidget(parent),
      serial_(std::move(serialController)),
      session_(std::move(sessionController)),
      header_(new PageHeader(QString())),
      logPanel_(new serial_console::LogPanel),
      commandPanel_(new serial_console::CommandPanel(
          serial_, session_, scheduler,
          chooseLogFile ? std::move(chooseLogFile)
                        : platformSaveFileChooser(this, "serialConsole.commands.saveLogTitle",
                                                  "serialConsole.commands.saveLogFilter"))),
      hexSendPanel_(new serial_console::HexSendPanel(session_, scheduler)),
      operationPanel_(new QWidget),
      body_(new QBoxLayout(QBoxLayout::TopToBottom)),
      serialRefresh_(scheduler, kRefreshInterval, [this] { refresh(); }) {
  setObjectName(QStringLiteral("serial-console-page"));
  operationPanel_->setObjectName(QStringLiteral("serial-operation-panel"));
  auto* operations = new QVBoxLayout(operationPanel_);
  operations->setContentsMargins(0, 0, 0, 0);
  operations->setSpacing(kCardGap);
  operations->addWidget(commandPanel_);
  operations->addWidget(hexSendPanel_);

  body_->setContentsMargins(0, 0, 0, 0);
  body_->setSpacing(kCardGap);
  // Both widgets are aligned to the top, so the shorter one is not stretched to the height of the
  // taller.
  body_->addWidget(logPanel_, 1, Qt::AlignTop);
  body_->addWidget(operationPanel_, 0, Qt::AlignTop);

  QVBoxLayout* column = addScrollingPageColumn(*this, kCardGap);
  column->addWidget(header_);
  // body_ becomes the BodyRow's layout, and the page keeps the pointer to read its direction in
  // sideBySide().
  column->addWidget(new BodyRow(body_, operationPanel_));
  // The stretch keeps the content at the top when the page is taller than it.
  column->addStretch(1);

  // A hidden page follows neither controller (a polled link logs an entry every few
  // milliseconds); it catches up when it is shown.
  serialSubscription_ = serial_->subscribe([this] {
    // The request goes through the throttle rather than calling refresh() directly, so a burst of
    // log entries is coalesced into fewer redraws.
    if (isVisible()) serialRefresh_.request();
  });
  // The session changes nothing in the log; only the controls follow it.
  sessionSubscription_ = session_->subscribe([this] {
    if (!isVisible()) return;
    commandPanel_->refresh();
    hexSendPanel_->refresh();
  });
  // Fills every panel before the first show.
  refresh();
}

SerialConsolePage::~SerialConsolePage() {
  // The controllers are shared and may outlive the page, so the subscriptions are cancelled first;
  // otherwise a later notification would call lambdas that capture a destroyed this.
  serialSubscription_.cancel();
  sessionSubscription_.cancel();
}

bool SerialConsolePage::sideBySide() const {
  return body_->direction() == QBoxLayout::LeftToRight;
}

void SerialConsolePage::refresh() {
  header_->setTitle(uiTr("serialConsole.title"));
  logPanel_->retranslate();
  // The logged count goes along with the entries so the panel can tell new entries from a full log
  // that merely holds equal ones.
  logPanel_->setEntries(serial_->logEntries(), serial_->loggedEntryCount());
  commandPanel_->refresh();
  hexSendPanel_->refresh();
}

void SerialConsolePage::showEvent(QShowEvent* event) {
  QWidget::showEvent(event);
  refresh();
}

void SerialConsolePage::resizeEvent(QResizeEvent* event) {
  QWidget::resizeEvent(event);
  // The log panel is sized from the top-level window's height, not from this page's height.
  logPanel_->setWindowHeight(window()->height());
}

void SerialConsolePage::changeEvent(QEvent* event) {
  if (event->type() == QEvent::LanguageChange) refresh();
  QWidget::changeEvent(event);
}

}  // namespace vantrel
