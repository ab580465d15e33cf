#include <gtest/gtest.h>

#include <QLabel>
#include <QLayout>
#include <QMenu>
#include <QPointer>
#include <memory>

#include "features/device_session/device_session_controller.h"
#include "features/overview/overview_page.h"
#include "features/serial_connection/serial_connection_controller.h"
#include "features/shell/app_shell.h"
#include "features/shell/navigation_rail.h"
#include "features/shell/placeholder_page.h"
#include "features/shell/top_bar.h"
#include "shared/async/virtual_scheduler.h"
#include "shared/errors.h"
#include "shared/ui/button_icon_label.h"
#include "shared/ui/page_header.h"
#include "shared/ui/status_pill.h"
#include "support/fake_serial_transport.h"
#include "ui_test_support.h"

namespace vantrel {
namespace {

using testing::FakeDeviceSession;
using testing::FakeSerialTransport;
using testing::FakeSerialTransportFactory;

class AppShellTest : public ::testing::Test {
 protected:
  void SetUp() override {
    testing::useLocale(AppLocale::en());
    serial = std::make_shared<SerialConnectionController>(factory, scheduler,
                                                          [] { return WallClockTime{}; });
    // An idle session controller on the same link, for the pages that take the controller.
    sessionController = std::make_shared<DeviceSessionController>(serial, scheduler,
                                                                  [] { return std::int64_t{0}; });
    shell = std::make_unique<AppShell>(
        AppShellConfig{serial,
                       session,
                       sessionController,
                       &scheduler,
                       AppLocale::en(),
                       {AppLocale::values().begin(), AppLocale::values().end()},
                       [this](const AppLocale& locale) { chosen.push_back(locale.code()); }});
    shell->resize(1280, 720);
    shell->show();
  }
  void TearDown() override {
    shell.reset();
    testing::flushDeletes();
    sessionController->dispose();
    serial->dispose();
  }

  // The title of the page shown now.
  QString pageTitle() const {
    testing::flushDeletes();
    auto* header = shell->currentPage()->findChild<PageHeader*>();
    return header ? header->titleLabel()->text() : QString();
  }
  RailEntry* entry(int position) const { return shell->rail()->entries().at(position); }
  template <typename T>
  T* topBarChild(const char* name) const {
    return shell->topBar()->findChild<T*>(QString::fromLatin1(name));
  }

  VirtualScheduler scheduler;
  std::shared_ptr<FakeSerialTransportFactory> factory =
      std::make_shared<FakeSerialTransportFactory>(scheduler);
  std::shared_ptr<SerialConnectionController> serial;
  std::shared_ptr<FakeDeviceSession> session = std::make_shared<FakeDeviceSession>();
  std::shared_ptr<DeviceSessionController> sessionController;
  std::unique_ptr<AppShell> shell;
  std::vector<std::string> chosen;
};

TEST_F(AppShellTest, StartsOnTheOverviewWithSevenEntries) {
  EXPECT_EQ(shell->selectedDestination(), 0);
  EXPECT_EQ(shell->rail()->entries().size(), 7u);
  EXPECT_NE(qobject_cast<OverviewPage*>(shell->currentPage()), nullptr);
  EXPECT_EQ(entry(1)->textLabel()->text(), testing::text("nav.serial"));
}

TEST_F(AppShellTest, OnlyTheSelectedDestinationsPageExists) {
  QPointer<QWidget> overview = shell->currentPage();
  shell->selectRailPosition(1);
  testing::flushDeletes();
  EXPECT_TRUE(overview.isNull());
  EXPECT_EQ(pageTitle(), testing::text("serialConsole.title"));
  EXPECT_EQ(shell->findChildren<OverviewPage*>().size(), 0);
}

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

TEST_F(AppShellTest, FirmwarePageStaysAfterLeavingTheBootloaderUntilTheNextSelection) {
  session->identify(testing::bootloaderBoard());
  session->identify(testing::normalBoard());
  EXPECT_TRUE(shell->showFirmwareUpgrade());
  EXPECT_EQ(pageTitle(), testing::text("firmware.title"));
  EXPECT_FALSE(entry(1)->isLocked());

  entry(0)->click();
  EXPECT_FALSE(shell->showFirmwareUpgrade());
  EXPECT_EQ(pageTitle(), testing::text("overview.title"));
}

TEST_F(AppShellTest, TheOverviewsFirmwareButtonOpensTheFirmwarePage) {
  shell->currentPage()->findChild<QPushButton*>("overview-firmware-button")->click();
  EXPECT_TRUE(shell->showFirmwareUpgrade());
  EXPECT_EQ(pageTitle(), testing::text("firmware.title"));
}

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

  for (int tap = 0; tap < 5; ++tap)
    shell->handleQcLogoTap();
  testing::flushDeletes();
  EXPECT_EQ(shell->rail()->entries().size(), 8u);
  entry(7)->click();
  EXPECT_EQ(shell->selectedDestination(), 7);
  EXPECT_EQ(pageTitle(), testing::text("qcInfo.title"));
}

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
}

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

TEST_F(AppShellTest, LanguageMenuListsTheFourLocalesAndReportsTheChoice) {
  auto* menuButton = topBarChild<QPushButton>("language-menu-button");
  EXPECT_EQ(menuButton->toolTip(), testing::text("topBar.language"));
  QMenu* menu = menuButton->menu();
  ASSERT_NE(menu, nullptr);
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
  qobject_cast<QPushButton*>(current)->click();
  EXPECT_EQ(chosen, (std::vector<std::string>{"ja", "en"}));
}

}  // namespace
}  // namespace vantrel
