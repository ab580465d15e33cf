/*
 * Builds the top bar: title and status pills on the left, and a card on the right with the
 * connection pill, the connect button and the language menu. It subscribes to the serial
 * controller and the session view, but redraws only when a snapshot of the shown values differs
 * from the last one. The width decides whether the two halves sit side by side or stacked. The
 * connect button connects or disconnects according to the live state at press time, and the
 * connection pill opens a link health dialog.
 */
#include "features/shell/top_bar.h"

#include <QBoxLayout>
#include <QEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QVBoxLayout>

#include "features/serial_connection/serial_connection_controller.h"
#include "features/device_session/device_session_view.h"
#include "features/shell/language_menu.h"
#include "features/shell/link_health_view.h"
#include "features/shell/shell_labels.h"
#include "shared/ui/app_dialog.h"
#include "shared/ui/button_icon_label.h"
#include "shared/ui/elided_label.h"
#include "shared/ui/flow_layout.h"
#include "shared/ui/status_pill.h"
#include "shared/ui/theme.h"
#include "shared/ui/ui_text.h"

namespace vantrel {

namespace {
StatusPill* makePill(const char* name, AppIcon icon, QWidget* parent) {
  auto* pill = new StatusPill(QString(), icon, StatusPillTone::neutral, parent);
  pill->setObjectName(QString::fromLatin1(name));
  // Capping each pill keeps a long translated label from widening the bar.
  pill->setMaximumWidth(TopBar::kPillMaxWidth);
  return pill;
}
}  // namespace

TopBar::TopBar(std::shared_ptr<SerialConnectionController> serialController,
               std::shared_ptr<DeviceSessionView> session, Scheduler& scheduler,
               AppLocale currentLocale, std::vector<AppLocale> locales,
               std::function<void(const AppLocale&)> onLocaleChanged, QWidget* parent)
    : QWidget(parent),
      serialController_(std::move(serialController)),
      session_(std::move(session)),
      scheduler_(scheduler),
      row_(new QBoxLayout(QBoxLayout::LeftToRight, this)),
      title_(new ElidedLabel),
      runModePill_(makePill("run-mode-pill", AppIcon::tune, this)),
      noticePill_(makePill("notice-pill", AppIcon::info, this)),
      deviceErrorPill_(makePill("device-error-pill", AppIcon::error, this)),
      linkErrorPill_(makePill("link-error-pill", AppIcon::error, this)),
      linkErrorHint_(new QLabel(this)),
      actions_(new QFrame(this)),
      connectionPill_(makePill("connection-status-pill", AppIcon::usbOff, this)),
      connectButton_(new AppButton(ButtonKind::filled, AppIcon::usb, QString())),
      languageMenu_(new LanguageMenu(std::move(currentLocale), std::move(locales),
                                     std::move(onLocaleChanged))) {
  setObjectName(QStringLiteral("top-bar"));

  auto* identity = new QWidget(this);
  identity->setObjectName(QStringLiteral("top-bar-identity"));
  title_->setObjectName(QStringLiteral("top-bar-title"));
  QFont titleFont = theme::font(theme::TextRole::pageTitle);
  titleFont.setPixelSize(20);
  title_->setFont(titleFont);
  auto* pills = new QWidget(identity);
  // A flow layout lets the pills wrap onto further lines when the identity column is narrow.
  auto* pillFlow = new FlowLayout(pills, theme::kSpaceS, theme::kSpaceS);
  for (StatusPill* pill : {runModePill_, noticePill_, deviceErrorPill_, linkErrorPill_}) {
    pillFlow->addWidget(pill);
  }
  auto* identityColumn = new QVBoxLayout(identity);
  identityColumn->setContentsMargins(0, 0, 0, 0);
  identityColumn->setSpacing(theme::kSpaceS);
  identityColumn->addWidget(title_);
  identityColumn->addWidget(pills);
  // What the user can do about the link error, in full below the pills.
  linkErrorHint_->setObjectName(QStringLiteral("link-error-hint"));
  linkErrorHint_->setWordWrap(true);
  linkErrorHint_->setTextInteractionFlags(Qt::TextSelectableByMouse);
  linkErrorHint_->setFont(theme::font(theme::TextRole::label));
  linkErrorHint_->setProperty("role", QStringLiteral("error"));
  identityColumn->addWidget(linkErrorHint_);

  actions_->setObjectName(QStringLiteral("top-bar-actions"));
  actions_->setProperty("card", true);
  // Scoped by object name, so only the frame gets the radius and its child widgets keep their own
  // style.
  actions_->setStyleSheet(
      QStringLiteral("QFrame#top-bar-actions { border-radius: %1px; }").arg(theme::kCardRadius));
  connectButton_->setObjectName(QStringLiteral("connect-button"));
  connect(connectButton_, &QPushButton::clicked, this, &TopBar::handleConnectButton);
  connectionPill_->setClickable(true);
  connect(connectionPill_, &StatusPill::clicked, this, &TopBar::openLinkHealth);
  auto* actionsRow = new QHBoxLayout(actions_);
  actionsRow->setContentsMargins(theme::kSpaceM, theme::kSpaceS, theme::kSpaceM, theme::kSpaceS);
  actionsRow->setSpacing(theme::kSpaceM);
  actionsRow->addWidget(connectionPill_);
  actionsRow->addStretch(1);
  actionsRow->addWidget(connectButton_);
  actionsRow->addWidget(languageMenu_);

  row_->setContentsMargins(theme::kSpaceXl, theme::kSpaceL, theme::kSpaceXl, theme::kSpaceL);
  row_->setSpacing(theme::kSpaceL);
  row_->addWidget(identity, 1);
  row_->addWidget(actions_, 0);

  // Both notifications go through refreshIfChanged, which compares snapshots before redrawing.
  serialSubscription_ = serialController_->subscribe([this] { refreshIfChanged(); });
  sessionSubscription_ = session_->subscribe([this] { refreshIfChanged(); });
  // refresh sets shown_, so later notifications have something to compare against; arrange then
  // picks the first direction.
  refresh();
  arrange();
}

void TopBar::openLinkHealth() {
  auto* dialog = new AppDialog(uiTr("linkHealth.title"), QString(), this);
  dialog->setObjectName(QStringLiteral("link-health-dialog"));
  dialog->setContent(new LinkHealthView(
      [weakSession = std::weak_ptr<DeviceSessionView>(session_)] {
        const auto session = weakSession.lock();
        return session ? session->linkHealth() : LinkHealth{};
      },
      dialog));
  dialog->addAction(uiTr("linkHealth.close"), ButtonKind::filled, true);
  dialog->open();
}

void TopBar::setCurrentLocale(const AppLocale& locale) {
  languageMenu_->setCurrentLocale(locale);
  // refresh rereads every label after the menu has taken the new locale.
  refresh();
}

TopBar::Shown TopBar::currentlyShown() const {
  // The snapshot covers only what refresh reads from the two controllers, not translated text, so
  // a language change has to call refresh directly.
  return {runModeLabelKey(session_->deviceInfo()),
          noticeLabelKey(session_->notice()),
          session_->errorMessage(),
          session_->errorUserMessage(),
          serialController_->errorMessage(),
          serialController_->errorUserMessage(),
          serialController_->errorHint(),
          serialController_->state()};
}

void TopBar::refreshIfChanged() {
  // The serial controller notifies for every logged frame; most change nothing shown here.
  if (shown_ && *shown_ == currentlyShown()) return;
  refresh();
}

void TopBar::refresh() {
  // Counts only real redraws; notifications skipped by refreshIfChanged don't count.
  ++refreshCount_;
  shown_ = currentlyShown();
  title_->setText(uiTr("app.title"));

  const std::optional<DeviceInfo>& deviceInfo = session_->deviceInfo();
  // Labels come from the snapshot, while runModeTone reads the session's device info afresh.
  runModePill_->setLabel(uiTr(shown_->runModeKey));
  runModePill_->setTone(runModeTone(deviceInfo));
  noticePill_->setLabel(uiTr(shown_->noticeKey));

  // A device error shows its translated message or the generic device error, never the raw text.
  deviceErrorPill_->setVisible(shown_->deviceError.has_value());
  if (shown_->deviceError) {
    const std::string generic = currentLocalization().tr("error.device");
    // uiMessage takes the user-facing message with a fallback, here the translated generic device
    // error.
    deviceErrorPill_->setLabel(uiMessage(shown_->deviceErrorMessage, generic));
    deviceErrorPill_->setTone(StatusPillTone::error);
  }
  linkErrorPill_->setVisible(shown_->linkError.has_value());
  if (shown_->linkError) {
    // Unlike the device error, a link error falls back to its own raw text.
    linkErrorPill_->setLabel(uiMessage(shown_->linkErrorMessage, *shown_->linkError));
    linkErrorPill_->setTone(StatusPillTone::error);
  }
  // The hint shows only with both a link error and a hint; a hint without an error stays hidden,
  // though its text is still updated.
  linkErrorHint_->setVisible(shown_->linkError.has_value() && shown_->linkErrorHint.has_value());
  if (shown_->linkErrorHint) linkErrorHint_->setText(uiMessage(shown_->linkErrorHint, ""));

  const SerialConnectionState state = shown_->state;
  connectionPill_->setLabel(uiTr(connectionStatusLabelKey(state)));
  connectionPill_->setAccessibleDescription(uiTr("linkHealth.open"));
  connectionPill_->setIcon(connectionIcon(state));
  connectionPill_->setTone(connectionStatusTone(state));
  const bool connected = state == SerialConnectionState::connected;
  connectButton_->setCaption(
      connected ? AppIcon::usbOff : AppIcon::usb,
      uiTr(connected ? "connection.disconnectButton" : "connection.connectButton"));
  // Disabled only while connecting, so a press cannot start a second attempt; in the failed and
  // disconnected states it offers to connect.
  connectButton_->setEnabled(state != SerialConnectionState::connecting);
}

bool TopBar::isSingleRow() const {
  return row_->direction() == QBoxLayout::LeftToRight;
}

void TopBar::changeEvent(QEvent* event) {
  if (event->type() == QEvent::LanguageChange) refresh();
  QWidget::changeEvent(event);
}

void TopBar::resizeEvent(QResizeEvent* event) {
  // The base handler runs first, then arrange reads the new width().
  QWidget::resizeEvent(event);
  arrange();
}

void TopBar::arrange() {
  // At kSingleRowMinWidth or wider the halves share one row; one pixel less stacks the identity
  // above the actions.
  const bool singleRow = width() >= kSingleRowMinWidth;
  row_->setDirection(singleRow ? QBoxLayout::LeftToRight : QBoxLayout::TopToBottom);
}

void TopBar::handleConnectButton() {
  // The state at the moment of the press decides between the two.
  if (serialController_->state() == SerialConnectionState::connected) {
    scheduler_.spawn(serialController_->disconnect(), "while disconnecting");
  } else {
    scheduler_.spawn(serialController_->connect(), "while connecting");
  }
}

}  // namespace vantrel
