/*
 * Tests for the application shell: rail navigation and its bootloader lock, the QC entry unlocked
 * by logo taps, the top bar's connection, error and status pills, the link health panel, the width
 * at which the top bar uses one row, and the language menu. AppShellTest drives the shell with a
 * fake transport factory and a fake device session, with the serial and session controllers taken
 * from a DeviceLink. AppShellOnBoardTest runs the real controllers over a simulated board and
 * checks the reminders the shell shows when a board connects. Time moves only through the
 * VirtualScheduler, and deferred widget deletions happen only in testing::flushDeletes.
 */
#include <gtest/gtest.h>

#include <QLabel>
#include <QLayout>
#include <QMenu>
#include <QPointer>
#include <QTest>
#include <memory>

#include "features/calibration_keeping/upgrade_calibration_guard.h"
#include "features/device_session/device_link.h"
#include "features/device_session/device_session_controller.h"
#include "features/firmware_page/firmware_upgrade_page.h"
#include "features/overview/overview_page.h"
#include "features/serial_connection/port_access_hint.h"
#include "features/serial_connection/serial_connection_controller.h"
#include "features/shell/app_shell.h"
#include "features/shell/link_health_view.h"
#include "features/shell/navigation_rail.h"
#include "features/shell/shell_destinations.h"
#include "features/shell/top_bar.h"
#include "shared/async/virtual_scheduler.h"
#include "shared/errors.h"
#include "shared/ui/app_dialog.h"
#include "shared/ui/button_icon_label.h"
#include "shared/ui/page_header.h"
#include "shared/ui/status_pill.h"
#include "support/fake_serial_transport.h"
#include "support/simulated_board_link.h"
#include "ui/firmware_page/scripted_firmware_platform.h"
#include "ui_test_support.h"

namespace vantrel {
namespace {

using testing::FakeDeviceSession;
using testing::FakeSerialTransport;
using testing::FakeSerialTransportFactory;

class AppShellTest : public ::testing::Test {
 protected:
  // The fake session is given as the shell's session, while the serial and session controllers
  // come from the link. Each language choice made in the shell is recorded in `chosen`.
  void SetUp() override {
    testing::useLocale(AppLocale::en());
    shell = std::make_unique<AppShell>(
        AppShellConfig{serial,
                       session,
                       sessionController,
                       &scheduler,
                       AppLocale::en(),
                       {AppLocale::values().begin(), AppLocale::values().end()},
                       [this](const AppLocale& locale) { chosen.push_back(locale.code()); },
                       testing::scriptedPlatform(picker, document)});
    shell->resize(1280, 720);
    shell->show();
  }
  // The shell goes first and its deferred deletions are flushed, so no widget of it remains when
  // the link is disposed.
  void TearDown() override {
    shell.reset();
    testing::flushDeletes();
    link.dispose();
  }

  // The title of the page shown now.
  QString pageTitle() const {
    // Pages replaced by a navigation are deleted later; flushing first makes the page found here
    // the one now shown. Returns "" for a page without a PageHeader.
    testing::flushDeletes();
    auto* header = shell->currentPage()->findChild<PageHeader*>();
    return header ? header->titleLabel()->text() : QString();
  }
  // Positions follow the rail order; these tests use 0 for the overview, 1 for the serial console,
  // 3 for calibration, 5 for the about page and 6 for downloads.
  RailEntry* entry(int position) const { return shell->rail()->entries().at(position); }
  template <typename T>
  T* topBarChild(const char* name) const {
    return shell->topBar()->findChild<T*>(QString::fromLatin1(name));
  }

  // Declared first because the factory and the link take it, and members are built in declaration
  // order.
  VirtualScheduler scheduler;
  std::shared_ptr<FakeSerialTransportFactory> factory =
      std::make_shared<FakeSerialTransportFactory>(scheduler);
  // The shell's link; its idle session controller serves the pages that take the controller.
  DeviceLink link{factory, scheduler, [] { return WallClockTime{}; },
                  [] { return std::int64_t{0}; }};
  // A reference to the link's own pointer, so it is valid only because the link is declared above
  // it.
  const std::shared_ptr<SerialConnectionController>& serial = link.serial();
  // A fake kept apart from link.session(); tests change the device state the shell shows through
  // identify and setError on it.
  std::shared_ptr<FakeDeviceSession> session = std::make_shared<FakeDeviceSession>();
  const std::shared_ptr<DeviceSessionController>& sessionController = link.session();
  std::shared_ptr<testing::ScriptedFilePicker> picker =
      std::make_shared<testing::ScriptedFilePicker>();
  testing::ScriptedDocument document;
  std::unique_ptr<AppShell> shell;
  std::vector<std::string> chosen;
};

// The rail starts with seven entries: the QC entry appears only after it is unlocked.
TEST_F(AppShellTest, StartsOnTheOverviewWithSevenEntries) {
  EXPECT_EQ(shell->selectedDestination(), 0);
  EXPECT_EQ(shell->rail()->entries().size(), 7u);
  EXPECT_NE(qobject_cast<OverviewPage*>(shell->currentPage()), nullptr);
  EXPECT_EQ(entry(1)->textLabel()->text(), testing::text("nav.serial"));
}

// Each destination's normal icon is the same glyph as its selected icon, drawn outlined rather
// than filled, and the two render differently. After selecting position 2, only entry 2 shows its
// selected icon.
TEST_F(AppShellTest, TheSelectedEntryShowsItsFilledIconAndTheOthersTheirOutlinedOnes) {
  for (const ShellDestination& d : shellDestinations()) {
    SCOPED_TRACE(std::string(d.labelKey));
    EXPECT_EQ(d.icon, (StyledIcon{d.selectedIcon.glyph, IconStyle::outlined}));
    EXPECT_EQ(d.selectedIcon.style, IconStyle::filled);
    const QColor ink = theme::colors().onSurface;
    EXPECT_NE(renderStyledIcon(d.icon, ink, 24, 1).toImage(),
              renderStyledIcon(d.selectedIcon, ink, 24, 1).toImage());
  }
  shell->selectRailPosition(2);
  for (int position = 0; position < 7; ++position) {
    const ShellDestination& d = shellDestinations().at(static_cast<std::size_t>(position));
    EXPECT_EQ(entry(position)->shownIcon(), position == 2 ? d.selectedIcon : d.icon) << position;
  }
}

TEST_F(AppShellTest, TheEntriesStandNearTheTopOfTheRailsFreeHeight) {
  // The tall window gives enough free height for the 6 % offset to be measured within the 1-pixel
  // tolerance.
  shell->resize(1280, 1400);
  QCoreApplication::processEvents();
  QWidget* list = entry(0)->parentWidget();
  list->layout()->activate();
  // QRect::bottom() is top + height − 1, hence the + 1.
  const int entriesHeight = entry(6)->geometry().bottom() + 1 - entry(0)->geometry().top();
  const int freeHeight = list->height() - entriesHeight;
  ASSERT_GT(freeHeight, 200);
  // Alignment -0.88: 6 % of the free height above the entries, 94 % below.
  EXPECT_NEAR(entry(0)->geometry().top(), 0.06 * freeHeight, 1.0);
}

TEST_F(AppShellTest, OnlyTheSelectedDestinationsPageExists) {
  // A QPointer becomes null once the page it points to is deleted, which happens only at the flush
  // below.
  QPointer<QWidget> overview = shell->currentPage();
  shell->selectRailPosition(1);
  testing::flushDeletes();
  EXPECT_TRUE(overview.isNull());
  EXPECT_EQ(pageTitle(), testing::text("serialConsole.title"));
  EXPECT_EQ(shell->findChildren<OverviewPage*>().size(), 0);
}

// A board in the bootloader moves the shell to destination 0 with the firmware upgrade page, even
// though the serial console was selected. Positions 1 to 5 are locked and ignore clicks, while 0
// and 6 stay usable.
TEST_F(AppShellTest, BootloaderModeLocksTheRailToOverviewAndDownload) {
  shell->selectRailPosition(1);
  session->identify(testing::bootloaderBoard());

  EXPECT_EQ(shell->selectedDestination(), 0);
  EXPECT_TRUE(shell->showFirmwareUpgrade());
  EXPECT_EQ(pageTitle(), testing::text("firmware.title"));
  for (int position : {1, 2, 3, 4, 5}) {
    SCOPED_TRACE(position);
    EXPECT_TRUE(entry(position)->isLocked());
    EXPECT_EQ(entry(position)->iconLabel()->toolTip(),
              testing::text("bootloaderLock.navigationDisabled"));
    EXPECT_EQ(entry(position)->textLabel()->palette().color(QPalette::WindowText),
              theme::colors().disabled);
    entry(position)->click();
    EXPECT_EQ(shell->selectedDestination(), 0);
  }
  EXPECT_FALSE(entry(0)->isLocked());
  EXPECT_FALSE(entry(6)->isLocked());
  EXPECT_EQ(entry(6)->iconLabel()->toolTip(), testing::text("nav.download"));

  // The overview entry still leads to the firmware upgrade page.
  entry(0)->click();
  EXPECT_TRUE(shell->showFirmwareUpgrade());
  EXPECT_EQ(pageTitle(), testing::text("firmware.title"));

  entry(6)->click();
  EXPECT_EQ(shell->selectedDestination(), 6);
}

// Leaving the bootloader unlocks the rail and turns the entry text from the disabled colour back
// to onSurfaceVariant, but the firmware page stays until the user selects an entry.
TEST_F(AppShellTest, FirmwarePageStaysAfterLeavingTheBootloaderUntilTheNextSelection) {
  session->identify(testing::bootloaderBoard());
  session->identify(testing::normalBoard());
  EXPECT_TRUE(shell->showFirmwareUpgrade());
  EXPECT_EQ(pageTitle(), testing::text("firmware.title"));
  EXPECT_FALSE(entry(1)->isLocked());
  EXPECT_EQ(entry(1)->textLabel()->palette().color(QPalette::WindowText),
            theme::colors().onSurfaceVariant);

  entry(0)->click();
  EXPECT_FALSE(shell->showFirmwareUpgrade());
  EXPECT_EQ(pageTitle(), testing::text("overview.title"));
}

TEST_F(AppShellTest, TheOverviewsFirmwareButtonOpensTheFirmwarePage) {
  shell->currentPage()->findChild<QPushButton*>("overview-firmware-button")->click();
  EXPECT_TRUE(shell->showFirmwareUpgrade());
  EXPECT_EQ(pageTitle(), testing::text("firmware.title"));
}

// The about page is at rail position 5. Nine logo taps leave the QC entry hidden; the tenth adds
// it as the eighth entry, at index 7, and the selection stays on the about page.
TEST_F(AppShellTest, TenthLogoTapListsTheQcEntryLast) {
  shell->selectRailPosition(5);
  testing::flushDeletes();
  auto* logo = shell->currentPage()->findChild<QPushButton*>("about-logo");
  ASSERT_NE(logo, nullptr);
  for (int tap = 1; tap <= 9; ++tap)
    logo->click();
  EXPECT_FALSE(shell->qcUnlocked());
  EXPECT_EQ(shell->rail()->entries().size(), 7u);

  logo->click();
  testing::flushDeletes();
  EXPECT_TRUE(shell->qcUnlocked());
  ASSERT_EQ(shell->rail()->entries().size(), 8u);
  EXPECT_EQ(entry(7)->objectName(), QStringLiteral("nav-qcInfo"));
  EXPECT_EQ(shell->selectedDestination(), 5);
  EXPECT_TRUE(entry(5)->isSelectedEntry());

  // Further taps after the unlock must not add a second QC entry.
  for (int tap = 0; tap < 5; ++tap)
    shell->handleQcLogoTap();
  testing::flushDeletes();
  EXPECT_EQ(shell->rail()->entries().size(), 8u);
  entry(7)->click();
  EXPECT_EQ(shell->selectedDestination(), 7);
  EXPECT_EQ(pageTitle(), testing::text("qcInfo.title"));
}

// Clicking connect opens the factory's port picker, and the button stays disabled until the
// connection ends. Picking a transport and running the scheduler completes the connection; a
// second click disconnects and closes the transport exactly once.
TEST_F(AppShellTest, ConnectButtonIsDisabledWhileConnecting) {
  auto* button = topBarChild<AppButton>("connect-button");
  auto* pill = topBarChild<StatusPill>("connection-status-pill");
  EXPECT_EQ(button->caption()->label(), testing::text("connection.connectButton"));
  EXPECT_EQ(pill->tone(), StatusPillTone::neutral);

  button->click();
  EXPECT_TRUE(factory->isPickerOpen());
  EXPECT_FALSE(button->isEnabled());
  EXPECT_EQ(pill->label(), testing::text("connection.connecting"));

  auto transport = std::make_shared<FakeSerialTransport>(scheduler);
  transport->answerPings();
  factory->pick(transport);
  scheduler.runUntilIdle();
  EXPECT_EQ(serial->state(), SerialConnectionState::connected);
  EXPECT_TRUE(button->isEnabled());
  EXPECT_EQ(button->caption()->label(), testing::text("connection.disconnectButton"));
  EXPECT_EQ(pill->tone(), StatusPillTone::success);
  EXPECT_EQ(pill->icon(), AppIcon::usb);

  button->click();
  scheduler.runUntilIdle();
  EXPECT_EQ(serial->state(), SerialConnectionState::disconnected);
  EXPECT_EQ(transport->closeCount(), 1);
}

TEST_F(AppShellTest, TopBarRedrawsWhenWhatItShowsChangesAndOnlyThen) {
  // A transport queued in advance is used on the click, with no picker to answer.
  auto transport = std::make_shared<FakeSerialTransport>(scheduler);
  transport->answerPings();
  factory->queueTransport(transport);
  topBarChild<AppButton>("connect-button")->click();
  scheduler.runUntilIdle();
  ASSERT_EQ(serial->state(), SerialConnectionState::connected);

  // Every logged frame notifies; none of them changes the bar.
  const int redraws = shell->topBar()->refreshCount();
  const std::uint64_t logged = serial->loggedEntryCount();
  for (int frame = 0; frame < 5; ++frame)
    transport->receive(Bytes{0x55, 0xAA});
  EXPECT_EQ(serial->loggedEntryCount(), logged + 5);
  EXPECT_EQ(shell->topBar()->refreshCount(), redraws);

  // The first argument is the device's raw error text; the second is the message key that is
  // shown.
  session->setError("设备响应超时", UserMessage("errors.device.responseTimeout"));
  EXPECT_EQ(shell->topBar()->refreshCount(), redraws + 1);
  EXPECT_TRUE(topBarChild<StatusPill>("device-error-pill")->isVisible());

  topBarChild<AppButton>("connect-button")->click();
  scheduler.runUntilIdle();
  EXPECT_EQ(topBarChild<StatusPill>("connection-status-pill")->tone(), StatusPillTone::neutral);
  EXPECT_EQ(topBarChild<AppButton>("connect-button")->caption()->label(),
            testing::text("connection.connectButton"));
}

// The StateError's own text is shown verbatim in the link error pill; no access hint is shown for
// this kind of error.
TEST_F(AppShellTest, FailedConnectionShowsTheErrorToneAndTheLinksOwnText) {
  auto transport = std::make_shared<FakeSerialTransport>(scheduler);
  transport->failConnectWith(std::make_exception_ptr(StateError("无法打开串口 COM9")));
  factory->queueTransport(transport);
  topBarChild<AppButton>("connect-button")->click();
  scheduler.runUntilIdle();

  ASSERT_EQ(serial->state(), SerialConnectionState::failed);
  auto* pill = topBarChild<StatusPill>("connection-status-pill");
  EXPECT_EQ(pill->tone(), StatusPillTone::error);
  EXPECT_EQ(pill->label(), testing::text("connection.failed"));
  EXPECT_EQ(topBarChild<AppButton>("connect-button")->caption()->label(),
            testing::text("connection.connectButton"));
  auto* linkError = topBarChild<StatusPill>("link-error-pill");
  EXPECT_TRUE(linkError->isVisible());
  EXPECT_EQ(linkError->label(), QStringLiteral("无法打开串口 COM9"));
  EXPECT_EQ(linkError->tone(), StatusPillTone::error);
  EXPECT_FALSE(topBarChild<QLabel>("link-error-hint")->isVisible());
}

// A refused port shows its message with the path in the pill and an access hint below it. The
// hint's text follows each language change.
TEST_F(AppShellTest, ARefusedPortKeepsItsTextAndExplainsBelowItHowToGetAccess) {
  auto transport = std::make_shared<FakeSerialTransport>(scheduler);
  transport->failConnectWith(
      std::make_exception_ptr(PortAccessDeniedError("/nonexistent/ttyUSB0")));
  factory->queueTransport(transport);
  topBarChild<AppButton>("connect-button")->click();
  scheduler.runUntilIdle();

  EXPECT_EQ(topBarChild<StatusPill>("link-error-pill")->label(),
            QStringLiteral("无法打开串口 /nonexistent/ttyUSB0"));
  auto* hint = topBarChild<QLabel>("link-error-hint");
  EXPECT_TRUE(hint->isVisible());
  EXPECT_EQ(hint->text(), testing::text("errors.serial.accessHint.anyGroup"));
  for (const AppLocale& locale : {AppLocale::ja(), AppLocale::zhTW()}) {
    testing::useLocale(locale);
    shell->setCurrentLocale(locale);
    EXPECT_EQ(hint->text(), testing::text("errors.serial.accessHint.anyGroup"));
  }

  // The next attempt starts without it.
  factory->queueTransport(std::make_shared<FakeSerialTransport>(scheduler));
  topBarChild<AppButton>("connect-button")->click();
  EXPECT_FALSE(hint->isVisible());
}

// The pill shows the translation of the message key when there is one; a key without a
// translation, or no key, gives the generic device error. The raw text is never shown, and no
// error at all hides the pill.
TEST_F(AppShellTest, DeviceErrorShowsItsTranslationOrTheGenericDeviceError) {
  auto* pill = topBarChild<StatusPill>("device-error-pill");
  EXPECT_FALSE(pill->isVisible());

  session->setError("设备响应超时", UserMessage("errors.device.responseTimeout"));
  EXPECT_TRUE(pill->isVisible());
  EXPECT_EQ(pill->label(), testing::text("errors.device.responseTimeout"));

  session->setError("cmd=16 code=1", UserMessage("errors.device.notInTheCatalogue"));
  EXPECT_EQ(pill->label(), testing::text("error.device"));
  session->setError("cmd=16 code=1", std::nullopt);
  EXPECT_EQ(pill->label(), testing::text("error.device"));

  session->setError(std::nullopt, std::nullopt);
  EXPECT_FALSE(pill->isVisible());
}

// The run mode pill starts as unknown, then shows bootloader with a warning tone or normal with a
// neutral tone. The notice changes once device information arrives.
TEST_F(AppShellTest, RunModeAndNoticePillsFollowTheSession) {
  auto* runMode = topBarChild<StatusPill>("run-mode-pill");
  auto* notice = topBarChild<StatusPill>("notice-pill");
  EXPECT_EQ(runMode->label(), testing::text("runMode.unknown"));
  EXPECT_EQ(notice->label(), testing::text("notice.initial"));
  session->identify(testing::bootloaderBoard());
  EXPECT_EQ(runMode->label(), testing::text("runMode.bootloader"));
  EXPECT_EQ(runMode->tone(), StatusPillTone::warning);
  EXPECT_EQ(notice->label(), testing::text("notice.deviceInfoLoaded"));
  session->identify(testing::normalBoard());
  EXPECT_EQ(runMode->label(), testing::text("runMode.normal"));
  EXPECT_EQ(runMode->tone(), StatusPillTone::neutral);
}

// The figures are set directly on the fake session. 2040 µs is shown as "2.04 ms", and the poll
// rate as achieved over chosen with one decimal, "4.5 / 5.0".
TEST_F(AppShellTest, TheConnectionPillOpensTheLinkHealthPanelWhichReadsTheFiguresAgain) {
  session->linkHealthFigures.requestsSent = 7;
  session->linkHealthFigures.garbageBytes = 12;
  session->linkHealthFigures.roundTrips.add(std::chrono::microseconds(2040));
  session->linkHealthFigures.chosenPollRateHz = 5.0;
  session->linkHealthFigures.achievedPollRateHz = 4.5;
  auto* pill = topBarChild<StatusPill>("connection-status-pill");
  ASSERT_TRUE(pill->isClickable());
  QTest::mouseClick(pill, Qt::LeftButton);

  auto* dialog = shell->findChild<AppDialog*>(QStringLiteral("link-health-dialog"));
  ASSERT_NE(dialog, nullptr);
  EXPECT_EQ(dialog->titleLabel()->text(), testing::text("linkHealth.title"));
  auto* view = dialog->findChild<LinkHealthView*>();
  ASSERT_NE(view, nullptr);
  EXPECT_EQ(view->valueText("linkHealth.requestsSent"), "7");
  EXPECT_EQ(view->valueText("linkHealth.garbageBytes"), "12");
  EXPECT_EQ(view->valueText("linkHealth.roundTripLast"), "2.04 ms");
  EXPECT_EQ(view->valueText("linkHealth.pollRate"), "4.5 / 5.0 Hz");
  EXPECT_EQ(view->valueText("linkHealth.timeouts"), "0");

  // The session does not notify for its counts: the panel reads them on its own.
  session->linkHealthFigures.timeouts = 3;
  view->refresh();
  EXPECT_EQ(view->valueText("linkHealth.timeouts"), "3");
  // Closing deletes the dialog later, so it is gone only after the flush.
  testing::dialogButton(*dialog, "linkHealth.close")->click();
  testing::flushDeletes();
  EXPECT_EQ(shell->findChild<AppDialog*>(QStringLiteral("link-health-dialog")), nullptr);

  // The keyboard reaches it too.
  pill->setFocus();
  // Space on the focused pill opens the panel just as a mouse click does.
  QTest::keyClick(pill, Qt::Key_Space);
  EXPECT_NE(shell->findChild<AppDialog*>(QStringLiteral("link-health-dialog")), nullptr);
}

// 979 and 980 pixels bracket the switch point; 640 comes after 1400 to check that the layout also
// goes back to two rows. With two rows the identity part sits above the actions, both with the
// same width.
TEST_F(AppShellTest, TopBarSharesOneRowFrom980Pixels) {
  TopBar* bar = shell->topBar();
  auto* identity = bar->findChild<QWidget*>("top-bar-identity");
  auto* actions = bar->findChild<QWidget*>("top-bar-actions");
  const struct {
    int width;
    bool singleRow;
  } cases[] = {{979, false}, {980, true}, {1400, true}, {640, false}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.width);
    bar->resize(c.width, 200);
    bar->layout()->activate();
    EXPECT_EQ(bar->isSingleRow(), c.singleRow);
    if (c.singleRow) {
      EXPECT_LT(identity->geometry().right(), actions->geometry().left());
      EXPECT_EQ(identity->geometry().top(), actions->geometry().top());
    } else {
      EXPECT_LT(identity->geometry().bottom(), actions->geometry().top());
      EXPECT_EQ(identity->width(), actions->width());
    }
  }
}

// The menu's rows are built when it pops up, in the order simplified Chinese, traditional Chinese,
// English, Japanese, with English checked. The check mark label keeps the same width whether it is
// empty or not, so the rows' texts line up.
TEST_F(AppShellTest, LanguageMenuListsTheFourLocalesAndReportsTheChoice) {
  auto* menuButton = topBarChild<QPushButton>("language-menu-button");
  EXPECT_EQ(menuButton->toolTip(), testing::text("topBar.language"));
  QMenu* menu = menuButton->menu();
  ASSERT_NE(menu, nullptr);
  // The rows are made when the menu opens, not with the shell.
  EXPECT_TRUE(menu->actions().isEmpty());
  menu->popup(menuButton->mapToGlobal(QPoint(0, menuButton->height())));
  const QList<QAction*> actions = menu->actions();
  ASSERT_EQ(actions.size(), 4);
  const QStringList labels{"简体字", "繁體字", "English", "日本語"};
  for (int i = 0; i < 4; ++i) {
    EXPECT_EQ(actions[i]->text(), labels[i]);
    EXPECT_EQ(actions[i]->isChecked(), i == 2);
  }
  auto* current = menu->findChild<QWidget*>("language-option-en");
  auto* other = menu->findChild<QWidget*>("language-option-ja");
  EXPECT_FALSE(current->findChild<QLabel*>("language-check")->text().isEmpty());
  EXPECT_TRUE(other->findChild<QLabel*>("language-check")->text().isEmpty());
  EXPECT_EQ(current->findChild<QLabel*>("language-check")->width(),
            other->findChild<QLabel*>("language-check")->width());

  qobject_cast<QPushButton*>(other)->click();
  // Clicking the row of the language already in use is still reported.
  qobject_cast<QPushButton*>(current)->click();
  EXPECT_EQ(chosen, (std::vector<std::string>{"ja", "en"}));
}

// The shell over the real controllers and the simulated board: what it owns, and the checks it
// runs when a board connects.
class AppShellOnBoardTest : public ::testing::Test {
 protected:
  // Called by each test rather than from SetUp, because each needs its own board settings and
  // compatibility document; a null document means it cannot be fetched. With connectFirst the
  // board is connected before the shell exists. Running the scheduler at the end lets the shell's
  // startup work finish.
  void start(sim::BoardSettings settings, std::optional<std::string> compatibilityDocument,
             bool connectFirst = false) {
    testing::useLocale(AppLocale::en());
    link = std::make_unique<testing::SimulatedBoardLink>(scheduler, std::move(settings));
    document.body = std::move(compatibilityDocument);
    if (connectFirst) link->connect();
    shell = std::make_unique<AppShell>(
        AppShellConfig{link->serial,
                       link->view,
                       link->session,
                       &scheduler,
                       AppLocale::en(),
                       {AppLocale::values().begin(), AppLocale::values().end()},
                       [](const AppLocale&) {},
                       testing::scriptedPlatform(picker, document)});
    shell->resize(1280, 720);
    shell->show();
    scheduler.runUntilIdle();
  }
  // The shell goes before the link, so it is gone before the controllers it uses. Calling this
  // again after both are reset does nothing more.
  void TearDown() override {
    shell.reset();
    testing::flushDeletes();
    link.reset();
  }

  // Connects and gives the board a second to answer the checks.
  void connectAndSettle() {
    link->connect();
    settle();
  }
  // One virtual second, enough for the board to answer and for the shell to show any reminder,
  // then the deferred deletions.
  void settle() {
    scheduler.advanceBy(std::chrono::seconds(1));
    testing::flushDeletes();
  }
  // The open reminder's object name, or "" when none is open.
  QString openReminder() const {
    testing::flushDeletes();
    const auto dialogs = shell->findChildren<AppDialog*>();
    return dialogs.isEmpty() ? QString() : dialogs.front()->objectName();
  }
  int reminderCount() const {
    testing::flushDeletes();
    return static_cast<int>(shell->findChildren<AppDialog*>().size());
  }
  // Clicks the reminder button with the given caption key, then runs the scheduler and flushes, so
  // both the answer's effects and the dialog's deletion are complete when this returns.
  void answerReminder(const char* captionKey) {
    AppDialog* dialog = shell->reminderDialog();
    ASSERT_NE(dialog, nullptr);
    AppButton* button = testing::dialogButton(*dialog, captionKey);
    ASSERT_NE(button, nullptr) << "no button " << captionKey;
    button->click();
    scheduler.runUntilIdle();
    testing::flushDeletes();
  }
  QString pageTitle() const {
    testing::flushDeletes();
    auto* header = shell->currentPage()->findChild<PageHeader*>();
    return header ? header->titleLabel()->text() : QString();
  }
  FirmwareUpgradePage* firmwarePage() const {
    testing::flushDeletes();
    return qobject_cast<FirmwareUpgradePage*>(shell->currentPage());
  }

  VirtualScheduler scheduler;
  std::shared_ptr<testing::ScriptedFilePicker> picker =
      std::make_shared<testing::ScriptedFilePicker>();
  testing::ScriptedDocument document;
  std::unique_ptr<testing::SimulatedBoardLink> link;
  std::unique_ptr<AppShell> shell;
};

sim::BoardSettings boardSettings(bool uncalibrated, bool inBootloader = false) {
  sim::BoardSettings settings;
  settings.faults.uncalibrated = uncalibrated;
  settings.faults.startInBootloader = inBootloader;
  return settings;
}

// The document address with the query the fetch adds; the tests expect exactly this URL, fetched
// once.
const std::string kFetched = std::string(testing::ScriptedDocument::kUrl) + "?t=1700000000000";

// The shell owns the upgrade controller. The page redraws on serial changes too: the connect-first
// pill hides as soon as the link connects. Entering the bootloader keeps the calibration first,
// then switches the board. Destroying the shell disposes the controller and removes its session
// listeners.
TEST_F(AppShellOnBoardTest, OwnsTheUpgradeControllerOfItsFirmwarePageAndDisposesItWhenRemoved) {
  start(boardSettings(false), std::nullopt);
  const std::shared_ptr<FirmwareUpgradeController> controller = shell->firmwareUpgradeController();
  ASSERT_NE(controller, nullptr);
  shell->currentPage()->findChild<QPushButton*>("overview-firmware-button")->click();
  FirmwareUpgradePage* page = firmwarePage();
  ASSERT_NE(page, nullptr);
  // Redrawn on the serial controller's changes as well as the session's.
  EXPECT_FALSE(page->findChild<QWidget*>("firmware-connect-first-pill")->isHidden());
  link->connect();
  EXPECT_TRUE(page->findChild<QWidget*>("firmware-connect-first-pill")->isHidden());
  EXPECT_TRUE(page->enterButton()->isEnabled());

  page->enterButton()->click();
  // The calibration is kept first, then the board is switched.
  EXPECT_TRUE(shell->calibrationGuard()->isKeeping());
  ASSERT_TRUE(testing::advanceUntil(scheduler, [&] { return controller->isEnteringBootloader(); }));
  EXPECT_TRUE(link->session->hasListeners());

  shell.reset();
  testing::flushDeletes();
  EXPECT_TRUE(controller->disposed());
  EXPECT_FALSE(link->session->hasListeners());
  scheduler.advanceBy(std::chrono::seconds(3));  // the switch ends without anyone to tell
}

// A board that starts in the bootloader moves the shell to destination 0 with the firmware page,
// locks the rail and schedules no reminders. Once the board is back in normal mode, the same page
// stays, the calibration reminder appears and the document is fetched once; afterwards the rail is
// usable again.
TEST_F(AppShellOnBoardTest, BootloaderBoardLocksTheRailOnTheFirmwarePageUntilItLeaves) {
  start(boardSettings(/*uncalibrated=*/true, /*inBootloader=*/true),
        testing::compatibilityDocument(0x21, {0x21}));
  shell->selectRailPosition(1);
  EXPECT_EQ(shell->selectedDestination(), 1);
  connectAndSettle();

  EXPECT_EQ(shell->selectedDestination(), 0);
  FirmwareUpgradePage* page = firmwarePage();
  ASSERT_NE(page, nullptr);
  EXPECT_TRUE(page->exitButton()->isEnabled());
  shell->selectRailPosition(3);
  EXPECT_EQ(shell->selectedDestination(), 0);
  // In the bootloader there is nothing to check.
  EXPECT_EQ(reminderCount(), 0);
  EXPECT_FALSE(shell->remindersScheduled());

  // Back in normal mode on the same link: the page stays and the checks run now.
  page->exitButton()->click();
  ASSERT_TRUE(testing::advanceUntil(
      scheduler, [&] { return !shell->firmwareUpgradeController()->isExitingBootloader(); }));
  settle();
  EXPECT_EQ(link->session->deviceInfo()->runMode(), DeviceRunMode::normal);
  EXPECT_EQ(firmwarePage(), page);
  EXPECT_TRUE(shell->remindersScheduled());
  EXPECT_EQ(openReminder(), QStringLiteral("calibration-reminder"));
  answerReminder("calibrationReminder.close");
  settle();
  EXPECT_EQ(document.urls, std::vector<std::string>{kFetched});
  shell->selectRailPosition(1);
  EXPECT_EQ(shell->selectedDestination(), 1);
}

// The simulated board runs version 0x21, so any other newest version, newer or older, brings the
// firmware reminder, always after the calibration reminder. When the document cannot be fetched
// there is no firmware reminder, yet the fetch is still tried once.
TEST_F(AppShellOnBoardTest, RemindersFollowTheCalibrationValuesAndTheNewestVersion) {
  struct Case {
    const char* name;
    bool uncalibrated;
    std::optional<int> newest;  // none: the document cannot be fetched
    std::vector<QString> reminders;
  };
  const QString calibration = QStringLiteral("calibration-reminder");
  const QString firmware = QStringLiteral("firmware-new-reminder");
  // The simulated board runs version 0x21.
  const Case cases[] = {
      {"calibrated, same version", false, 0x21, {}},
      {"calibrated, newer version", false, 0x22, {firmware}},
      {"calibrated, older version", false, 0x20, {firmware}},
      {"calibrated, no document", false, std::nullopt, {}},
      {"uncalibrated, same version", true, 0x21, {calibration}},
      {"uncalibrated, newer version", true, 0x22, {calibration, firmware}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    document.urls.clear();
    std::optional<std::string> body;
    if (c.newest) body = testing::compatibilityDocument(*c.newest, {0x21});
    start(boardSettings(c.uncalibrated), body);
    connectAndSettle();
    std::vector<QString> shown;
    // Answers each reminder in turn, recording its name, until none is left open.
    while (shell->reminderDialog()) {
      shown.push_back(openReminder());
      EXPECT_EQ(reminderCount(), 1);
      EXPECT_TRUE(shell->reminderDialogOpen());
      answerReminder(shown.back() == calibration ? "calibrationReminder.close"
                                                 : "firmwareUpdateReminder.later");
      settle();
    }
    EXPECT_EQ(shown, c.reminders);
    EXPECT_FALSE(shell->reminderDialogOpen());
    // Dismissing changes nothing else, and nothing else is shown.
    EXPECT_EQ(shell->selectedDestination(), 0);
    EXPECT_EQ(reminderCount(), 0);
    EXPECT_EQ(document.urls, std::vector<std::string>{kFetched});
    // Resets the shell and the link so the next case starts fresh; the fixture's own TearDown then
    // finds both already reset.
    TearDown();
  }
}

// The connection generation is 0 before any connection and goes up by one on each connect and each
// disconnect: 1, 2, 3 here. The reminder comes once per connection; a new device information query
// on the same connection shows nothing and fetches nothing again.
TEST_F(AppShellOnBoardTest, CalibrationReminderComesOncePerConnectionAndLeadsToCalibration) {
  start(boardSettings(true), testing::compatibilityDocument(0x21, {0x21}));
  EXPECT_EQ(shell->connectionGeneration(), 0u);
  connectAndSettle();
  EXPECT_EQ(shell->connectionGeneration(), 1u);
  EXPECT_EQ(openReminder(), QStringLiteral("calibration-reminder"));
  AppDialog* dialog = shell->reminderDialog();
  EXPECT_EQ(dialog->titleLabel()->text(), testing::text("calibrationReminder.title"));
  EXPECT_EQ(dialog->textLabel()->text(), testing::text("calibrationReminder.message"));
  answerReminder("calibrationReminder.close");

  // More changes of the same connection check nothing again.
  testing::runToEnd(scheduler, link->session->queryDeviceInfo());
  settle();
  EXPECT_EQ(reminderCount(), 0);
  EXPECT_EQ(document.urls.size(), 1u);

  link->disconnect();
  EXPECT_EQ(shell->connectionGeneration(), 2u);
  connectAndSettle();
  EXPECT_EQ(shell->connectionGeneration(), 3u);
  EXPECT_EQ(openReminder(), QStringLiteral("calibration-reminder"));
  // Opening the steps leads to the calibration page, destination 3.
  answerReminder("calibrationReminder.openSteps");
  EXPECT_EQ(shell->selectedDestination(), 3);
  EXPECT_FALSE(shell->showFirmwareUpgrade());
  EXPECT_EQ(pageTitle(), testing::text("calibration.title"));
}

// Answering the calibration reminder with openSteps lands on the calibration page, where the
// firmware reminder follows a second later; openDownloads then goes to destination 6.
TEST_F(AppShellOnBoardTest, FirmwareReminderFollowsOnTheCalibrationPageAndLeadsToDownloads) {
  start(boardSettings(true), testing::compatibilityDocument(0x22, {0x21, 0x22}));
  connectAndSettle();
  answerReminder("calibrationReminder.openSteps");
  EXPECT_EQ(shell->selectedDestination(), 3);
  settle();
  ASSERT_EQ(openReminder(), QStringLiteral("firmware-new-reminder"));
  AppDialog* dialog = shell->reminderDialog();
  EXPECT_EQ(dialog->titleLabel()->text(), testing::text("firmwareUpdateReminder.title"));
  EXPECT_EQ(dialog->textLabel()->text(), testing::text("firmwareUpdateReminder.message"));
  EXPECT_EQ(pageTitle(), testing::text("calibration.title"));
  answerReminder("firmwareUpdateReminder.openDownloads");
  EXPECT_EQ(shell->selectedDestination(), 6);
  EXPECT_FALSE(shell->reminderDialogOpen());
}

// The disconnect closes the calibration reminder left unanswered; even five virtual seconds later
// nothing else is shown, the document has not been fetched and the selection is unchanged.
TEST_F(AppShellOnBoardTest, DisconnectingClosesTheOpenReminderAndNothingFollows) {
  start(boardSettings(true), testing::compatibilityDocument(0x22, {0x21, 0x22}));
  connectAndSettle();
  ASSERT_EQ(openReminder(), QStringLiteral("calibration-reminder"));
  link->disconnect();
  settle();
  EXPECT_EQ(reminderCount(), 0);
  EXPECT_FALSE(shell->reminderDialogOpen());
  scheduler.advanceBy(std::chrono::seconds(5));
  EXPECT_EQ(reminderCount(), 0);
  EXPECT_TRUE(document.urls.empty());
  EXPECT_EQ(shell->selectedDestination(), 0);
}

// A board connected before the shell exists raises no generation change, yet the shell schedules
// the checks when it is built and the reminder appears after a second.
TEST_F(AppShellOnBoardTest, ABoardAlreadyConnectedWhenTheShellAppearsIsChecked) {
  start(boardSettings(true), testing::compatibilityDocument(0x21, {0x21}),
        /*connectFirst=*/true);
  EXPECT_EQ(shell->connectionGeneration(), 0u);
  EXPECT_TRUE(shell->remindersScheduled());
  settle();
  EXPECT_EQ(openReminder(), QStringLiteral("calibration-reminder"));
}

}  // namespace
}  // namespace vantrel
