/*
 * Tests the overview page against a fake device session on virtual time. The two pair cards show
 * dashes, waiting text or the board's values with their own descriptions. The refresh and restart
 * buttons follow the connection and loading state. The restart dialog leaves the session's pending
 * action either confirmed or closed, however the dialog ends. The runtime formatter is checked on
 * its own, first as the message it chooses and then as text in three languages. The fixture builds
 * and shows a fresh page before each test and finds widgets by their object names.
 */
#include <gtest/gtest.h>

#include <QDialog>
#include <QLayout>
#include <QPointer>
#include <QPushButton>
#include <memory>

#include "features/overview/device_info_pair_card.h"
#include "features/overview/overview_page.h"
#include "features/overview/runtime_format.h"
#include "shared/async/virtual_scheduler.h"
#include "shared/ui/button_icon_label.h"
#include "shared/ui/clamped_label.h"
#include "ui_test_support.h"

namespace vantrel {
namespace {

using testing::FakeDeviceSession;

class OverviewPageTest : public ::testing::Test {
 protected:
  void SetUp() override {
    testing::useLocale(AppLocale::en());
    // The callback stands in for opening the firmware page; it only counts presses in
    // firmwareOpened.
    page = std::make_unique<OverviewPage>(session, scheduler, [this] { ++firmwareOpened; });
    page->resize(1100, 800);
    page->show();
  }

  // findChild returns null when no card carries that object name, and the helpers below use the
  // result without checking it.
  DeviceInfoPairCard* card(const char* name) const {
    return page->findChild<DeviceInfoPairCard*>(QString::fromLatin1(name));
  }
  QString value(const char* cardName, int field) const {
    return card(cardName)->valueLabel(field)->text();
  }
  // The order is fixed: the version card's fields 0 and 1, then the shape-runtime card's fields 0
  // and 1; tests compare against exactly this order.
  QStringList descriptions() const {
    QStringList result;
    for (const char* name : {"overview-version-card", "overview-shape-runtime-card"}) {
      for (int field : {0, 1})
        result << card(name)->descriptionLabel(field)->text();
    }
    return result;
  }
  QPushButton* button(const char* name) const {
    return page->findChild<QPushButton*>(QString::fromLatin1(name));
  }

  VirtualScheduler scheduler;
  std::shared_ptr<FakeDeviceSession> session = std::make_shared<FakeDeviceSession>();
  // Declared after scheduler and session, so it is destroyed before the objects it was built on.
  std::unique_ptr<OverviewPage> page;
  int firmwareOpened = 0;
};

// The cases sit on the unit boundaries: up to 59 only seconds, from 60 minutes with two-digit
// seconds, from 3600 hours. For example, 4294967295 is 1193046 h (4294965600 s) with 1695 s left,
// that is 28 min 15 s. Hours are never padded, so 360000 gives "100".
TEST(RuntimeFormat, PicksTheUnitsAndPadsWithZeros) {
  const struct {
    std::uint64_t seconds;
    UserMessage expected;
  } cases[] = {
      {0, UserMessage("overview.runtime.seconds", {{"seconds", "0"}})},
      {59, UserMessage("overview.runtime.seconds", {{"seconds", "59"}})},
      {60, UserMessage("overview.runtime.minutesSeconds", {{"minutes", "1"}, {"seconds", "00"}})},
      {61, UserMessage("overview.runtime.minutesSeconds", {{"minutes", "1"}, {"seconds", "01"}})},
      {3599,
       UserMessage("overview.runtime.minutesSeconds", {{"minutes", "59"}, {"seconds", "59"}})},
      {3661, UserMessage("overview.runtime.hoursMinutesSeconds",
                         {{"hours", "1"}, {"minutes", "01"}, {"seconds", "01"}})},
      {360000, UserMessage("overview.runtime.hoursMinutesSeconds",
                           {{"hours", "100"}, {"minutes", "00"}, {"seconds", "00"}})},
      {4294967295u, UserMessage("overview.runtime.hoursMinutesSeconds",
                                {{"hours", "1193046"}, {"minutes", "28"}, {"seconds", "15"}})},
  };
  for (const auto& c : cases) {
    // Labels any failure with the case's seconds.
    SCOPED_TRACE(c.seconds);
    EXPECT_EQ(runtimeMessage(c.seconds), c.expected);
  }
}

// The same formatter follows whatever locale useLocale last set; the Japanese text has no space
// between number and unit.
TEST(RuntimeFormat, FormatsInTheCurrentLanguage) {
  testing::useLocale(AppLocale::en());
  EXPECT_EQ(formatRuntimeSeconds(currentLocalization(), 3661), "1 h 01 min 01 s");
  testing::useLocale(AppLocale::zhCN());
  EXPECT_EQ(formatRuntimeSeconds(currentLocalization(), 61), "1 分 01 秒");
  testing::useLocale(AppLocale::ja());
  EXPECT_EQ(formatRuntimeSeconds(currentLocalization(), 59), "59秒");
}

// Without a board only the firmware button works; its click goes straight to the counting
// callback.
TEST_F(OverviewPageTest, WithoutABoardEveryValueIsADashAndAsksToConnect) {
  for (const char* name : {"overview-version-card", "overview-shape-runtime-card"}) {
    EXPECT_EQ(value(name, 0), QStringLiteral("--"));
    EXPECT_EQ(value(name, 1), QStringLiteral("--"));
  }
  for (const QString& description : descriptions()) {
    EXPECT_EQ(description, testing::text("overview.description.connectToRead"));
  }
  EXPECT_FALSE(button("overview-refresh-button")->isEnabled());
  EXPECT_FALSE(button("overview-restart-button")->isEnabled());
  EXPECT_TRUE(button("overview-firmware-button")->isEnabled());
  button("overview-firmware-button")->click();
  EXPECT_EQ(firmwareOpened, 1);
}

// Connected but not yet identified, every description shows the waiting text; loading then
// disables refresh and shows its caption as busy.
TEST_F(OverviewPageTest, ConnectedBeforeTheIdentityIsReadEveryDescriptionWaits) {
  session->setConnected(true);
  for (const QString& description : descriptions()) {
    EXPECT_EQ(description, testing::text("overview.description.waiting"));
  }
  EXPECT_TRUE(button("overview-refresh-button")->isEnabled());
  EXPECT_TRUE(button("overview-restart-button")->isEnabled());

  session->setLoading(true);
  // The cast relies on the refresh button being an AppButton, which owns the caption.
  auto* refresh = static_cast<AppButton*>(button("overview-refresh-button"));
  EXPECT_FALSE(refresh->isEnabled());
  EXPECT_TRUE(refresh->caption()->isBusy());
}

TEST_F(OverviewPageTest, AnIdentifiedBoardShowsItsValuesWithTheirOwnDescriptions) {
  // The expected texts read each byte as two hex digits, high then low: 0x21 gives "2.1" and 0x1A
  // gives "1.10", its low digit A becoming 10. The 3661 seconds of runtime show as 1 h 01 min 01
  // s.
  session->identify(DeviceInfo(0x1A, 0x21, DeviceBoardType::curved, 3661, DeviceRunMode::normal));
  EXPECT_EQ(value("overview-version-card", 0), QStringLiteral("2.1"));
  EXPECT_EQ(value("overview-version-card", 1), QStringLiteral("1.10"));
  EXPECT_EQ(value("overview-shape-runtime-card", 0),
            testing::text("calibration.wizard.boardType.curved"));
  EXPECT_EQ(value("overview-shape-runtime-card", 1), QStringLiteral("1 h 01 min 01 s"));
  EXPECT_EQ(descriptions(), (QStringList{testing::text("overview.softwareVersion.description"),
                                         testing::text("overview.hardwareVersion.description"),
                                         testing::text("overview.boardType.description"),
                                         testing::text("overview.runtime.description")}));
}

TEST_F(OverviewPageTest, BootloaderHasNoSoftwareVersionAndUnprogrammedHardwareIsNamed) {
  session->identify(testing::bootloaderBoard());
  EXPECT_EQ(value("overview-version-card", 0), QStringLiteral("--"));
  EXPECT_EQ(value("overview-version-card", 1), QStringLiteral("1.2"));

  // A hardware byte of 0xFF is shown as the unprogrammed text, not as a number.
  session->identify(DeviceInfo(0xFF, 0x21, DeviceBoardType::straight, 5, DeviceRunMode::normal));
  EXPECT_EQ(value("overview-version-card", 1),
            testing::text("overview.hardwareVersion.unprogrammed"));
  EXPECT_EQ(value("overview-shape-runtime-card", 0),
            testing::text("calibration.wizard.boardType.straight"));
}

TEST_F(OverviewPageTest, AfterADisconnectionTheValuesReturnToDashes) {
  session->identify(testing::normalBoard());
  // Disconnecting after identification puts the dashes and the connect-to-read description back.
  session->disconnect();
  EXPECT_EQ(value("overview-version-card", 0), QStringLiteral("--"));
  EXPECT_EQ(descriptions().front(), testing::text("overview.description.connectToRead"));
}

TEST_F(OverviewPageTest, RedrawsWhenWhatItShowsChangesAndOnlyThen) {
  session->identify(testing::normalBoard());
  // The baseline is taken after identification, so only the redraws caused by the steps below are
  // counted.
  const int redraws = page->refreshCount();
  // An error (the top bar's) or a sample changes nothing here.
  session->setError("设备响应超时", UserMessage("errors.device.responseTimeout"));
  session->setConnected(true);
  EXPECT_EQ(page->refreshCount(), redraws);

  // Loading and a new identity each cause exactly one redraw.
  session->setLoading(true);
  EXPECT_EQ(page->refreshCount(), redraws + 1);
  EXPECT_TRUE(static_cast<AppButton*>(button("overview-refresh-button"))->caption()->isBusy());
  session->identify(DeviceInfo(0x1A, 0x21, DeviceBoardType::curved, 3661, DeviceRunMode::normal));
  EXPECT_EQ(page->refreshCount(), redraws + 2);
  EXPECT_EQ(value("overview-shape-runtime-card", 1), QStringLiteral("1 h 01 min 01 s"));
}

TEST_F(OverviewPageTest, RefreshQueriesTheIdentity) {
  session->identify(testing::normalBoard());
  button("overview-refresh-button")->click();
  // The refresh starts asynchronous work; the query is counted only after the scheduler has run
  // it.
  scheduler.runUntilIdle();
  EXPECT_EQ(session->queryCount, 1);
}

TEST_F(OverviewPageTest, CancellingTheRestartSendsNothingAndDropsTheWaitingAction) {
  session->identify(testing::normalBoard());
  button("overview-restart-button")->click();
  ASSERT_NE(page->restartDialog(), nullptr);
  // The pending action is set as soon as the dialog opens, before any answer.
  EXPECT_EQ(session->pendingSystemAction, DeviceSystemAction::restart);

  // QPointer turns null if the dialog is deleted, so the pointer cannot dangle after a button
  // closes it.
  QPointer<QDialog> dialog = page->restartDialog();
  QList<QPushButton*> actions = dialog->findChildren<QPushButton*>();
  // Exactly two buttons, cancel first and confirm second; the confirming test relies on index 1.
  ASSERT_EQ(actions.size(), 2);
  EXPECT_EQ(static_cast<AppButton*>(actions[0])->caption()->label(),
            testing::text("overview.restartDialog.cancel"));
  actions[0]->click();
  scheduler.runUntilIdle();
  EXPECT_EQ(session->confirmCount, 0);
  EXPECT_EQ(session->closeCount, 1);
  EXPECT_FALSE(session->pendingSystemAction.has_value());
}

TEST_F(OverviewPageTest, DismissingTheRestartDialogCountsAsCancel) {
  session->identify(testing::normalBoard());
  button("overview-restart-button")->click();
  // reject() is the path that Escape and the window's close button take.
  page->restartDialog()->reject();
  scheduler.runUntilIdle();
  EXPECT_EQ(session->confirmCount, 0);
  EXPECT_EQ(session->closeCount, 1);
}

TEST_F(OverviewPageTest, ARestartDialogDestroyedWithThePageCountsAsCancel) {
  session->identify(testing::normalBoard());
  button("overview-restart-button")->click();
  ASSERT_NE(page->restartDialog(), nullptr);
  // Destroying the page takes the open dialog with it, which must end the restart as a cancel.
  page.reset();  // another destination was selected
  scheduler.runUntilIdle();
  EXPECT_EQ(session->confirmCount, 0);
  EXPECT_EQ(session->closeCount, 1);
  EXPECT_FALSE(session->pendingSystemAction.has_value());
}

TEST_F(OverviewPageTest, ConfirmingTheRestartSendsIt) {
  session->identify(testing::normalBoard());
  button("overview-restart-button")->click();
  QList<QPushButton*> actions = page->restartDialog()->findChildren<QPushButton*>();
  EXPECT_EQ(static_cast<AppButton*>(actions[1])->caption()->label(),
            testing::text("overview.restartDialog.confirm"));
  actions[1]->click();
  scheduler.runUntilIdle();
  EXPECT_EQ(session->confirmCount, 1);
  EXPECT_EQ(session->closeCount, 0);
}

// Only widths 1100 (same top edge) and 600 (version card entirely above the board card) are
// checked.
TEST_F(OverviewPageTest, PairCardsStandSideBySideFrom700Pixels) {
  auto* version = card("overview-version-card");
  auto* board = card("overview-shape-runtime-card");
  page->resize(1100, 800);
  // Forces the layout to apply the new size before the geometry is read.
  page->layout()->activate();
  QCoreApplication::processEvents();
  EXPECT_EQ(version->geometry().top(), board->geometry().top());
  page->resize(600, 900);
  QCoreApplication::processEvents();
  EXPECT_LT(version->geometry().bottom(), board->geometry().top());
}

}  // namespace
}  // namespace vantrel
