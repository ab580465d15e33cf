/*
 * Drives the calibration page end to end on the real session and serial controllers, over a
 * simulated board in this process whose clock is the virtual scheduler. The fixture builds the
 * link and page for a board type and can then connect. Each test presses buttons and advances
 * virtual time so the board answers. It then checks the wizard state, the visible widgets and the
 * hex frames the tool wrote to the serial log. Parameterised suites repeat the refusal flow for
 * several steps and the layout checks for every locale, and a plain test loads every step picture.
 */
#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QDialog>
#include <QEvent>
#include <QPushButton>
#include <QUrl>
#include <memory>
#include <ostream>
#include <string>
#include <vector>

#include "../ui_test_support.h"
#include "features/calibration/board_type_selector.h"
#include "features/calibration/calibration_channel_card.h"
#include "features/calibration/calibration_data_card.h"
#include "features/calibration/calibration_page.h"
#include "features/calibration/calibration_stepper_card.h"
#include "features/calibration/connection_banner.h"
#include "features/calibration/step_action.h"
#include "features/calibration/step_image_frame.h"
#include "features/device_session/device_session_controller.h"
#include "features/serial_connection/serial_connection_controller.h"
#include "features/serial_protocol/standard_frame.h"
#include "features/shell/navigation_rail.h"
#include "shared/async/virtual_scheduler.h"
#include "shared/ui/app_dialog.h"
#include "shared/ui/button_icon_label.h"
#include "shared/ui/elided_label.h"
#include "shared/ui/page_header.h"
#include "shared/ui/sensor_channel_tile.h"
#include "shared/ui/status_pill.h"
#include "support/error_capture.h"
#include "support/recording_url_launcher.h"
#include "support/simulated_board_link.h"
#include "ui/text_fit.h"

namespace vantrel {
namespace {

using testing::RecordingUrlLauncher;
using testing::text;

// Expected as the first frame of every capture. The refusal test shows it is the only frame
// written when the board's status refuses the capture.
constexpr const char* kSensorQuery = "AA 01 01 00 21 90 BB";
// Written only after the save confirmation is accepted, and followed by a read frame (command 5).
constexpr const char* kSave = "AA 08 00 06 70 BB";

// Encodes and formats the frame with the same functions the tool uses, so expectations compare hex
// strings. frameHex(5) has an empty payload and is the read frame the tool writes after captures,
// after a save and on the read button.
std::string frameHex(std::uint8_t command, Bytes payload = {}) {
  return formatSerialHex(encodeStandardFrame(command, payload));
}

// For example, stepKey("white.start") gives "calibration.wizard.steps.white.start", which text()
// resolves in the current locale.
std::string stepKey(const std::string& name) {
  return "calibration.wizard.steps." + name;
}

// The page on the real session and serial controllers, over the simulated board in this process,
// on virtual time.
class CalibrationPageTest : public ::testing::Test {
 protected:
  // Labels are compared through text(), so the locale in force when the page was built must be the
  // one the expectations use; tests that switch locale set English again.
  void SetUp() override { testing::useLocale(AppLocale::en()); }

  // Order matters: the page goes first while the link it watches still exists, then deferred
  // deletions such as closed dialogs run, then the link. runUntilIdle lets any remaining scheduled
  // work finish, and any error reported during the test fails it here.
  void TearDown() override {
    page.reset();
    testing::flushDeletes();
    link.reset();
    scheduler.runUntilIdle();
    EXPECT_EQ(errorReports.reports(), std::vector<std::string>{});
  }

  // The page gets a link but is not connected; connect() does that. The board's clock reads the
  // scheduler's virtual time in milliseconds. The page is shown so that isVisible checks reflect
  // its real layout.
  void openPage(DeviceBoardType boardType) {
    sim::BoardSettings settings;
    settings.identity.boardType = boardType;
    settings.sensor.paused = true;
    link.emplace(scheduler, settings, [this] { return toMilliseconds(scheduler.now()); });
    page = std::make_unique<CalibrationPage>(link->session, scheduler, launcher);
    page->resize(1100, 900);
    page->show();
  }

  // Connecting finishes within 200 ms of virtual time, including the device-info read. A failed
  // ASSERT here returns only from this helper, and the calling test goes on.
  void connect() {
    auto connecting = link->serial->connect();
    connecting.start();
    scheduler.advanceBy(200ms);
    ASSERT_TRUE(connecting.isReady());
    ASSERT_TRUE(link->session->deviceInfoReady());
  }

  void connectBoard(DeviceBoardType boardType) {
    openPage(boardType);
    connect();
  }

  // These accessors go through the page on each call, because the open action changes with the
  // step and the rows change when the board type does (5 rows straight, 6 curved).
  CalibrationStepperCard* stepper() const { return page->stepper(); }
  StepAction* openAction() const { return stepper()->openAction(); }
  AppButton* mainButton() const { return openAction()->mainButton(); }
  QString mainLabel() const { return mainButton()->caption()->label(); }
  AppButton* rowButton(int index) const {
    return stepper()->stepRow(index)->action()->mainButton();
  }
  // Zero-based index of the open step: 0 to 4 on a straight board, 0 to 5 on a curved one.
  int currentStep() const { return page->state().currentStep(); }

  // Presses the open step's main button and lets the board answer.
  void press() {
    // The caption goes into the failure message, so a press on a disabled button names the step.
    ASSERT_TRUE(mainButton()->isEnabled()) << mainLabel().toStdString();
    mainButton()->click();
    // In these tests 100 ms of virtual time is enough for one capture, with its status query and
    // read-back, to finish.
    scheduler.advanceBy(100ms);
  }
  // Going back sends nothing and needs no time, so the scheduler is not advanced.
  void pressPrevious() { openAction()->previousButton()->click(); }

  // Moves through the wizard with successful captures until `step` is open.
  void reachStep(int step) {
    // One successful press completes one step; reachStep(3) from step 0 on a straight board
    // presses prepare, white and black.
    while (currentStep() < step)
      press();
    ASSERT_EQ(currentStep(), step);
  }

  // The button index is the order of the dialog's QPushButton children. In these tests 1 confirms
  // the save and 0 cancels or closes.
  void answerDialog(QDialog* dialog, int button) {
    ASSERT_NE(dialog, nullptr);
    dialog->findChildren<QPushButton*>().at(button)->click();
    scheduler.advanceBy(100ms);
  }

  // The frames the tool wrote since the log held `mark` entries.
  std::vector<std::string> writtenSince(std::size_t mark) const {
    std::vector<std::string> frames;
    const auto logs = link->serial->logs();
    for (std::size_t i = mark; i < logs.size(); ++i) {
      if (logs[i].direction == SerialLogDirection::tx) frames.push_back(logs[i].hex);
    }
    return frames;
  }
  std::size_t logMark() const { return link->serial->logs().size(); }

  // Members are destroyed in reverse order, so the link, which uses the scheduler, goes before the
  // scheduler, and the error capture outlives both.
  testing::ErrorCapture errorReports;
  VirtualScheduler scheduler;
  // Empty until openPage, so each test chooses the board type before the link is built.
  std::optional<testing::SimulatedBoardLink> link;
  std::unique_ptr<CalibrationPage> page;
  // Records each launch request instead of opening anything.
  std::shared_ptr<RecordingUrlLauncher> launcher = std::make_shared<RecordingUrlLauncher>();
};

TEST_F(CalibrationPageTest, StraightBoardRunsFiveStepsAndSavesWithAReadBack) {
  connectBoard(DeviceBoardType::straight);
  EXPECT_EQ(stepper()->stepCount(), 5);
  EXPECT_EQ(page->banner()->pill()->label(), text("calibration.connection.ready"));
  EXPECT_EQ(page->banner()->pill()->tone(), StatusPillTone::success);
  EXPECT_EQ(openAction()->imageFrame()->assetPath(),
            "assets/calibration_step_image/calibration-pic-1.png");
  EXPECT_TRUE(openAction()->imageFrame()->imageLoaded());
  EXPECT_EQ(mainLabel(), text(stepKey("prepare.start")));

  press();
  ASSERT_EQ(currentStep(), 1);
  EXPECT_TRUE(stepper()->stepRow(0)->isCompleted());
  EXPECT_EQ(mainLabel(), text(stepKey("white.start")));
  // The open step's title is the bold one.
  EXPECT_EQ(stepper()->stepRow(1)->title()->font().weight(), QFont::DemiBold);
  EXPECT_EQ(stepper()->stepRow(0)->title()->font().weight(), QFont::Normal);

  // The click is done by hand so the disabled state can be checked before the board answers.
  std::size_t mark = logMark();
  mainButton()->click();
  EXPECT_FALSE(mainButton()->isEnabled()) << "disabled while the capture runs";
  scheduler.advanceBy(100ms);
  // The white capture writes the status query, command 6, then the read-back.
  EXPECT_EQ(writtenSince(mark), (std::vector<std::string>{kSensorQuery, frameHex(6), frameHex(5)}));
  ASSERT_EQ(currentStep(), 2);
  EXPECT_TRUE(stepper()->stepRow(1)->isCompleted());
  EXPECT_EQ(mainLabel(), text(stepKey("black.start")));

  mark = logMark();
  press();
  // On a straight board the black capture is command 7 with payload 0x00; the curved halves use
  // 0x01 and 0x02.
  EXPECT_EQ(writtenSince(mark),
            (std::vector<std::string>{kSensorQuery, frameHex(7, {0x00}), frameHex(5)}));
  ASSERT_EQ(currentStep(), 3);
  EXPECT_EQ(openAction()->imageFrame()->assetPath(),
            "assets/calibration_step_image/calibration-pic-4.png");

  mark = logMark();
  // The save step only opens a confirmation; button 1 in it confirms.
  mainButton()->click();
  EXPECT_EQ(writtenSince(mark), std::vector<std::string>{}) << "nothing before the confirmation";
  answerDialog(page->saveDialog(), 1);
  EXPECT_EQ(writtenSince(mark), (std::vector<std::string>{kSave, frameHex(5)}));
  // Step 4 is the completion step, marked done together with the save step. It hides the picture
  // and the way back.
  ASSERT_EQ(currentStep(), 4);
  EXPECT_TRUE(stepper()->stepRow(3)->isCompleted());
  EXPECT_TRUE(stepper()->stepRow(4)->isCompleted());
  EXPECT_FALSE(openAction()->imageFrame()->isVisibleTo(openAction()));
  EXPECT_FALSE(openAction()->previousButton()->isVisibleTo(openAction()));

  // The values read back after saving are on show.
  ASSERT_TRUE(link->session->calibrationData().has_value());
  CalibrationValueGrid* grid = page->dataCard()->grid();
  EXPECT_TRUE(grid->isVisible());
  EXPECT_FALSE(page->dataCard()->emptyLabel()->isVisible());
  // One card per channel, eight in all, each showing the read-back values.
  for (int i = 0; i < 8; ++i) {
    EXPECT_EQ(grid->channelCard(i)->backgroundRow()->valueWidget()->text(),
              QString::number(link->session->calibrationData()->background()[i]));
    EXPECT_EQ(grid->channelCard(i)->lineRow()->valueWidget()->text(),
              QString::number(link->session->calibrationData()->line()[i]));
  }

  // Back to the entry and again: this connection's captures still count.
  EXPECT_EQ(mainLabel(), text(stepKey("complete.back")));
  // From the completion step the main button returns to step 0. The white capture still counts, so
  // the black row is ready at once.
  press();
  ASSERT_EQ(currentStep(), 0);
  press();
  ASSERT_EQ(currentStep(), 1);
  EXPECT_TRUE(stepper()->stepRow(1)->isCompleted());
  EXPECT_TRUE(rowButton(2)->isEnabled());
  EXPECT_EQ(rowButton(2)->caption()->label(), text(stepKey("black.start")));
}

TEST_F(CalibrationPageTest, SamplesWhilePollingRedrawNothingACaptureRedrawsThePage) {
  connectBoard(DeviceBoardType::straight);
  press();
  ASSERT_EQ(currentStep(), 1);
  // Samples from polling change the session but must not redraw the page. Starting a capture must
  // redraw it exactly once.
  const int redraws = page->refreshCount();
  link->session->setSensorPollInterval(10);
  link->session->startSensorPolling();
  scheduler.advanceBy(200ms);
  ASSERT_TRUE(link->session->sensorSample().has_value());
  link->session->stopSensorPolling();
  EXPECT_EQ(page->refreshCount(), redraws);

  mainButton()->click();
  EXPECT_EQ(page->refreshCount(), redraws + 1) << "the session is capturing";
  EXPECT_FALSE(mainButton()->isEnabled());
}

TEST_F(CalibrationPageTest, CurvedBoardCapturesTheLineInTwoHalves) {
  connectBoard(DeviceBoardType::curved);
  // A curved board adds a step: the black capture is split into two halves.
  ASSERT_EQ(stepper()->stepCount(), 6);
  const char* images[] = {"calibration-pic-2-1.png", "calibration-pic-2-2.png",
                          "calibration-pic-2-3-1.png", "calibration-pic-2-3-2.png",
                          "calibration-pic-4.png"};
  std::vector<std::string> halves;
  // Steps 0 to 3 are pressed, and step 4 is the save step, so it is only checked. The frame at
  // index 1 of each black half, after the status query, is the capture itself.
  for (int step = 0; step < 5; ++step) {
    SCOPED_TRACE(step);
    EXPECT_EQ(openAction()->imageFrame()->assetPath(),
              std::string("assets/calibration_step_image/") + images[step]);
    const std::size_t mark = logMark();
    if (step < 4) press();
    if (step == 2 || step == 3) halves.push_back(writtenSince(mark).at(1));
  }
  EXPECT_EQ(halves, (std::vector<std::string>{frameHex(7, {0x01}), frameHex(7, {0x02})}));
  EXPECT_TRUE(link->session->blackCaptured());
  // Confirming the save opens the completion step, here index 5.
  mainButton()->click();
  answerDialog(page->saveDialog(), 1);
  EXPECT_EQ(currentStep(), 5);
  EXPECT_EQ(mainLabel(), text(stepKey("complete.back")));
}

TEST_F(CalibrationPageTest, SwitchingToCurvedResetsTheCapturesAndShowsSixSteps) {
  connectBoard(DeviceBoardType::straight);
  reachStep(2);
  ASSERT_TRUE(link->session->whiteCaptured());
  // The board type can only be changed on step 0, so the test walks back there first.
  pressPrevious();
  pressPrevious();
  ASSERT_EQ(currentStep(), 0);

  openAction()->boardTypeSelector()->segment(CalibrationBoardType::curved)->click();
  // Choosing another type clears the captures and rebuilds the stepper with that type's steps. Row
  // 2 waits again because white is no longer captured.
  EXPECT_FALSE(link->session->whiteCaptured());
  EXPECT_EQ(page->state().chosenBoardType(), CalibrationBoardType::curved);
  ASSERT_EQ(stepper()->stepCount(), 6);
  EXPECT_EQ(currentStep(), 0);
  EXPECT_TRUE(
      openAction()->boardTypeSelector()->segment(CalibrationBoardType::curved)->isChecked());
  // The check mark moved with the choice.
  EXPECT_FALSE(
      openAction()->boardTypeSelector()->segment(CalibrationBoardType::curved)->icon().isNull());
  EXPECT_TRUE(
      openAction()->boardTypeSelector()->segment(CalibrationBoardType::straight)->icon().isNull());
  EXPECT_EQ(stepper()->stepRow(2)->title()->text(), text(stepKey("blackFirstHalf.title")));
  EXPECT_EQ(stepper()->stepRow(3)->action()->imageFrame()->assetPath(),
            "assets/calibration_step_image/calibration-pic-2-3-2.png");
  EXPECT_FALSE(stepper()->stepRow(1)->isCompleted());
  EXPECT_EQ(rowButton(2)->caption()->label(), text(stepKey("black.waiting")));
}

TEST_F(CalibrationPageTest, ACaptureEndingAfterAnotherBoardTypeWasChosenMovesNothing) {
  connectBoard(DeviceBoardType::straight);
  reachStep(1);
  // The white capture is started but not answered. The test goes back and changes type before time
  // advances, so the answer arrives after the reset and must not move the wizard or open a dialog.
  mainButton()->click();
  pressPrevious();
  openAction()->boardTypeSelector()->segment(CalibrationBoardType::curved)->click();
  scheduler.advanceBy(100ms);
  EXPECT_EQ(currentStep(), 0);
  EXPECT_EQ(stepper()->stepCount(), 6);
  EXPECT_EQ(page->overexposureDialog(), nullptr);
}

TEST_F(CalibrationPageTest, ChoosingTheSelectedTypeResetsNothing) {
  connectBoard(DeviceBoardType::straight);
  reachStep(2);
  pressPrevious();
  pressPrevious();
  // Choosing the type the connected board reports records no choice and keeps the captures.
  openAction()->boardTypeSelector()->segment(CalibrationBoardType::straight)->click();
  EXPECT_TRUE(link->session->whiteCaptured());
  EXPECT_EQ(page->state().chosenBoardType(), std::nullopt);
  EXPECT_EQ(stepper()->stepCount(), 5);
  EXPECT_TRUE(
      openAction()->boardTypeSelector()->segment(CalibrationBoardType::straight)->isChecked());
}

TEST_F(CalibrationPageTest, WithoutABoardTheWizardAssumesCurvedAndWaits) {
  // The board exists but is not connected, so the wizard assumes curved (6 steps) and nothing can
  // be pressed.
  openPage(DeviceBoardType::straight);
  EXPECT_EQ(stepper()->stepCount(), 6);
  EXPECT_EQ(page->banner()->pill()->label(), text("calibration.connection.notReady"));
  EXPECT_EQ(page->banner()->pill()->tone(), StatusPillTone::neutral);
  EXPECT_FALSE(mainButton()->isEnabled());
  EXPECT_FALSE(page->dataCard()->readButton()->isEnabled());
  EXPECT_EQ(page->dataCard()->emptyLabel()->text(), text("calibration.data.empty"));
  EXPECT_TRUE(page->dataCard()->emptyLabel()->isVisible());
  // The type can be chosen before any board is there.
  QPushButton* straight =
      openAction()->boardTypeSelector()->segment(CalibrationBoardType::straight);
  EXPECT_TRUE(straight->isEnabled());
  straight->click();
  EXPECT_EQ(stepper()->stepCount(), 5);

  // Connecting a straight board afterwards keeps the choice and makes the wizard ready.
  connect();
  EXPECT_TRUE(mainButton()->isEnabled());
  EXPECT_EQ(page->banner()->pill()->label(), text("calibration.connection.ready"));
}

TEST_F(CalibrationPageTest, BlackStepWaitsForTheWhiteCaptureOfThisConnection) {
  connectBoard(DeviceBoardType::curved);
  reachStep(1);
  // On a curved board both black halves wait for the white capture.
  for (int black : {2, 3}) {
    EXPECT_FALSE(rowButton(black)->isEnabled());
    EXPECT_EQ(rowButton(black)->caption()->label(), text(stepKey("black.waiting")));
  }
  press();
  EXPECT_TRUE(rowButton(2)->isEnabled());
  EXPECT_EQ(rowButton(2)->caption()->label(), text(stepKey("blackFirstHalf.start")));
  EXPECT_EQ(rowButton(3)->caption()->label(), text(stepKey("blackSecondHalf.start")));

  // The link goes down: the wizard stays where it is, with nothing to press.
  auto leaving = link->serial->disconnect();
  leaving.start();
  scheduler.advanceBy(100ms);
  EXPECT_EQ(currentStep(), 2);
  EXPECT_FALSE(mainButton()->isEnabled());
  EXPECT_EQ(mainLabel(), text(stepKey("black.waiting")));
  EXPECT_EQ(page->banner()->pill()->label(), text("calibration.connection.notReady"));
  EXPECT_FALSE(page->dataCard()->errorLabel()->isVisible());

  // Connected again, the white values have to be captured anew.
  connect();
  EXPECT_EQ(currentStep(), 2);
  EXPECT_FALSE(mainButton()->isEnabled());
  // Captures belong to one connection: after reconnecting, white has to be captured again before
  // black is enabled.
  pressPrevious();
  press();
  EXPECT_EQ(currentStep(), 2);
  EXPECT_TRUE(mainButton()->isEnabled());
}

TEST_F(CalibrationPageTest, CancellingTheSaveStaysOnTheSaveStepAndSendsNothing) {
  connectBoard(DeviceBoardType::straight);
  reachStep(3);
  // The save is cancelled once with the dialog's button 0 and once with reject(), the path Escape
  // also takes.
  for (const bool byButton : {true, false}) {
    SCOPED_TRACE(byButton);
    const std::size_t mark = logMark();
    mainButton()->click();
    QDialog* dialog = page->saveDialog();
    ASSERT_NE(dialog, nullptr);
    EXPECT_TRUE(dialog->isVisible());
    if (byButton) {
      answerDialog(dialog, 0);
    } else {
      dialog->reject();
      scheduler.advanceBy(100ms);
    }
    // Runs the deferred deletion so that saveDialog() reports the closed dialog as gone.
    testing::flushDeletes();
    EXPECT_EQ(page->saveDialog(), nullptr);
    EXPECT_EQ(currentStep(), 3);
    EXPECT_EQ(writtenSince(mark), std::vector<std::string>{});
  }
}

// One refusal scenario: the board type, the step where the board refuses, whether it refuses by a
// calibration lock (true) or by overexposure (false), and the step key suffix expected on the main
// button after the dialog closes.
struct RefusalCase {
  DeviceBoardType board;
  int step;
  bool locked;
  std::string recapture;
};

// GoogleTest uses this to print the case in failure messages, for example "straight step 1
// locked".
void PrintTo(const RefusalCase& c, std::ostream* out) {
  *out << (c.board == DeviceBoardType::straight ? "straight" : "curved") << " step " << c.step
       << (c.locked ? " locked" : " overexposed");
}

class CalibrationRefusalTest : public CalibrationPageTest,
                               public ::testing::WithParamInterface<RefusalCase> {};

TEST_P(CalibrationRefusalTest, IsExplainedInADialogAndOffersARecapture) {
  const RefusalCase& c = GetParam();
  connectBoard(c.board);
  reachStep(c.step);
  if (c.locked) {
    link->board->setCalibrationLocked(true);
  } else {
    link->board->setOverexposed(true);
  }
  const std::size_t mark = logMark();
  press();
  // The board's status refuses it before the capture is sent.
  EXPECT_EQ(writtenSince(mark), std::vector<std::string>{kSensorQuery});
  EXPECT_EQ(currentStep(), c.step);
  // Both kinds of refusal use the overexposure dialog, which differs only in its text.
  auto* dialog = static_cast<AppDialog*>(page->overexposureDialog());
  ASSERT_NE(dialog, nullptr);
  EXPECT_EQ(dialog->titleLabel()->text(), text("calibration.overexposedDialog.title"));
  EXPECT_EQ(dialog->textLabel()->text(),
            text(c.locked ? "errors.calibration.locked" : "errors.calibration.overexposed"));
  EXPECT_FALSE(page->dataCard()->errorLabel()->isVisible());
  EXPECT_FALSE(stepper()->errorLabel()->isVisible());
  // The step is marked as failed only once the dialog is closed, and the main button then offers a
  // recapture.
  EXPECT_EQ(page->state().errorStep(), std::nullopt) << "marked once the dialog is closed";

  answerDialog(dialog, 0);
  EXPECT_EQ(page->state().errorStep(), c.step);
  EXPECT_EQ(mainLabel(), text(stepKey(c.recapture)));

  // Fixed on the board, the next capture goes through and clears the mark.
  link->board->setCalibrationLocked(false);
  link->board->setOverexposed(false);
  press();
  EXPECT_EQ(currentStep(), c.step + 1);
  EXPECT_EQ(page->state().errorStep(), std::nullopt);
}

// Straight steps 1 and 2 are the white and black captures, and curved step 3 is the second black
// half.
INSTANTIATE_TEST_SUITE_P(
    Steps, CalibrationRefusalTest,
    ::testing::Values(RefusalCase{DeviceBoardType::straight, 1, true, "white.recapture"},
                      RefusalCase{DeviceBoardType::straight, 2, false, "black.recapture"},
                      RefusalCase{DeviceBoardType::curved, 3, false, "blackSecondHalf.recapture"}));

TEST_F(CalibrationPageTest, ASilentBoardShowsTheErrorInBothCardsAndOffersARetry) {
  connectBoard(DeviceBoardType::straight);
  reachStep(1);
  // A value of 1 drops every answer, so each query times out.
  link->board->faults().dropEveryNthAnswer = 1;
  const TimePoint pressed = scheduler.now();
  mainButton()->click();
  // The status query is tried three times, 800 ms each.
  scheduler.advanceBy(2390ms);
  EXPECT_FALSE(stepper()->errorLabel()->isVisible());
  EXPECT_FALSE(mainButton()->isEnabled());
  scheduler.advanceBy(110ms);
  EXPECT_LE(scheduler.now() - pressed, 2500ms);
  EXPECT_TRUE(stepper()->errorLabel()->isVisible());
  EXPECT_EQ(stepper()->errorLabel()->text(), text("errors.device.responseTimeout"));
  EXPECT_TRUE(page->dataCard()->errorLabel()->isVisible());
  EXPECT_EQ(page->dataCard()->errorLabel()->text(), text("errors.device.responseTimeout"));
  EXPECT_EQ(page->overexposureDialog(), nullptr);
  EXPECT_EQ(currentStep(), 1);
  EXPECT_EQ(mainLabel(), text(stepKey("white.retry")));

  // Setting 0 makes the board answer again, so the retry goes through and clears the error.
  link->board->faults().dropEveryNthAnswer = 0;
  press();
  EXPECT_EQ(currentStep(), 2);
  EXPECT_FALSE(stepper()->errorLabel()->isVisible());
}

TEST_F(CalibrationPageTest, ReadingTheStoredValuesShowsThemAndAFailedReadKeepsThem) {
  connectBoard(DeviceBoardType::straight);
  CalibrationDataCard* card = page->dataCard();
  const std::size_t mark = logMark();
  // While reading, the button is disabled and its caption shows a busy loading label. The read
  // writes only the read frame.
  card->readButton()->click();
  EXPECT_FALSE(card->readButton()->isEnabled());
  EXPECT_EQ(card->readButton()->caption()->label(), text("calibration.data.loading"));
  EXPECT_TRUE(card->readButton()->caption()->isBusy());
  scheduler.advanceBy(100ms);
  EXPECT_EQ(writtenSince(mark), std::vector<std::string>{frameHex(5)});
  EXPECT_EQ(card->readButton()->caption()->label(), text("calibration.data.read"));
  ASSERT_TRUE(card->grid()->isVisible());
  const CalibrationData stored = *link->session->calibrationData();
  CalibrationChannelCard* first = card->grid()->channelCard(0);
  // Channel numbers start at 1, so card 0 shows channel 1.
  EXPECT_EQ(first->tile()->channel(), 1);
  EXPECT_FALSE(first->tile()->isActive());
  EXPECT_EQ(first->backgroundRow()->labelWidget()->text(), text("calibration.data.background"));
  EXPECT_EQ(first->backgroundRow()->valueWidget()->text(), QString::number(stored.background()[0]));
  EXPECT_EQ(card->grid()->channelCard(7)->lineRow()->valueWidget()->text(),
            QString::number(stored.line()[7]));

  link->board->faults().dropEveryNthAnswer = 1;
  card->readButton()->click();
  // 2500 ms covers the whole timeout. A failed read keeps the last values on show and enables the
  // button again.
  scheduler.advanceBy(2500ms);
  EXPECT_EQ(card->errorLabel()->text(), text("errors.device.responseTimeout"));
  EXPECT_TRUE(card->grid()->isVisible());
  EXPECT_EQ(card->grid()->channelCard(7)->lineRow()->valueWidget()->text(),
            QString::number(stored.line()[7]));
  EXPECT_TRUE(card->readButton()->isEnabled());
}

TEST_F(CalibrationPageTest, TheStoredValuesStayWholeInEveryLanguageAtTheNarrowestWidth) {
  connectBoard(DeviceBoardType::straight);
  page->dataCard()->readButton()->click();
  scheduler.advanceBy(100ms);
  ASSERT_TRUE(page->dataCard()->grid()->isVisible());
  for (const AppLocale& locale : AppLocale::values()) {
    SCOPED_TRACE(locale.code());
    testing::useLocale(locale);
    QEvent change(QEvent::LanguageChange);
    QCoreApplication::sendEvent(page.get(), &change);
    // Each locale is applied through a LanguageChange event and then the page is narrowed to its
    // minimum width. The check expects no text in the data card to be cut.
    page->resize(page->minimumSizeHint().width(), 900);
    // A channel label of another height lays out the tile, then its card, then the grid, each in
    // a pass of its own.
    for (int pass = 0; pass < 5; ++pass)
      QCoreApplication::processEvents();
    EXPECT_EQ(testing::cutTexts(*page->dataCard()), QStringList());
  }
}

TEST_F(CalibrationPageTest, LeavingThePageDuringACaptureLetsTheSessionFinish) {
  connectBoard(DeviceBoardType::straight);
  reachStep(1);
  mainButton()->click();
  // Destroying the page during a capture must not stop it: the session still finishes and records
  // the white capture.
  page.reset();
  scheduler.advanceBy(100ms);
  EXPECT_TRUE(link->session->whiteCaptured());
  EXPECT_FALSE(link->session->isCapturingWhite());
}

TEST_F(CalibrationPageTest, TheTutorialOpensTheTeachingVideoPage) {
  openPage(DeviceBoardType::straight);
  EXPECT_EQ(page->teachingVideoButton()->caption()->label(), text("calibration.teachingVideo"));
  EXPECT_EQ(page->teachingVideoButton()->caption()->icon(), AppIcon::playArrow);
  page->teachingVideoButton()->click();
  // The launcher keeps (URL, mode) pairs; one press must ask for exactly one URL, opened in an
  // external application.
  ASSERT_EQ(launcher->calls.size(), 1u);
  EXPECT_EQ(launcher->calls[0].second, UrlLaunchMode::externalApplication);
  const QUrl opened(QString::fromStdString(launcher->calls[0].first));
  EXPECT_EQ(opened, CalibrationPage::teachingVideoUrl());
  EXPECT_EQ(opened.path(), QStringLiteral("/calibrate-video.html"));
}

class CalibrationPageLanguageTest : public CalibrationPageTest,
                                    public ::testing::WithParamInterface<AppLocale> {
 protected:
  // Sets English again after the base teardown, since the test changes the locale.
  void TearDown() override {
    CalibrationPageTest::TearDown();
    testing::useLocale(AppLocale::en());
  }
};

TEST_P(CalibrationPageLanguageTest, TextsFitInA1280By720Window) {
  testing::useLocale(GetParam());
  connectBoard(DeviceBoardType::curved);
  // The page gets the window less the navigation rail width and 64 pixels.
  page->resize(1280 - NavigationRail::kWidth, 720 - 64);
  reachStep(1);
  QCoreApplication::processEvents();
  const std::vector<ButtonIconLabel*> captions{
      page->teachingVideoButton()->caption(), page->dataCard()->readButton()->caption(),
      openAction()->previousButton()->caption(), mainButton()->caption()};
  for (ButtonIconLabel* caption : captions) {
    // A caption whose displayed text equals its full label was not shortened.
    EXPECT_EQ(caption->labelWidget()->displayedText(), caption->label());
  }
  EXPECT_EQ(page->banner()->pill()->labelWidget()->displayedText(),
            text("calibration.connection.ready"));
  EXPECT_EQ(page->header()->titleLabel()->text(), text("calibration.title"));
}

// Each instance is named after its locale code.
INSTANTIATE_TEST_SUITE_P(Locales, CalibrationPageLanguageTest,
                         ::testing::ValuesIn(AppLocale::values()),
                         [](const auto& info) { return info.param.code(); });

TEST_F(CalibrationPageTest, ALanguageChangeRetranslatesThePage) {
  connectBoard(DeviceBoardType::straight);
  // After the switch, text() resolves in Japanese, so equal texts show the page retranslated on
  // the event.
  testing::useLocale(AppLocale::ja());
  QEvent change(QEvent::LanguageChange);
  QCoreApplication::sendEvent(page.get(), &change);
  EXPECT_EQ(page->header()->titleLabel()->text(), text("calibration.title"));
  EXPECT_EQ(mainLabel(), text(stepKey("prepare.start")));
  EXPECT_EQ(stepper()->stepRow(1)->title()->text(), text(stepKey("white.title")));
  testing::useLocale(AppLocale::en());
}

// Runs without the fixture: it needs no board, only the step pictures.
TEST(CalibrationStepImageFrame, EveryStepPictureLoadsAndAMissingOneIsNamed) {
  testing::useLocale(AppLocale::en());
  for (const CalibrationBoardType type :
       {CalibrationBoardType::straight, CalibrationBoardType::curved}) {
    for (const CalibrationWizardStep step : calibrationWizardSteps(type)) {
      const auto image = calibrationStepImage(type, step);
      // Steps without a picture are skipped.
      if (!image) continue;
      SCOPED_TRACE(*image);
      StepImageFrame frame;
      frame.setImage(*image);
      EXPECT_TRUE(frame.imageLoaded());
      const QSize size = frame.imageLabel()->pixmap().size();
      // Every loaded picture must fit within the frame's maximum size.
      EXPECT_LE(size.width(), StepImageFrame::kMaxImageSize.width());
      EXPECT_LE(size.height(), StepImageFrame::kMaxImageSize.height());
      EXPECT_FALSE(frame.failureLabel()->isVisibleTo(&frame));
    }
  }
  StepImageFrame frame;
  // A file that does not exist leaves the frame without an image and shows the failure label.
  frame.setImage("assets/calibration_step_image/missing.png");
  EXPECT_FALSE(frame.imageLoaded());
  EXPECT_TRUE(frame.failureLabel()->isVisibleTo(&frame));
  EXPECT_EQ(frame.failureLabel()->text(), text("calibration.imageLoadFailure"));
}

}  // namespace
}  // namespace vantrel
