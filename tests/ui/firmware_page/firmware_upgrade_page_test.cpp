/*
 * Drives the firmware upgrade page end to end over a simulated board link, the real upgrade
 * controller and the calibration guard, with a scripted file picker and a scripted compatibility
 * document as the platform. start builds these in order and must run before any other helper;
 * TearDown releases the page first, then disposes the controller and guard, and the table tests
 * call it between cases to rebuild everything. The tests follow the page through the board's run
 * modes, picking a package, the start, compatibility and force confirmations, the progress card
 * and completion dialog, and the calibration card that compares values from before and after the
 * upgrade.
 */
#include <gtest/gtest.h>

#include <QLabel>
#include <QPointer>
#include <QProgressBar>
#include <QTest>
#include <array>
#include <memory>

#include "features/calibration_keeping/calibration_change_card.h"
#include "features/calibration_keeping/upgrade_calibration_guard.h"
#include "features/firmware/firmware_file_exception.h"
#include "features/firmware_page/firmware_metadata_card.h"
#include "features/firmware_page/firmware_progress_card.h"
#include "features/firmware_page/firmware_upgrade_page.h"
#include "shared/ui/app_dialog.h"
#include "shared/ui/button_icon_label.h"
#include "shared/ui/section_card.h"
#include "shared/ui/status_pill.h"
#include "simulator/seeded_random.h"
#include "support/memory_kept_calibration_store.h"
#include "support/simulated_board_link.h"
#include "ui/firmware_page/scripted_firmware_platform.h"
#include "ui/text_fit.h"
#include "ui/ui_test_support.h"

namespace vantrel {
namespace {

using testing::ScriptedDocument;
using testing::ScriptedFilePicker;
using testing::SimulatedBoardLink;

// Settings for a board that starts in its bootloader, so a test can pick packages without first
// entering upgrade mode.
sim::BoardSettings inBootloader() {
  sim::BoardSettings settings;
  settings.faults.startInBootloader = true;
  return settings;
}

// The page as the shell shows it, over the real controllers and the simulated board.
class FirmwareUpgradePageTest : public ::testing::Test {
 protected:
  // English is set first so texts compare against English strings; connect set to false leaves the
  // link down to test the disconnected page. The callback passed to the page counts requests to
  // open the calibration wizard.
  void start(sim::BoardSettings settings, bool connect = true) {
    testing::useLocale(AppLocale::en());
    link = std::make_unique<SimulatedBoardLink>(scheduler, std::move(settings));
    controller = FirmwareUpgradeController::forDevice(link->serial, link->session, scheduler,
                                                      testing::scriptedPlatform(picker, document));
    calibrationGuard = std::make_shared<UpgradeCalibrationGuard>(link->session, keptCalibration);
    page = std::make_unique<FirmwareUpgradePage>(
        controller, link->serial, link->view, calibrationGuard, [this] { ++calibrationOpened; },
        scheduler);
    page->resize(1000, 720);
    page->show();
    if (connect) link->connect();
  }

  // The page is released and its deferred deletes flushed before the controller and guard are
  // disposed, so no widget is left observing a disposed controller.
  void TearDown() override {
    page.reset();
    testing::flushDeletes();
    if (controller) controller->dispose();
    if (calibrationGuard) calibrationGuard->dispose();
    controller.reset();
    link.reset();
  }

  // Builds a package with the given version around imageSize generated bytes, queues it as the
  // picker's next answer and clicks select, running the scheduler so the pick is handled before
  // the helper returns.
  void pick(std::uint8_t version, std::size_t imageSize = 500) {
    picker->next = FirmwareFileSelection{
        "line-sensor.bin", sim::writeFirmwarePackage(version, sim::randomBytes(imageSize, 5))};
    page->selectButton()->click();
    scheduler.runUntilIdle();
  }

  // Order is select, enter, exit, start, the same order the case tables use.
  std::array<bool, 4> enabled() const {
    return {page->selectButton()->isEnabled(), page->enterButton()->isEnabled(),
            page->exitButton()->isEnabled(), page->startButton()->isEnabled()};
  }
  template <typename T>
  T* child(const char* name) const {
    // Looks children up by object name, so a renamed widget makes the lookup return null.
    return page->findChild<T*>(QString::fromLatin1(name));
  }
  bool visible(const char* name) const { return child<QWidget>(name)->isVisible(); }

  // Clicks the dialog's button with this caption and lets the flow go on.
  void answer(const char* dialogName, const char* captionKey) {
    AppDialog* dialog = page->dialog(QString::fromLatin1(dialogName));
    ASSERT_NE(dialog, nullptr) << dialogName;
    AppButton* button = testing::dialogButton(*dialog, captionKey);
    ASSERT_NE(button, nullptr) << "no button " << captionKey << " in " << dialogName;
    button->click();
    scheduler.runUntilIdle();
    // Flushing deletes removes the closed dialog, so a later lookup by the same name finds only a
    // dialog opened afterwards.
    testing::flushDeletes();
  }

  VirtualScheduler scheduler;
  // Shared with the scripted platform, so a test sets next or error here before clicking select.
  std::shared_ptr<ScriptedFilePicker> picker = std::make_shared<ScriptedFilePicker>();
  ScriptedDocument document;
  std::unique_ptr<SimulatedBoardLink> link;
  std::shared_ptr<FirmwareUpgradeController> controller;
  std::shared_ptr<testing::MemoryKeptCalibrationStore> keptCalibration =
      std::make_shared<testing::MemoryKeptCalibrationStore>();
  std::shared_ptr<UpgradeCalibrationGuard> calibrationGuard;
  // Counts calls of the open-wizard callback given to the page.
  int calibrationOpened = 0;
  std::unique_ptr<FirmwareUpgradePage> page;
};

TEST_F(FirmwareUpgradePageTest, ButtonsFollowTheLinkAndTheRunMode) {
  struct Case {
    const char* name;
    bool bootloader;
    bool connect;
    bool connectFirstShown;
    std::array<bool, 4> enabled;  // select, enter, exit, start
  };
  // Disconnected shows the connect-first pill with every button off; a connected board in normal
  // mode allows only entering upgrade mode; in the bootloader, select and exit are on but start
  // needs a package.
  const Case cases[] = {
      {"disconnected", false, false, true, {false, false, false, false}},
      {"normal mode", false, true, false, {false, true, false, false}},
      {"bootloader, no package", true, true, false, {true, false, true, false}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    start(c.bootloader ? inBootloader() : sim::BoardSettings{}, c.connect);
    EXPECT_EQ(visible("firmware-connect-first-pill"), c.connectFirstShown);
    EXPECT_EQ(child<StatusPill>("firmware-connect-first-pill")->label(),
              testing::text("firmware.connectFirst"));
    EXPECT_EQ(enabled(), c.enabled);
    EXPECT_FALSE(visible("firmware-metadata-card"));
    EXPECT_FALSE(visible("firmware-progress-card"));
    EXPECT_FALSE(visible("firmware-failure-card"));
    // Torn down inside the loop so the next case starts from a fresh link, controller and page.
    TearDown();
  }
}

TEST_F(FirmwareUpgradePageTest, EnteringUpgradeModeShowsTheStartupCaptionAndLocksTheButtons) {
  start(sim::BoardSettings{});
  page->enterButton()->click();
  // The calibration is read first, then the board is switched.
  for (const bool switching : {false, true}) {
    if (switching) {
      ASSERT_TRUE(
          testing::advanceUntil(scheduler, [&] { return controller->isEnteringBootloader(); }));
    }
    EXPECT_EQ(calibrationGuard->isKeeping(), !switching);
    EXPECT_EQ(page->enterButton()->caption()->label(),
              testing::text("firmware.progress.stage.startup"));
    EXPECT_TRUE(page->enterButton()->caption()->isBusy());
    EXPECT_EQ(enabled(), (std::array{false, false, false, false}));
  }

  // Once the switch finishes, the page reports the bootloader, restores the enter caption and
  // unlocks select and exit.
  ASSERT_TRUE(
      testing::advanceUntil(scheduler, [&] { return !controller->isEnteringBootloader(); }));
  EXPECT_EQ(page->runMode(), DeviceRunMode::bootloader);
  EXPECT_EQ(page->enterButton()->caption()->label(),
            testing::text("firmware.file.enterUpgradeMode"));
  EXPECT_EQ(enabled(), (std::array{true, false, true, false}));

  // Leaving the bootloader shows the same startup caption; afterwards only enter is enabled again.
  page->exitButton()->click();
  EXPECT_EQ(page->exitButton()->caption()->label(),
            testing::text("firmware.progress.stage.startup"));
  ASSERT_TRUE(testing::advanceUntil(scheduler, [&] { return !controller->isExitingBootloader(); }));
  EXPECT_EQ(page->runMode(), DeviceRunMode::normal);
  EXPECT_EQ(enabled(), (std::array{false, true, false, false}));
}

TEST_F(FirmwareUpgradePageTest, PickedPackageShowsItsNameAndVersion) {
  start(inBootloader());
  picker->next.reset();  // the user cancels: nothing changes
  page->selectButton()->click();
  scheduler.runUntilIdle();
  // The picker was asked once even though the pick was cancelled, and nothing on the page changed.
  EXPECT_EQ(picker->picks, 1);
  EXPECT_FALSE(visible("firmware-file-name"));
  EXPECT_FALSE(visible("firmware-metadata-card"));
  EXPECT_FALSE(page->startButton()->isEnabled());

  pick(0x10);
  EXPECT_EQ(child<QLabel>("firmware-file-name")->text(), QStringLiteral("line-sensor.bin"));
  EXPECT_TRUE(visible("firmware-file-name"));
  ASSERT_TRUE(visible("firmware-metadata-card"));
  auto* card = child<FirmwareMetadataCard>("firmware-metadata-card");
  EXPECT_EQ(card->titleLabel()->text(), testing::text("firmware.info.title"));
  EXPECT_EQ(card->productLabel()->text(), testing::text("firmware.info.product"));
  // The test expects version byte 0x10 to be shown as 1.0.
  EXPECT_EQ(card->versionLabel()->text(),
            testing::text("firmware.info.softwareVersion", {{"version", "1.0"}}));
  // With a package picked in the bootloader, start becomes enabled alongside select and exit.
  EXPECT_EQ(enabled(), (std::array{true, false, true, true}));
}

TEST_F(FirmwareUpgradePageTest, AnInvalidPackageShowsTheFailureCard) {
  start(inBootloader());
  // A package with a bad magic value is refused when picked, and the failure card shows the
  // matching error text.
  picker->next = FirmwareFileSelection{
      "broken.bin",
      sim::writeFirmwarePackage(0x22, sim::randomBytes(100, 1), sim::PackageDefect::badMagic)};
  page->selectButton()->click();
  scheduler.runUntilIdle();
  ASSERT_TRUE(visible("firmware-failure-card"));
  EXPECT_EQ(child<SectionCard>("firmware-failure-card")->titleLabel()->text(),
            testing::text("firmware.failure.title"));
  EXPECT_EQ(child<QLabel>("firmware-failure-text")->text(),
            testing::text("errors.firmware.package.packageInvalidMagic"));
  EXPECT_FALSE(page->startButton()->isEnabled());
}

TEST_F(FirmwareUpgradePageTest, AChosenPathThatIsNoPackageFileShowsTheFailureCard) {
  start(inBootloader());
  pick(0x22);
  // The picker now throws instead of returning a file; the earlier valid package stays, so start
  // remains enabled.
  picker->error = std::make_exception_ptr(FirmwareFileException(FirmwareFileErrorCode::tooLarge));
  page->selectButton()->click();
  scheduler.runUntilIdle();
  ASSERT_TRUE(visible("firmware-failure-card"));
  EXPECT_EQ(child<QLabel>("firmware-failure-text")->text(),
            testing::text("errors.firmware.file.tooLarge"));
  EXPECT_EQ(enabled(), (std::array{true, false, true, true})) << "the earlier package stays";
}

// While the compatibility document is fetched, the start shows as under way and nothing else is
// offered: no second start, no leaving the bootloader, no other package.
TEST_F(FirmwareUpgradePageTest, DuringTheCompatibilityCheckTheStartShowsAsUnderWay) {
  start(inBootloader());
  document.body = testing::compatibilityDocument(0x22, {0x21, 0x22});
  // The document answers only after two virtual seconds, keeping the start in its compatibility
  // check long enough to inspect it.
  document.answerAfter(scheduler, std::chrono::seconds(2));
  pick(0x22);
  page->startButton()->click();
  answer("firmware-start-dialog", "firmware.startDialog.confirm");
  ASSERT_TRUE(controller->isStartingUpgrade());
  EXPECT_TRUE(page->startButton()->caption()->isBusy());
  EXPECT_EQ(page->startButton()->caption()->label(), testing::text("firmware.file.startUpgrade"));
  EXPECT_EQ(enabled(), (std::array{false, false, false, false}));
  // The status stays ready during the check; it becomes upgrading only after the document allows
  // the version.
  EXPECT_EQ(controller->status(), FirmwareUpgradeStatus::ready);

  ASSERT_TRUE(testing::advanceUntil(
      scheduler, [&] { return controller->status() == FirmwareUpgradeStatus::upgrading; }));
  // The busy caption ends once the upgrade itself runs.
  EXPECT_FALSE(page->startButton()->caption()->isBusy());
  ASSERT_TRUE(testing::advanceUntil(
      scheduler, [&] { return controller->status() != FirmwareUpgradeStatus::upgrading; }));
  EXPECT_EQ(controller->status(), FirmwareUpgradeStatus::success);
}

TEST_F(FirmwareUpgradePageTest, UpgradeShowsProgressThenTheCompletionDialog) {
  start(inBootloader());
  document.body = testing::compatibilityDocument(0x22, {0x21, 0x22});
  pick(0x22);

  // What the page shows at the first notification of the running upgrade.
  std::optional<std::tuple<bool, QString, bool, std::array<bool, 4>>> firstUpgrading;
  // The page's state is captured inside the subscription at the first upgrading notification,
  // because later steps of the flow change it before answer returns.
  auto watch = controller->subscribe([&] {
    if (firstUpgrading || controller->status() != FirmwareUpgradeStatus::upgrading) return;
    firstUpgrading = std::tuple{visible("firmware-progress-card"),
                                child<QLabel>("firmware-progress-percent")->text(),
                                visible("firmware-progress-stage"), enabled()};
  });

  page->startButton()->click();
  EXPECT_EQ(document.urls.size(), 0u);  // nothing happens before the confirmation
  answer("firmware-start-dialog", "firmware.startDialog.confirm");
  ASSERT_TRUE(firstUpgrading.has_value());
  // At the start the progress card shows 0% with no stage line and every button off.
  EXPECT_EQ(*firstUpgrading,
            std::tuple(true, QStringLiteral("0%"), false, std::array{false, false, false, false}));
  // The compatibility document is fetched exactly once, with a t query parameter appended to its
  // address.
  EXPECT_EQ(document.urls,
            std::vector<std::string>{std::string(ScriptedDocument::kUrl) + "?t=1700000000000"});

  ASSERT_TRUE(testing::advanceUntil(scheduler, [&] {
    return controller->progress() && controller->progress()->stage() == IapUpgradeStage::write;
  }));
  auto* card = child<FirmwareProgressCard>("firmware-progress-card");
  EXPECT_TRUE(card->stageLabel()->isVisible());
  EXPECT_EQ(
      card->stageLabel()->text(),
      testing::text("firmware.progress.currentStage",
                    {{"stage", testing::text("firmware.progress.stage.write").toStdString()}}));
  // The bar value follows the controller's percent.
  EXPECT_EQ(card->bar()->value(), controller->progress()->percent());

  ASSERT_TRUE(testing::advanceUntil(
      scheduler, [&] { return controller->status() != FirmwareUpgradeStatus::upgrading; }));
  EXPECT_EQ(controller->status(), FirmwareUpgradeStatus::success);
  scheduler.runUntilIdle();
  AppDialog* done = page->dialog("firmware-complete-dialog");
  ASSERT_NE(done, nullptr);
  EXPECT_EQ(done->titleLabel()->text(), testing::text("firmware.completeDialog.title"));
  EXPECT_EQ(done->textLabel()->text(), testing::text("connection.connected"));
  // Further drawings do not stack a second dialog.
  page->refresh();
  scheduler.runUntilIdle();
  // Still exactly one dialog after the refresh.
  EXPECT_EQ(page->findChildren<AppDialog*>().size(), 1);

  // Confirming completion returns the controller to ready; the progress card stays at 100% and
  // lists every stage chip in order.
  answer("firmware-complete-dialog", "firmware.completeDialog.ok");
  EXPECT_EQ(controller->status(), FirmwareUpgradeStatus::ready);
  EXPECT_EQ(page->findChildren<AppDialog*>().size(), 0);
  EXPECT_TRUE(card->isVisible());
  EXPECT_EQ(card->percentLabel()->text(), QStringLiteral("100%"));
  EXPECT_EQ(card->bar()->value(), 100);
  QStringList chips;
  for (QLabel* chip : card->chips())
    chips << chip->text();
  QStringList expected;
  for (const char* stage : {"erase", "write", "verify", "end", "startup", "complete"})
    expected << testing::text(std::string("firmware.progress.stage.") + stage);
  EXPECT_EQ(chips, expected);
  EXPECT_EQ(page->runMode(), DeviceRunMode::normal);
  // The board now reports the version of the package that was written.
  EXPECT_EQ(link->session->deviceInfo()->softwareVersionRaw(), 0x22);
}

TEST_F(FirmwareUpgradePageTest, CompletionDialogClosedWithEscapeStillEndsTheSuccess) {
  start(inBootloader());
  document.body = testing::compatibilityDocument(0x22, {0x22});
  pick(0x22);
  page->startButton()->click();
  answer("firmware-start-dialog", "firmware.startDialog.confirm");
  ASSERT_TRUE(testing::advanceUntil(
      scheduler, [&] { return page->dialog("firmware-complete-dialog") != nullptr; }));
  EXPECT_EQ(controller->status(), FirmwareUpgradeStatus::success);

  // Escape closes the dialog without its button, and the controller still moves from success back
  // to ready.
  QTest::keyClick(page->dialog("firmware-complete-dialog"), Qt::Key_Escape);
  scheduler.runUntilIdle();
  testing::flushDeletes();
  EXPECT_EQ(page->findChildren<AppDialog*>().size(), 0);
  EXPECT_EQ(controller->status(), FirmwareUpgradeStatus::ready);
}

// The calibration is read on the way into upgrade mode and again once the upgrade is confirmed;
// a board that lost it shows both, and the way to the wizard.
TEST_F(FirmwareUpgradePageTest, ACalibrationTheUpgradeClearedIsShownWithTheWayToTheWizard) {
  sim::BoardSettings settings;
  // The simulated board loses its calibration during the upgrade.
  settings.faults.upgradeClearsCalibration = true;
  start(settings);
  document.body = testing::compatibilityDocument(0x22, {0x22});
  // The card is looked up once and kept, so the same widget is checked before, during and after
  // the upgrade.
  auto* card = child<CalibrationChangeCard>("firmware-calibration-card");
  page->enterButton()->click();
  ASSERT_TRUE(testing::advanceUntil(scheduler, [&] { return page->selectButton()->isEnabled(); }));
  EXPECT_FALSE(card->isVisible());  // read and kept: nothing to tell yet
  pick(0x22);
  page->startButton()->click();
  answer("firmware-start-dialog", "firmware.startDialog.confirm");
  // The card becomes visible once the guard reads the board again after the write; the completion
  // dialog is answered afterwards.
  ASSERT_TRUE(testing::advanceUntil(scheduler, [&] { return card->isVisible(); }));
  answer("firmware-complete-dialog", "firmware.completeDialog.ok");

  EXPECT_EQ(child<QLabel>("firmware-calibration-title")->text(),
            testing::text("firmwareCalibration.title.cleared"));
  // Channel 1: background before and after, line before and after.
  QStringList channelOne;
  for (int row = 0; row < 4; ++row) {
    channelOne
        << child<QLabel>(
               QStringLiteral("firmware-calibration-value-%1-0").arg(row).toLatin1().constData())
               ->text();
  }
  // The zeros in the after rows are the cleared values read back from the board.
  EXPECT_EQ(channelOne, (QStringList{"208", "0", "29", "0"}));
  // After each language change, cutTexts must report nothing for the card, in every locale.
  for (const AppLocale& locale : AppLocale::values()) {
    SCOPED_TRACE(locale.code());
    testing::useLocale(locale);
    QEvent change(QEvent::LanguageChange);
    QCoreApplication::sendEvent(page.get(), &change);
    QCoreApplication::processEvents();
    EXPECT_EQ(testing::cutTexts(*card).join('\n').toStdString(), "");
  }

  card->openWizardButton()->click();
  // Opening the wizard calls the page's callback once and hides the card.
  EXPECT_EQ(calibrationOpened, 1);
  EXPECT_FALSE(card->isVisible());
}

// Nothing can be read from the bootloader: the card says so before the write, and what was kept
// for the board is compared with.
TEST_F(FirmwareUpgradePageTest, ABoardFoundInItsBootloaderIsComparedWithTheKeptValues) {
  const CalibrationData kept({150, 151, 152, 153, 154, 155, 156, 157},
                             {20, 21, 22, 23, 24, 25, 26, 27});
  // The kept values are stored before start, so the guard has them to compare with when the board
  // is found in its bootloader.
  keptCalibration->store("straight-0x12", kept);
  start(inBootloader());
  document.body = testing::compatibilityDocument(0x22, {0x22});
  pick(0x22);
  page->startButton()->click();
  answer("firmware-start-dialog", "firmware.startDialog.confirm");
  auto* card = child<CalibrationChangeCard>("firmware-calibration-card");
  EXPECT_TRUE(card->isVisible());
  EXPECT_EQ(child<QLabel>("firmware-calibration-title")->text(),
            testing::text("firmwareCalibration.title.keptValuesUsed"));
  // No wizard button while only kept values are shown.
  EXPECT_FALSE(card->openWizardButton()->isVisible());

  // Waits until the guard has read the board after the write and changed its notice.
  ASSERT_TRUE(testing::advanceUntil(scheduler, [&] {
    return calibrationGuard->notice() != CalibrationKeepNotice::keptValuesUsed;
  }));
  // The simulated board holds its own values, not the kept ones.
  EXPECT_EQ(calibrationGuard->notice(), CalibrationKeepNotice::changed);
  // Row 0 holds the kept value 150 for channel one and row 1 the board's own 208, which is why the
  // notice is changed.
  EXPECT_EQ(child<QLabel>("firmware-calibration-value-0-0")->text(), QStringLiteral("150"));
  EXPECT_EQ(child<QLabel>("firmware-calibration-value-1-0")->text(), QStringLiteral("208"));
}

TEST_F(FirmwareUpgradePageTest, CancellingTheStartDialogStartsNothing) {
  start(inBootloader());
  pick(0x22);
  // The byte count is taken before the start, to show that a cancelled flow sends nothing to the
  // board.
  const std::uint64_t received = link->board->bytesReceived();
  page->startButton()->click();
  answer("firmware-start-dialog", "firmware.dialog.cancel");
  scheduler.advanceBy(std::chrono::seconds(1));
  EXPECT_EQ(link->board->bytesReceived(), received);
  EXPECT_TRUE(document.urls.empty());
  EXPECT_EQ(controller->status(), FirmwareUpgradeStatus::ready);
}

// A refused compatibility check: the failure shows at once and the dialogs decide.
TEST_F(FirmwareUpgradePageTest, RefusedCheckOffersAForcedUpgradeBehindTwoConfirmations) {
  struct Case {
    const char* name;
    const char* compatibilityAnswer;
    const char* riskAnswer;  // nullptr: the risk dialog must not appear
    bool upgrades;
  };
  // Cancelling at the check never shows the risk dialog; forcing then cancelling at the risk
  // dialog starts nothing; forcing and confirming upgrades despite the mismatch.
  const Case cases[] = {
      {"cancel at the check", "firmware.dialog.cancel", nullptr, false},
      {"cancel at the risk", "firmware.compatibilityDialog.force", "firmware.dialog.cancel", false},
      {"force", "firmware.compatibilityDialog.force", "firmware.forceRiskDialog.confirm", true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // The document is reset because TearDown does not touch it and the previous case left its
    // state behind.
    document = ScriptedDocument{};
    start(inBootloader());
    document.body = testing::compatibilityDocument(0x22, {0x21, 0x22});
    pick(0x23);  // not listed for this board
    const std::uint64_t received = link->board->bytesReceived();
    page->startButton()->click();
    answer("firmware-start-dialog", "firmware.startDialog.confirm");

    // The mismatch shows in the failure card and as the dialog text before any answer is given.
    EXPECT_EQ(controller->compatibilityBlock(), FirmwareCompatibilityBlock::mismatch);
    EXPECT_TRUE(visible("firmware-failure-card"));
    const QString why = testing::text("errors.firmware.compatibilityMismatch");
    EXPECT_EQ(child<QLabel>("firmware-failure-text")->text(), why);
    AppDialog* check = page->dialog("firmware-compatibility-dialog");
    ASSERT_NE(check, nullptr);
    EXPECT_EQ(check->titleLabel()->text(), testing::text("firmware.compatibilityDialog.title"));
    EXPECT_EQ(check->textLabel()->text(), why);

    answer("firmware-compatibility-dialog", c.compatibilityAnswer);
    if (c.riskAnswer) {
      AppDialog* risk = page->dialog("firmware-force-risk-dialog");
      ASSERT_NE(risk, nullptr);
      EXPECT_EQ(risk->textLabel()->text(), testing::text("firmware.forceRiskDialog.content"));
      answer("firmware-force-risk-dialog", c.riskAnswer);
    } else {
      EXPECT_EQ(page->dialog("firmware-force-risk-dialog"), nullptr);
    }
    if (c.upgrades) {
      ASSERT_TRUE(testing::advanceUntil(
          scheduler, [&] { return controller->status() != FirmwareUpgradeStatus::upgrading; }));
      EXPECT_EQ(controller->status(), FirmwareUpgradeStatus::success);
      EXPECT_EQ(link->session->deviceInfo()->softwareVersionRaw(), 0x23);
    } else {
      // One virtual second with no bytes sent shows nothing was started, and the status stays
      // failure.
      scheduler.advanceBy(std::chrono::seconds(1));
      EXPECT_EQ(link->board->bytesReceived(), received);
      EXPECT_EQ(controller->status(), FirmwareUpgradeStatus::failure);
      EXPECT_TRUE(visible("firmware-failure-card"));
    }
    TearDown();
  }
}

TEST_F(FirmwareUpgradePageTest, UnreachableDocumentShowsItsOwnReasonInTheDialog) {
  start(inBootloader());
  pick(0x22);  // no document body: the server cannot be reached
  page->startButton()->click();
  answer("firmware-start-dialog", "firmware.startDialog.confirm");
  // Without a document the block is unavailable rather than mismatch, and the dialog shows its own
  // reason.
  EXPECT_EQ(controller->compatibilityBlock(), FirmwareCompatibilityBlock::unavailable);
  AppDialog* check = page->dialog("firmware-compatibility-dialog");
  ASSERT_NE(check, nullptr);
  EXPECT_EQ(check->textLabel()->text(), testing::text("errors.firmware.compatibilityUnavailable"));
}

TEST_F(FirmwareUpgradePageTest, PageRemovedWhileTheStartDialogIsOpenEndsTheFlow) {
  start(inBootloader());
  pick(0x22);
  const std::uint64_t received = link->board->bytesReceived();
  page->startButton()->click();
  ASSERT_NE(page->dialog("firmware-start-dialog"), nullptr);
  // Destroying the page while the start dialog is open ends the flow: nothing is sent and the
  // controller stays ready.
  page.reset();
  scheduler.advanceBy(std::chrono::seconds(1));
  EXPECT_EQ(link->board->bytesReceived(), received);
  EXPECT_EQ(controller->status(), FirmwareUpgradeStatus::ready);
}

TEST_F(FirmwareUpgradePageTest, RedrawsItsTextsInTheNewLanguage) {
  start(sim::BoardSettings{});
  testing::useLocale(AppLocale::ja());
  QEvent languageChange(QEvent::LanguageChange);
  // The language change event alone makes the page redraw its texts.
  QCoreApplication::sendEvent(page.get(), &languageChange);
  EXPECT_EQ(page->enterButton()->caption()->label(),
            testing::text("firmware.file.enterUpgradeMode"));
  EXPECT_EQ(child<SectionCard>("firmware-file-card")->titleLabel()->text(),
            testing::text("firmware.file.title"));
  // The Japanese title must differ from the English one, otherwise the checks above could pass
  // without any redraw.
  EXPECT_NE(testing::text("firmware.file.title"), QStringLiteral("Firmware package"));
}

}  // namespace
}  // namespace vantrel
