/*
 * Checks vantrel-cli's calibrate command against the simulated board: which prompts and steps
 * appear on standard error and in what order, what is saved and read back, and how an overexposed
 * capture is handled. The helpers check that the eight-channel values are in range and leave a
 * wide gap between background and line.
 */
#include <string>
#include <vector>

#include "cli_fixture.h"

namespace vantrel::testing {
namespace {

using nlohmann::json;

// Eight values each in the board's range.
void expectChannelValues(const json& values) {
  // An ASSERT inside a void helper ends only the helper; the calling test goes on.
  ASSERT_TRUE(values.is_array());
  ASSERT_EQ(values.size(), 8u);
  for (const json& value : values) {
    ASSERT_TRUE(value.is_number_integer());
    EXPECT_GE(value.get<int>(), 0);
    EXPECT_LE(value.get<int>(), 255);
  }
}

// A calibration a board can follow a line with: every channel's background well above its line.
void expectSoundCalibration(const json& values) {
  expectChannelValues(values.at("background"));
  expectChannelValues(values.at("line"));
  for (std::size_t i = 0; i < 8; ++i) {
    // With the board's factory values, channel 1 gives 208 - 29 = 179, well above the required
    // 100.
    EXPECT_GT(values.at("background")[i].get<int>() - values.at("line")[i].get<int>(), 100)
        << "channel " << i + 1 << ": " << values.dump();
  }
}

// Where each step appears on standard error, in order; npos for a missing one.
std::vector<std::size_t> positionsOf(const std::string& text,
                                     const std::vector<std::string>& parts) {
  // Each position is searched from the start of the text, so order comes only from comparing the
  // results.
  std::vector<std::size_t> positions;
  for (const auto& part : parts)
    positions.push_back(text.find(part));
  return positions;
}

TEST_F(CliOnBoardTest, CalibrateWithYesCapturesSavesAndReadsBack) {
  const ProcessResult result = runOnBoard({"--uncalibrated"}, {"calibrate", "--yes"});

  ASSERT_EQ(result.exitCode, 0) << result.err;
  const json values = result.json();
  EXPECT_EQ(values.size(), 2u);
  // The board held nothing before; what it reads back now is what was captured and saved.
  expectSoundCalibration(values);
  const auto steps =
      positionsOf(result.err, {"== White background ==", "== Black line ==", "== Save =="});
  // A missing later step gives npos, the largest value, which passes the comparison before it; so
  // only the last step is checked separately against npos.
  EXPECT_LT(steps[0], steps[1]);
  EXPECT_LT(steps[1], steps[2]);
  EXPECT_NE(steps[2], std::string::npos);
}

TEST_F(CliOnBoardTest, CalibrateOnACurvedBoardWaitsForEnterBeforeEachOfThreeCaptures) {
  // One Enter for each of the three captures; the loop then checks that each prompt comes before
  // the next.
  const ProcessResult result = runOnBoard({"--board-type", "curved"}, {"calibrate"}, "\n\n\n");

  ASSERT_EQ(result.exitCode, 0) << result.err;
  expectSoundCalibration(result.json());
  const auto steps = positionsOf(
      result.err, {"Press Enter: Capture the background", "Press Enter: Capture the first half",
                   "Press Enter: Capture the second half", "== Save =="});
  for (std::size_t i = 0; i + 1 < steps.size(); ++i)
    EXPECT_LT(steps[i], steps[i + 1]) << i;
  EXPECT_NE(steps.back(), std::string::npos);
}

TEST_F(CliTest, DemoBoardCalibratesSoundly) {
  // runCli adds no --json, so it is given here; the demo board needs no virtual port.
  const ProcessResult result = runCli({"--demo", "--json", "calibrate", "--yes"});

  ASSERT_EQ(result.exitCode, 0) << result.err;
  expectSoundCalibration(result.json());
}

TEST_F(CliOnBoardTest, CalibrateTakesTheBoardTypeGiven) {
  // The given type wins over the board's: a straight flow with a black-line step and no half
  // captures.
  const ProcessResult result =
      runOnBoard({"--board-type", "curved"}, {"calibrate", "--board", "straight", "--yes"});

  ASSERT_EQ(result.exitCode, 0) << result.err;
  EXPECT_NE(result.err.find("== Black line =="), std::string::npos);
  EXPECT_EQ(result.err.find("first half"), std::string::npos);
}

TEST_F(CliOnBoardTest, AnOverexposedCaptureCanBeRetriedAtThePromptOrStopsTheCalibration) {
  // The first Enter captures the background, which comes out overexposed; the board asks to
  // capture again, and "q" stops before anything is saved.
  const ProcessResult stopped = runOnBoard({"--overexposed"}, {"calibrate"}, "\nq\n");

  expectFailure(stopped, 1, "calibration stopped before it was saved", nullptr);
  EXPECT_NE(stopped.err.find("overexposed"), std::string::npos) << stopped.err;
  EXPECT_NE(stopped.err.find("Press Enter: Capture the background again"), std::string::npos)
      << stopped.err;

  // With --yes there is no prompt to retry, so the same capture fails the run with its own message
  // key.
  const ProcessResult withYes = runOnBoard({"--overexposed"}, {"calibrate", "--yes"});

  expectFailure(withYes, 1, "calibration-overexposed", "errors.calibration.overexposed");
}

TEST_F(CliOnBoardTest, CalibrateReadPrintsTheStoredValues) {
  struct Case {
    std::vector<std::string> simArgs;
    const char* expected;
  };
  const std::vector<Case> cases = {
      // The factory calibration of the simulated board's channel gains.
      {{}, R"({"background": [208, 194, 202, 190, 212, 198, 186, 204],
                "line": [29, 27, 28, 27, 30, 28, 26, 29]})"},
      {{"--uncalibrated"}, R"({"background": [0, 0, 0, 0, 0, 0, 0, 0],
                              "line": [0, 0, 0, 0, 0, 0, 0, 0]})"},
  };
  for (const auto& c : cases) {
    const ProcessResult result = runOnBoard(c.simArgs, {"calibrate", "--read"});

    ASSERT_EQ(result.exitCode, 0) << result.err;
    EXPECT_EQ(result.json(), json::parse(c.expected));
  }
}

}  // namespace
}  // namespace vantrel::testing
