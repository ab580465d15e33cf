/*
 * Shows the session's device identity in two pair cards, along with refresh, restart and firmware
 * buttons. The constructor builds the widgets inside the scrolling column, wires the buttons and
 * subscribes to the session. Each notification goes through refreshIfChanged, which redraws only
 * when the connected, loading or ready flags or the device info differ from the snapshot taken at
 * the last redraw. A restart opens a system action on the session, then runs a coroutine that
 * waits for the confirmation dialog and either confirms or closes that action.
 */
#include "features/overview/overview_page.h"

#include <QBoxLayout>
#include <QEvent>

#include "features/device_session/device_session_view.h"
#include "features/overview/device_info_pair_card.h"
#include "features/overview/runtime_format.h"
#include "shared/async/ignoring_failure.h"
#include "shared/async/scheduler.h"
#include "shared/ui/app_dialog.h"
#include "shared/ui/button_icon_label.h"
#include "shared/ui/dialog_answer.h"
#include "shared/ui/page_column.h"
#include "shared/ui/page_header.h"
#include "shared/ui/section_card.h"
#include "shared/ui/theme.h"
#include "shared/ui/ui_text.h"

namespace vantrel {

namespace {
// Placeholder for every value that the device info does not provide.
const QString kNoValue = QStringLiteral("--");

// Lays the two pair cards side by side from the given width on, one under the other below it.
class PairRow : public QWidget {
 public:
  // The layout is passed in so the page can keep it as pairRow_, and setLayout makes this widget
  // its owner.
  explicit PairRow(QBoxLayout* layout) { setLayout(layout); }

 protected:
  // The direction is recomputed on every resize. With the threshold at 700, a width of 699 stacks
  // the cards and a width of 700 puts them side by side.
  void resizeEvent(QResizeEvent* event) override {
    QWidget::resizeEvent(event);
    // The layout is always the QBoxLayout handed to the constructor, which is what the downcast
    // relies on.
    auto* row = static_cast<QBoxLayout*>(layout());
    row->setDirection(width() >= OverviewPage::kSideBySideMinWidth ? QBoxLayout::LeftToRight
                                                                   : QBoxLayout::TopToBottom);
  }
};
}  // namespace

// The buttons are created with empty labels because refresh sets all of their texts. pairRow_
// starts without a parent until PairRow adopts it.
OverviewPage::OverviewPage(std::shared_ptr<DeviceSessionView> session, Scheduler& scheduler,
                           std::function<void()> onOpenFirmware, QWidget* parent)
    : QWidget(parent),
      session_(std::move(session)),
      scheduler_(scheduler),
      onOpenFirmware_(std::move(onOpenFirmware)),
      refreshButton_(new AppButton(ButtonKind::tonal, AppIcon::refresh, QString())),
      pairRow_(new QBoxLayout(QBoxLayout::TopToBottom)),
      restartButton_(new AppButton(ButtonKind::tonal, AppIcon::restart, QString())),
      firmwareButton_(new AppButton(ButtonKind::tonal, AppIcon::systemUpdate, QString())) {
  setObjectName(QStringLiteral("overview-page"));
  refreshButton_->setObjectName(QStringLiteral("overview-refresh-button"));
  restartButton_->setObjectName(QStringLiteral("overview-restart-button"));
  firmwareButton_->setObjectName(QStringLiteral("overview-firmware-button"));

  // Built from the page down: a widget moved into a new parent is styled again, with all that
  // it holds.
  QVBoxLayout* column = addScrollingPageColumn(*this, theme::kSpaceXl - 4);
  QWidget* content = column->parentWidget();
  header_ = new PageHeader(QString(), QString(), refreshButton_, content);
  pairRow_->setContentsMargins(0, 0, 0, 0);
  pairRow_->setSpacing(theme::kSpaceM);
  // PairRow adopts pairRow_, so the two cards created with `pairs` as their parent sit in that
  // layout once they are added.
  auto* pairs = new PairRow(pairRow_);
  infoCard_ = new SectionCard(QString(), QString(), pairs, content);
  versionCard_ = new DeviceInfoPairCard(AppIcon::memory, pairs);
  boardCard_ = new DeviceInfoPairCard(AppIcon::developerBoard, pairs);
  versionCard_->setObjectName(QStringLiteral("overview-version-card"));
  boardCard_->setObjectName(QStringLiteral("overview-shape-runtime-card"));
  // Both cards get a stretch of 1, so they split the row evenly in either direction.
  pairRow_->addWidget(versionCard_, 1);
  pairRow_->addWidget(boardCard_, 1);

  auto* actions = new QWidget(content);
  auto* actionsRow = new QHBoxLayout(actions);
  actionsRow->setContentsMargins(0, 0, 0, 0);
  actionsRow->setSpacing(theme::kSpaceM);
  actionsRow->addWidget(restartButton_);
  actionsRow->addWidget(firmwareButton_);
  // The trailing stretch keeps the two action buttons packed to the left.
  actionsRow->addStretch(1);
  actionsCard_ = new SectionCard(QString(), QString(), actions, content);

  column->addWidget(header_);
  column->addWidget(infoCard_);
  column->addWidget(actionsCard_);
  // The closing stretch must stay last, because appendCard inserts new cards just before it.
  column->addStretch(1);
  column_ = column;

  // refresh disables this button while disconnected or loading, so a click cannot start a second
  // read while one is already running.
  connect(refreshButton_, &QPushButton::clicked, this, [this] {
    // A failure stays in the session's error fields, which the top bar shows.
    scheduler_.spawn(ignoringFailure(session_->queryDeviceInfo()), "while reading the device");
  });
  connect(restartButton_, &QPushButton::clicked, this, &OverviewPage::confirmRestart);
  connect(firmwareButton_, &QPushButton::clicked, this, [this] {
    // An empty callback leaves the button without effect instead of throwing
    // std::bad_function_call.
    if (onOpenFirmware_) onOpenFirmware_();
  });
  // The first draw does not wait for a notification: the refresh call below draws the page and
  // stores the snapshot that later notifications are compared against.
  subscription_ = session_->subscribe([this] { refreshIfChanged(); });
  refresh();
}

// Picks one of three texts in this order. With no link and no cached info it shows the connect
// hint. Otherwise, while loading or before the info is ready, it shows the waiting hint. Only then
// does it show the field's own description. A board that is disconnected but still has cached info
// therefore keeps its own descriptions.
QString OverviewPage::descriptionFor(const char* ownKey) const {
  if (!session_->isConnected() && !session_->deviceInfo()) {
    return uiTr("overview.description.connectToRead");
  }
  if (session_->isLoadingDeviceInfo() || !session_->deviceInfoReady()) {
    return uiTr("overview.description.waiting");
  }
  return uiTr(ownKey);
}

// The snapshot includes the whole DeviceInfo, so any change in the info counts as a change for
// refreshIfChanged.
OverviewPage::Shown OverviewPage::currentlyShown() const {
  return {session_->isConnected(), session_->isLoadingDeviceInfo(), session_->deviceInfoReady(),
          session_->deviceInfo()};
}

void OverviewPage::refreshIfChanged() {
  // Before the first refresh shown_ is empty, so the first call always redraws; after that, an
  // equal snapshot skips the redraw and leaves refreshCount unchanged.
  if (shown_ && *shown_ == currentlyShown()) return;
  refresh();
}

void OverviewPage::refresh() {
  ++refreshCount_;
  // The snapshot is taken before drawing, so the next comparison is made against the state this
  // pass reads.
  shown_ = currentlyShown();
  // Every text is looked up through uiTr on each pass, which is how a LanguageChange event in
  // changeEvent retranslates the whole page.
  header_->setTitle(uiTr("overview.title"));
  header_->setSubtitle(uiTr("overview.subtitle"));
  const bool loading = session_->isLoadingDeviceInfo();
  refreshButton_->setLabel(uiTr("overview.refresh"));
  refreshButton_->caption()->setBusy(loading);
  refreshButton_->setEnabled(session_->isConnected() && !loading);

  const std::optional<DeviceInfo>& info = session_->deviceInfo();
  QString software = kNoValue;
  QString hardware = kNoValue;
  QString board = kNoValue;
  QString runtime = kNoValue;
  // Without device info every value stays "--". With info, the software value still stays "--"
  // when the info holds no software version.
  if (info) {
    if (info->softwareVersion()) software = toQString(*info->softwareVersion());
    // A raw hardware byte of 0xFF shows the unprogrammed text instead of a formatted version.
    hardware = info->hardwareVersionRaw() == 0xFF ? uiTr("overview.hardwareVersion.unprogrammed")
                                                  : toQString(info->hardwareVersion());
    // Any board type other than straight is shown as curved. The labels reuse the calibration
    // wizard's keys.
    board = uiTr(info->boardType() == DeviceBoardType::straight
                     ? "calibration.wizard.boardType.straight"
                     : "calibration.wizard.boardType.curved");
    runtime = toQString(formatRuntimeSeconds(currentLocalization(), info->runtimeSeconds()));
  }
  infoCard_->setTitle(uiTr("overview.deviceInfo.title"));
  infoCard_->setSubtitle(uiTr("overview.deviceInfo.subtitle"));
  versionCard_->setFields({uiTr("overview.softwareVersion.title"), software,
                           descriptionFor("overview.softwareVersion.description")},
                          {uiTr("overview.hardwareVersion.title"), hardware,
                           descriptionFor("overview.hardwareVersion.description")});
  boardCard_->setFields(
      {uiTr("overview.boardType.title"), board, descriptionFor("overview.boardType.description")},
      {uiTr("overview.runtime.title"), runtime, descriptionFor("overview.runtime.description")});

  actionsCard_->setTitle(uiTr("overview.deviceActions.title"));
  actionsCard_->setSubtitle(uiTr("overview.deviceActions.subtitle"));
  restartButton_->setLabel(uiTr("overview.deviceActions.restart"));
  // Only the restart button depends on the link. The firmware button is never disabled here, so
  // the upgrade page can be reached while disconnected.
  restartButton_->setEnabled(session_->isConnected());
  firmwareButton_->setLabel(uiTr("overview.deviceActions.firmware"));
}

// Searches all descendants by object name and returns null when no such dialog exists.
QDialog* OverviewPage::restartDialog() const {
  return findChild<QDialog*>(QStringLiteral("overview-restart-dialog"));
}

namespace {
// The answer decides: true restarts the board; false, or a dialog destroyed unanswered (the page
// went away), drops the waiting action.
Task<void> finishRestart(AppDialog* dialog, Scheduler* scheduler,
                         std::weak_ptr<DeviceSessionView> weakSession) {
  // The task suspends here until the dialog gives an answer. The session is only locked after the
  // wait, so a session that went away in the meantime ends the task without any further calls.
  const bool confirmed = co_await dialogAnswer(dialog, scheduler);
  const auto session = weakSession.lock();
  if (!session) co_return;
  if (confirmed) {
    // A refused or unanswered restart is not shown here.
    co_await ignoringFailure(session->confirmSystemAction());
  } else {
    // Closes the system action that confirmRestart opened, so the session does not keep a restart
    // waiting after a cancel.
    session->closeSystemAction();
  }
}
}  // namespace

void OverviewPage::confirmRestart() {
  // The action is opened before the dialog is shown; finishRestart later either confirms or closes
  // it.
  session_->openSystemAction(DeviceSystemAction::restart);
  // The dialog is a child of the page, which is what lets restartDialog find it by name.
  auto* dialog = new AppDialog(uiTr("overview.restartDialog.title"),
                               uiTr("overview.restartDialog.content"), this);
  dialog->setObjectName(QStringLiteral("overview-restart-dialog"));
  // The boolean values are the answers each button yields, and finishRestart reads them through
  // dialogAnswer.
  dialog->addAction(uiTr("overview.restartDialog.cancel"), ButtonKind::text, false);
  dialog->addAction(uiTr("overview.restartDialog.confirm"), ButtonKind::filled, true);
  // session_ converts to the weak_ptr parameter, so the waiting task does not keep the session
  // alive.
  scheduler_.spawn(finishRestart(dialog, &scheduler_, session_), "while restarting");
}

// With the header, the info card, the actions card and the stretch, count() is 4, so the first
// appended card goes to index 3, just before the stretch, and later cards follow it.
void OverviewPage::appendCard(QWidget* card) {
  // Above the closing stretch.
  column_->insertWidget(column_->count() - 1, card);
}

void OverviewPage::changeEvent(QEvent* event) {
  // The page redraws before passing the event on, so every uiTr text is looked up again in the new
  // language.
  if (event->type() == QEvent::LanguageChange) refresh();
  QWidget::changeEvent(event);
}

}  // namespace vantrel
