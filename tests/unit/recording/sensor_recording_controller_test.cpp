#include <gtest/gtest.h>

#ifdef __linux__
#include <sys/resource.h>
#endif

#include <csignal>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "features/device_session/device_session_controller.h"
#include "features/device_session/sensor_sample_csv.h"
#include "features/recording/sensor_recording_controller.h"
#include "features/serial_connection/serial_connection_controller.h"
#include "shared/async/virtual_scheduler.h"
#include "support/simulated_board_link.h"

namespace vantrel {
namespace {

using namespace std::chrono_literals;

std::vector<std::string> fileLines(const std::filesystem::path& path) {
  std::ifstream in(path, std::ios::binary);
  std::stringstream content;
  content << in.rdbuf();
  const std::string text = content.str();
  std::vector<std::string> lines;
  std::size_t begin = 0;
  for (std::size_t end = text.find('\n'); end != std::string::npos; end = text.find('\n', begin)) {
    lines.push_back(text.substr(begin, end - begin));
    begin = end + 1;
  }
  // A last line without its line end is kept as it is, so a cut row would show.
  if (begin < text.size()) lines.push_back(text.substr(begin));
  return lines;
}

// The columns after the time, read straight from a 20-byte record as the board sent it: status,
// digital bits (channel 1 in bit 0), 8 analog, 8 normalized, offset (little-endian).
std::string columnsOf(const Bytes& record) {
  std::string columns;
  for (int channel = 0; channel < 8; ++channel)
    columns += ((record[1] >> channel) & 1U) != 0 ? ",1" : ",0";
  for (int i = 2; i < 18; ++i)
    columns += "," + std::to_string(record[static_cast<std::size_t>(i)]);
  const auto offset = static_cast<std::int16_t>(record[18] | (record[19] << 8));
  return columns + "," + std::to_string(offset);
}

std::string columnsOf(const std::string& row) {
  return row.substr(row.find(','));
}

class SensorRecordingControllerTest : public ::testing::Test {
 protected:
  SensorRecordingControllerTest() {
    recording = std::make_shared<SensorRecordingController>(session, scheduler);
    directory = std::filesystem::temp_directory_path() /
                (std::string("vantrel-recording-") +
                 ::testing::UnitTest::GetInstance()->current_test_info()->name());
    std::filesystem::create_directories(directory);
  }
  ~SensorRecordingControllerTest() override {
    recording->dispose();
    std::filesystem::remove_all(directory);
  }

  void connectAtTenMilliseconds() {
    board->keepSentSensorRecords();
    auto connecting = serial->connect();
    connecting.start();
    for (int i = 0; i < 2000 && !connecting.isReady(); ++i)
      scheduler.advanceBy(1ms);
    ASSERT_TRUE(connecting.isReady());
    connecting.result();
    scheduler.advanceBy(100ms);
    ASSERT_TRUE(session->deviceInfoReady());
    session->setSensorPollInterval(10);
  }

  // Every row after the header against the board's own account, in order.
  void expectRowsAreTheBoardsRecords(const std::vector<std::string>& lines,
                                     std::size_t expectedRows) {
    ASSERT_EQ(lines.size(), expectedRows + 1);
    EXPECT_EQ(lines.front(), sensorSampleCsvHeader());
    const std::vector<Bytes>& sent = board->sentSensorRecords();
    ASSERT_GE(sent.size(), expectedRows);
    for (std::size_t i = 0; i < expectedRows; ++i)
      ASSERT_EQ(columnsOf(lines[i + 1]), columnsOf(sent[i])) << "row " << i + 1;
  }

  VirtualScheduler scheduler;
  testing::SimulatedBoardLink link{scheduler};
  const std::shared_ptr<sim::SimulatedBoard>& board = link.board;
  const std::shared_ptr<SerialConnectionController>& serial = link.serial;
  const std::shared_ptr<DeviceSessionController>& session = link.session;
  std::shared_ptr<SensorRecordingController> recording;
  std::filesystem::path directory;
};

TEST_F(SensorRecordingControllerTest, RecordsEverySampleTheBoardSentAtTenMilliseconds) {
  connectAtTenMilliseconds();
  const auto path = directory / "run.csv";
  recording->start(path.string());
  ASSERT_TRUE(recording->isRecording());
  ASSERT_TRUE(session->isPolling());
  scheduler.advanceBy(5s);
  // The last answers settle before the recording stops, so the board's account is complete.
  session->stopSensorPolling();
  scheduler.advanceBy(100ms);
  const std::size_t sent = board->sentSensorRecords().size();
  recording->stop();

  EXPECT_FALSE(recording->isRecording());
  EXPECT_EQ(recording->end(), SensorRecordingEnd::stopped);
  EXPECT_EQ(recording->elapsed(), 5100ms);
  // One answer for each poll at 0, 10, ..., 5000 ms: none lost, none twice.
  EXPECT_EQ(recording->sampleCount(), 501);
  EXPECT_EQ(sent, 501U);
  const std::vector<std::string> lines = fileLines(path);
  expectRowsAreTheBoardsRecords(lines, sent);
  // Times count from the start, rising with every answer.
  for (std::size_t i = 2; i < lines.size(); ++i)
    EXPECT_LT(std::stoll(lines[i - 1]), std::stoll(lines[i])) << "row " << i;
}

TEST_F(SensorRecordingControllerTest, DisconnectEndsTheRecordingWithACompleteClosedFile) {
  connectAtTenMilliseconds();
  const auto path = directory / "cut.csv";
  recording->start(path.string());
  scheduler.advanceBy(1s);
  board->pullCable();
  scheduler.advanceBy(100ms);

  EXPECT_FALSE(recording->isRecording());
  EXPECT_EQ(recording->end(), SensorRecordingEnd::disconnected);
  EXPECT_FALSE(recording->errorMessage());
  EXPECT_GE(recording->sampleCount(), 95);
  expectRowsAreTheBoardsRecords(fileLines(path),
                                static_cast<std::size_t>(recording->sampleCount()));
}

// /dev/full and the file size limit are Linux's ways to make a disk full on demand.
#ifdef __linux__
TEST_F(SensorRecordingControllerTest, AFileThatCannotBeOpenedEndsTheAttemptAsAFailedWrite) {
  connectAtTenMilliseconds();
  for (const std::string& path :
       {(directory / "missing" / "run.csv").string(), std::string("/dev/full")}) {
    recording->start(path);
    EXPECT_FALSE(recording->isRecording()) << path;
    EXPECT_EQ(recording->end(), SensorRecordingEnd::writeFailed) << path;
    EXPECT_TRUE(recording->errorMessage()) << path;
    EXPECT_EQ(recording->sampleCount(), 0) << path;
  }
  EXPECT_EQ(recording->errorMessage(), "No space left on device");
  EXPECT_FALSE(session->isPolling());
}

// The file stops growing part-way, as on a full disk: the recording ends at that sample and the
// file keeps the rows written before it, whole.
TEST_F(SensorRecordingControllerTest, AFailedWriteStopsAndKeepsTheWholeRowsWritten) {
  connectAtTenMilliseconds();
  const auto path = directory / "full.csv";
  rlimit previous{};
  ASSERT_EQ(::getrlimit(RLIMIT_FSIZE, &previous), 0);
  const auto previousHandler = std::signal(SIGXFSZ, SIG_IGN);
  rlimit limited = previous;
  limited.rlim_cur = 2000;
  ASSERT_EQ(::setrlimit(RLIMIT_FSIZE, &limited), 0);
  recording->start(path.string());
  scheduler.advanceBy(1s);
  ::setrlimit(RLIMIT_FSIZE, &previous);
  std::signal(SIGXFSZ, previousHandler);

  EXPECT_FALSE(recording->isRecording());
  EXPECT_EQ(recording->end(), SensorRecordingEnd::writeFailed);
  EXPECT_EQ(recording->errorMessage(), "File too large");
  ASSERT_GT(recording->sampleCount(), 0);
  EXPECT_LE(std::filesystem::file_size(path), 2000U);
  expectRowsAreTheBoardsRecords(fileLines(path),
                                static_cast<std::size_t>(recording->sampleCount()));
  // Later samples go nowhere.
  const auto count = recording->sampleCount();
  scheduler.advanceBy(100ms);
  EXPECT_EQ(recording->sampleCount(), count);
}

#endif

TEST_F(SensorRecordingControllerTest, StartIsIgnoredWithoutALink) {
  recording->start((directory / "never.csv").string());
  EXPECT_FALSE(recording->isRecording());
  EXPECT_FALSE(recording->end());
  EXPECT_FALSE(std::filesystem::exists(directory / "never.csv"));
}

}  // namespace
}  // namespace vantrel
