// The support report against the simulated board, on virtual time: what the file holds, and what
// the user is told when it cannot be written.
#include "features/support_report/support_report_controller.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdio>
#include <fstream>
#include <memory>
#include <nlohmann/json.hpp>
#include <optional>
#include <sstream>

#include "features/serial_connection/serial_connection_controller.h"
#include "shared/async/virtual_scheduler.h"
#include "support/run_on_virtual_time.h"
#include "support/simulated_board_link.h"

namespace vantrel::testing {
namespace {

using namespace std::chrono_literals;
using nlohmann::json;

// Builds everything anew per test through `start`, so a test can give the board its own settings.
// `link` is optional so that it can be built late.
class SupportReportControllerTest : public ::testing::Test {
 protected:
  void start(sim::BoardSettings settings = {}) {
    // The link and the report share one clock function, so times in the file follow virtual time.
    link.emplace(scheduler, std::move(settings), [this] { return wallClockMs(); });
    board = link->board;
    serial = link->serial;
    session = link->session;
    report = std::make_shared<SupportReportController>(SupportReportController::Sources{
        serial, session, ToolEnvironment{"1.0.1+2", "Test OS 1 (linux 6.1, x86_64)", "6.4.2"},
        [] {
          // A fixed port description, so the report's port fields can be compared exactly.
          return SerialPortDescriptor{"COM3", "USB-SERIAL CH340"};
        },
        [](std::string_view key) { return "text of " + std::string(key); },
        [this] { return wallClockMs(); }});
  }
  // The report is dropped before the link it draws on. `std::remove` only fails quietly when a
  // test wrote no file.
  void TearDown() override {
    report.reset();
    link.reset();
    std::remove(path.c_str());
  }
  // A fixed epoch offset plus virtual milliseconds. At virtual time 0 this gives 1700000000000,
  // and 12 s later it gives 1700000012000.
  std::int64_t wallClockMs() const { return 1'700'000'000'000 + toMilliseconds(scheduler.now()); }

  void connect() {
    runToEnd(scheduler, serial->connect());
    // Waits at most 5 s of virtual time for the session's identity query to be answered.
    ASSERT_TRUE(advanceUntil(
        scheduler, [this] { return session->deviceInfoReady(); }, 5s));
  }
  void poll(int intervalMs, Duration time) {
    session->setSensorPollInterval(intervalMs);
    session->startSensorPolling();
    scheduler.advanceBy(time);
    session->stopSensorPolling();
    // Lets the reply to the last poll come in after polling stops.
    scheduler.advanceBy(50ms);
  }
  json saveAndRead() {
    runToEnd(scheduler, report->save(path));
    EXPECT_EQ(report->savedPath(), path);
    EXPECT_FALSE(report->errorMessage());
    std::ifstream file(path);
    std::stringstream text;
    text << file.rdbuf();
    // A malformed file makes `json::parse` throw, which fails the test.
    return json::parse(text.str());
  }

  VirtualScheduler scheduler;
  std::optional<SimulatedBoardLink> link;
  std::shared_ptr<sim::SimulatedBoard> board;
  std::shared_ptr<SerialConnectionController> serial;
  std::shared_ptr<DeviceSessionController> session;
  std::shared_ptr<SupportReportController> report;
  // The process id in the name keeps concurrent test processes from writing the same file.
  std::string path =
      ::testing::TempDir() + "vantrel_support_report_" + std::to_string(getpid()) + ".json";
};

TEST_F(SupportReportControllerTest, HoldsTheToolTheBoardItsRecordsAndTheLastFiveSeconds) {
  start();
  connect();
  // Polling every 100 ms for 12 s, counting both ends, gives the 121 polls checked below.
  poll(100, 12s);
  const json document = saveAndRead();

  EXPECT_EQ(document.at("tool").at("version"), "1.0.1+2");
  EXPECT_EQ(document.at("tool").at("operatingSystem"), "Test OS 1 (linux 6.1, x86_64)");
  EXPECT_EQ(document.at("tool").at("qtVersion"), "6.4.2");
  EXPECT_EQ(document.at("port").at("name"), "COM3");
  EXPECT_EQ(document.at("port").at("description"), "USB-SERIAL CH340");
  EXPECT_EQ(document.at("connected"), true);
  EXPECT_EQ(document.at("device").at("hardwareVersion"), "1.2");
  EXPECT_EQ(document.at("device").at("runMode"), "normal");
  // Read afresh for the report, as the board stores them.
  EXPECT_EQ(document.at("calibration").at("background").size(), 8u);
  const json& qc = document.at("qc");
  EXPECT_EQ(qc.at("entries").size(), 7u);
  EXPECT_TRUE(qc.at("unreadable").is_null());
  EXPECT_EQ(qc.at("entries")[0].at("status"), "present");
  // The link keeps its newest 200 log entries; the report takes them all.
  EXPECT_EQ(document.at("serialLog").size(), 200u);
  // 121 polls 100 ms apart; the samples of the five seconds up to the last one remain.
  const json& samples = document.at("samples");
  // A 5000 ms window with samples 100 ms apart, counting both ends, holds 5000 / 100 + 1 = 51
  // samples.
  EXPECT_EQ(samples.size(), 51u);
  EXPECT_EQ(samples.back().at("timeMs").get<std::int64_t>() -
                samples.front().at("timeMs").get<std::int64_t>(),
            5000);
  // Link health counts every poll, including the ones that fell outside the sample window.
  EXPECT_EQ(document.at("linkHealth").at("samples"), 121);
}

TEST_F(SupportReportControllerTest, WithoutABoardItStillWritesWhatItKnows) {
  // No `connect`: the report is still written, with null or empty sections where the board's data
  // would go.
  start();
  const json document = saveAndRead();
  EXPECT_EQ(document.at("connected"), false);
  EXPECT_TRUE(document.at("device").is_null());
  EXPECT_TRUE(document.at("calibration").is_null());
  EXPECT_EQ(document.at("qc").at("unreadable"), "not connected");
  EXPECT_TRUE(document.at("samples").empty());
}

TEST_F(SupportReportControllerTest, ABoardInItsBootloaderHasNoQcRecordToRead) {
  sim::BoardSettings settings;
  // The board boots straight into its bootloader, so the session's identity reads run mode
  // "bootloader".
  settings.faults.startInBootloader = true;
  start(settings);
  connect();
  const json document = saveAndRead();
  EXPECT_EQ(document.at("device").at("runMode"), "bootloader");
  EXPECT_EQ(document.at("qc").at("unreadable"), "the board runs its bootloader");
}

TEST_F(SupportReportControllerTest, AFileThatCannotBeWrittenIsSaidWithTheSystemsReason) {
  start();
  int notifications = 0;
  const auto subscription = report->subscribe([&] { ++notifications; });
  // The folder does not exist, so opening the file fails before anything is written.
  runToEnd(scheduler, report->save(::testing::TempDir() + "no-such-folder/report.json"));
  EXPECT_FALSE(report->savedPath());
  // The system's own text for the failure, while `errorUserMessage` carries a key for the
  // user-facing wording.
  EXPECT_EQ(report->errorMessage(), "No such file or directory");
  ASSERT_TRUE(report->errorUserMessage());
  EXPECT_EQ(report->errorUserMessage()->key, "supportReport.writeFailed");
  EXPECT_FALSE(report->isSaving());
  // A single failed save notifies subscribers exactly twice.
  EXPECT_EQ(notifications, 2);
}

TEST_F(SupportReportControllerTest, AFullDiskIsSaidAsSuch) {
  // /dev/full opens for writing but every write to it fails for lack of space, so the save fails
  // when it writes.
  if (access("/dev/full", W_OK) != 0) GTEST_SKIP() << "no /dev/full on this system";
  start();
  runToEnd(scheduler, report->save("/dev/full"));
  EXPECT_EQ(report->errorMessage(), "No space left on device");
}

}  // namespace
}  // namespace vantrel::testing
