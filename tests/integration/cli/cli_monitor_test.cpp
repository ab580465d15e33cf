/*
 * Checks vantrel-cli's monitor command on the simulated board: one JSON line per sample, the CSV
 * recording that matches those lines row for row, ending by duration, and the link-health
 * statistics printed at the end. Each test's CSV file is named by process ID and removed in
 * TearDown.
 */
#include <unistd.h>

#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "cli_fixture.h"

namespace vantrel::testing {
namespace {

using nlohmann::json;

std::vector<std::string> readLines(const std::string& path) {
  // A file that cannot be opened gives an empty list, which the row count check then fails.
  std::ifstream file(path);
  std::vector<std::string> lines;
  for (std::string line; std::getline(file, line);)
    lines.push_back(line);
  return lines;
}

// The CSV row a JSON sample line stands for.
std::string csvRowOf(const json& sample) {
  // The row has 1 + 8 + 8 + 8 + 1 = 26 columns, as in the header; for example digital
  // [false,false,false,true,true,false,false,false] adds ",0,0,0,1,1,0,0,0".
  std::string row = std::to_string(sample.at("timeMs").get<long long>());
  for (const bool on : sample.at("digital"))
    row += on ? ",1" : ",0";
  for (const int value : sample.at("analog"))
    row += "," + std::to_string(value);
  for (const int value : sample.at("normalized"))
    row += "," + std::to_string(value);
  return row + "," + std::to_string(sample.at("offset").get<int>());
}

class CliMonitorTest : public CliOnBoardTest {
 protected:
  void TearDown() override { std::remove(csvPath.c_str()); }

  std::string csvPath =
      ::testing::TempDir() + "vantrel_cli_monitor_" + std::to_string(getpid()) + ".csv";
};

TEST_F(CliMonitorTest, CountPrintsEverySampleAndRecordsItAsCsv) {
  // The line sits under channels 4 and 5: both see it, the others see the background.
  const ProcessResult result =
      runOnBoard({"--paused", "--line-position", "0", "--noise", "0"},
                 {"monitor", "--interval", "20", "--count", "5", "--csv", csvPath});

  ASSERT_EQ(result.exitCode, 0) << result.err;
  const std::vector<json> samples = result.jsonLines();
  ASSERT_EQ(samples.size(), 5u);
  long long previousTime = -1;
  for (const json& sample : samples) {
    EXPECT_EQ(sample.size(), 5u);
    EXPECT_GE(sample.at("timeMs").get<long long>(), previousTime);
    previousTime = sample.at("timeMs");
    ASSERT_EQ(sample.at("digital").size(), 8u);
    ASSERT_EQ(sample.at("analog").size(), 8u);
    ASSERT_EQ(sample.at("normalized").size(), 8u);
    EXPECT_TRUE(sample.at("digital")[0].is_boolean());
    EXPECT_EQ(sample.at("digital"), json::parse("[false,false,false,true,true,false,false,false]"));
    EXPECT_EQ(sample.at("offset"), samples.front().at("offset"));
  }

  const std::vector<std::string> csv = readLines(csvPath);
  // One header line and one row for each of the five samples.
  ASSERT_EQ(csv.size(), 6u);
  EXPECT_EQ(csv[0],
            "time_ms,d1,d2,d3,d4,d5,d6,d7,d8,a1,a2,a3,a4,a5,a6,a7,a8,n1,n2,n3,n4,n5,n6,n7,n8,"
            "offset");
  for (std::size_t i = 0; i < samples.size(); ++i)
    EXPECT_EQ(csv[i + 1], csvRowOf(samples[i]));
}

TEST_F(CliMonitorTest, DurationEndsPollingAfterItsTime) {
  const ProcessResult result = runOnBoard({}, {"monitor", "--interval", "50", "--duration", "0.4"});

  ASSERT_EQ(result.exitCode, 0) << result.err;
  // About eight polls fit; only that some arrived and each is complete is certain.
  const std::vector<json> samples = result.jsonLines();
  // At 50 ms over 0.4 s about eight polls fit, but timing is not exact, so only two are required.
  EXPECT_GE(samples.size(), 2u);
  for (const json& sample : samples)
    EXPECT_EQ(sample.at("analog").size(), 8u);
}

TEST_F(CliMonitorTest, StatsCountTheNoiseAndTheBadFramesOfTheLineAtTheEnd) {
  const ProcessResult result =
      runOnBoard({"--noise-bytes", "2", "--corrupt-crc-every", "3"},
                 {"monitor", "--interval", "20", "--count", "10", "--stats"});

  ASSERT_EQ(result.exitCode, 0) << result.err;
  const std::vector<json> lines = result.jsonLines();
  // Ten samples, then one line with the statistics.
  ASSERT_EQ(lines.size(), 11u);
  const json& health = lines.back().at("linkHealth");
  EXPECT_EQ(health.at("samples"), 10);
  // The identity query was answered; every third answer came with a broken CRC.
  EXPECT_EQ(health.at("requestsSent"), 1);
  EXPECT_EQ(health.at("answers"), 1);
  const int badFrames = health.at("badCrcFrames");
  EXPECT_GE(badFrames, 3);
  // Each answer with a broken CRC costs a poll that yields no sample.
  EXPECT_GE(health.at("pollsSent").get<int>(), 10 + badFrames);
  // Two noise bytes before each answer, and the whole of each broken one.
  EXPECT_GE(health.at("garbageBytes").get<int>(), 2 * (11 + badFrames) + 26 * badFrames);
  EXPECT_TRUE(health.at("roundTripMs").at("last").is_number());
  // A 20 ms interval chooses 1000 / 20 = 50 polls per second.
  EXPECT_EQ(health.at("pollRateHz").at("chosen"), 50.0);
  EXPECT_TRUE(health.at("pollRateHz").at("achieved").is_number());
}

}  // namespace
}  // namespace vantrel::testing
