/*
 * Drives the dashboard's recording card against the fixture's simulated board on virtual time.
 * Each test connects, answers the file chooser through chosenRecordingFile and clicks the record
 * button. It then checks the card's labels, the recording controller's state and the CSV that was
 * written. Stopping, a cancelled choice, a closed page, a pulled cable, a language change and an
 * unwritable file are each covered, and CSV size is checked by counting lines against the sample
 * count.
 */
#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QDir>
#include <QEvent>
#include <QLabel>
#include <QTemporaryDir>
#include <filesystem>
#include <fstream>
#include <regex>
#include <string>

#include "debug_dashboard_test_support.h"
#include "features/device_session/sensor_sample_csv.h"
#include "features/recording/recording_card.h"
#include "shared/ui/button_icon_label.h"
#include "shared/ui/elided_label.h"

namespace vantrel {
namespace {

using namespace std::chrono_literals;

class DashboardRecordingTest : public testing::DebugDashboardFixture {
 protected:
  RecordingCard* card() const { return page->recordingCard(); }
  void clickRecord() const { card()->recordButton()->click(); }
  QString buttonText() const { return card()->recordButton()->caption()->label(); }
  QString filePath(const char* name) const { return QDir(directory.path()).filePath(name); }

  // Counts newline-separated lines, including a last line without a newline; a file that cannot be
  // opened gives 0, since the first getline already fails.
  static std::size_t lineCount(const QString& path) {
    std::ifstream file(path.toStdString());
    std::size_t lines = 0;
    for (std::string line; std::getline(file, line);)
      ++lines;
    return lines;
  }

  // Each test gets its own directory, removed with the fixture, so files written by one test never
  // meet another.
  QTemporaryDir directory;
};

TEST_F(DashboardRecordingTest, RecordsToTheChosenFileUntilStop) {
  // Recording is impossible until a board is connected.
  EXPECT_FALSE(card()->recordButton()->isEnabled());
  connectBoard();
  ASSERT_TRUE(card()->recordButton()->isEnabled());
  EXPECT_EQ(card()->statusLabel()->text(), testing::text("debugDashboard.recording.idle"));
  EXPECT_FALSE(card()->fileLabel()->isVisibleTo(card()));

  chosenRecordingFile = filePath("run.csv");
  clickRecord();
  // The chooser is asked exactly once, and the name it is offered must match the pattern below:
  // the fixed prefix, then eight digits, a dash and six digits.
  ASSERT_EQ(offeredRecordingNames.size(), 1U);
  EXPECT_TRUE(std::regex_match(offeredRecordingNames[0].toStdString(),
                               std::regex(R"(vantrel-straight-hw1\.2-\d{8}-\d{6}\.csv)")))
      << offeredRecordingNames[0].toStdString();
  ASSERT_TRUE(recording->isRecording());
  // Starting a recording also sets the session polling, though the page's start button was never
  // clicked.
  EXPECT_TRUE(link->session->isPolling());
  EXPECT_EQ(buttonText(), testing::text("debugDashboard.recording.stop"));
  EXPECT_EQ(card()->statusLabel()->text(), testing::text("debugDashboard.recording.recording"));
  EXPECT_EQ(card()->fileLabel()->text(),
            testing::text("debugDashboard.recording.file",
                          {{"path", QDir::toNativeSeparators(filePath("run.csv")).toStdString()}}));

  // 61 s of virtual time show as 1:01, minutes and two-digit seconds.
  scheduler.advanceBy(61s);
  EXPECT_EQ(card()->elapsedLabel()->text(),
            testing::text("debugDashboard.recording.elapsed", {{"time", "1:01"}}));
  EXPECT_EQ(card()->samplesLabel()->text(),
            testing::text("debugDashboard.recording.samples",
                          {{"count", std::to_string(recording->sampleCount())}}));
  // At the default 200 ms interval, 61 s give about 305 polls, well over 250.
  EXPECT_GT(recording->sampleCount(), 250);

  clickRecord();
  EXPECT_FALSE(recording->isRecording());
  EXPECT_EQ(card()->statusLabel()->text(), testing::text("debugDashboard.recording.stopped"));
  EXPECT_EQ(buttonText(), testing::text("debugDashboard.recording.record"));
  // The file holds one line per sample plus one more line.
  EXPECT_EQ(lineCount(filePath("run.csv")), static_cast<std::size_t>(recording->sampleCount()) + 1);
}

TEST_F(DashboardRecordingTest, ACancelledChoiceRecordsNothing) {
  connectBoard();
  // An empty optional is how the chooser answers a cancelled choice.
  chosenRecordingFile.reset();
  clickRecord();
  EXPECT_FALSE(recording->isRecording());
  // With nothing opened, end() has no recording to finish and returns false.
  EXPECT_FALSE(recording->end());
  EXPECT_FALSE(link->session->isPolling());
}

TEST_F(DashboardRecordingTest, GoesOnWhileThePageIsAwayAndShowsOnTheNextPage) {
  connectBoard();
  chosenRecordingFile = filePath("away.csv");
  clickRecord();
  // Destroying the page and flushing deferred deletes leaves only the controller, which must keep
  // sampling on its own.
  page.reset();
  testing::flushDeletes();
  scheduler.advanceBy(2s);
  ASSERT_TRUE(recording->isRecording());
  const auto countWhileAway = recording->sampleCount();
  // 2 s at 200 ms hold about ten polls; at least nine must have been recorded.
  EXPECT_GE(countWhileAway, 9);

  // A fresh page reads the running recording's state rather than starting out idle.
  page = makePage();
  EXPECT_EQ(card()->statusLabel()->text(), testing::text("debugDashboard.recording.recording"));
  EXPECT_EQ(card()->samplesLabel()->text(),
            testing::text("debugDashboard.recording.samples",
                          {{"count", std::to_string(countWhileAway)}}));
}

TEST_F(DashboardRecordingTest, SaysThatTheBoardWasDisconnected) {
  connectBoard();
  chosenRecordingFile = filePath("cut.csv");
  clickRecord();
  scheduler.advanceBy(1s);
  // The cable is pulled mid-recording; 100 ms later the recording must have ended on its own.
  link->board->pullCable();
  scheduler.advanceBy(100ms);
  EXPECT_FALSE(recording->isRecording());
  EXPECT_EQ(card()->statusLabel()->text(), testing::text("debugDashboard.recording.disconnected"));
  // The "role" property selects the label's style: "description" here, "error" for a failed write.
  EXPECT_EQ(card()->statusLabel()->property("role").toString(), QStringLiteral("description"));
  EXPECT_FALSE(card()->recordButton()->isEnabled());
  // Every sample taken before the cut is still in the file.
  EXPECT_EQ(lineCount(filePath("cut.csv")), static_cast<std::size_t>(recording->sampleCount()) + 1);
}

TEST_F(DashboardRecordingTest, ItsTextsFollowTheLanguageWhileTheRecordingStaysAsItWas) {
  connectBoard();
  chosenRecordingFile = filePath("run.csv");
  clickRecord();
  // Record for 2 s, stop, then wait 1 s more, so the count is read after stopping and can no
  // longer grow.
  scheduler.advanceBy(2s);
  clickRecord();
  scheduler.advanceBy(1s);
  const std::string count = std::to_string(recording->sampleCount());

  testing::useUiLanguage(AppLocale::zhCN());
  // Changing the language alone does nothing visible; the card retranslates when it receives the
  // LanguageChange event.
  QEvent change(QEvent::LanguageChange);
  QCoreApplication::sendEvent(card(), &change);
  EXPECT_EQ(card()->statusLabel()->text(), testing::text("debugDashboard.recording.stopped"));
  EXPECT_EQ(card()->samplesLabel()->text(),
            testing::text("debugDashboard.recording.samples", {{"count", count}}));
  EXPECT_EQ(buttonText(), testing::text("debugDashboard.recording.record"));
  // The fixed string checks the Chinese caption itself, not only the translation lookup.
  EXPECT_EQ(buttonText(), QStringLiteral("开始录制"));
}

// /dev/full: a file that takes no byte, as on a full disk.
#ifdef __linux__
TEST_F(DashboardRecordingTest, SaysThatTheFileCouldNotBeWritten) {
  connectBoard();
  chosenRecordingFile = QStringLiteral("/dev/full");
  clickRecord();
  EXPECT_FALSE(recording->isRecording());
  // The failure appears right after the click, carrying the system's error text, and leaves no
  // recording running.
  EXPECT_EQ(card()->statusLabel()->text(), testing::text("debugDashboard.recording.writeFailed",
                                                         {{"error", "No space left on device"}}));
  EXPECT_EQ(card()->statusLabel()->property("role").toString(), QStringLiteral("error"));
}
#endif

}  // namespace
}  // namespace vantrel
