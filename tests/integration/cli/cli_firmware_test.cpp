/*
 * Builds one firmware package per test with the package maker and checks vantrel-cli's bootloader
 * switches and flash: the progress lines and their stage order, the compatibility document fetched
 * over loopback HTTP before the switch, the report of a calibration the upgrade cleared, and an
 * unplug during the write. Some tests run several commands against one board through
 * runScriptOnBoard, so the board's state carries over between them.
 */
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <map>
#include <string>
#include <vector>

#include "cli_fixture.h"
#include "support/loopback_http_server.h"

namespace vantrel::testing {
namespace {

using nlohmann::json;

// A firmware package for the simulated board: version 2.2, a small image so that the upgrade is
// quick.
class CliFirmwareTest : public CliOnBoardTest {
 protected:
  void SetUp() override {
    CliOnBoardTest::SetUp();
    // The base SetUp skips where the tests need root, and then no package is made.
    if (IsSkipped()) return;
    const ProcessResult made = runProcess({VANTREL_MAKE_PACKAGE, "--output", packagePath,
                                           "--version", "0x22", "--image-size", "2048"});
    ASSERT_EQ(made.exitCode, 0) << made.err;
  }
  void TearDown() override { std::remove(packagePath.c_str()); }

  // The process ID in the name keeps test programs running side by side from writing the same
  // file.
  std::string packagePath =
      ::testing::TempDir() + "vantrel_cli_package_" + std::to_string(getpid()) + ".bin";
};

TEST_F(CliFirmwareTest, ModeSwitchesAreConfirmedWithTheBoard) {
  // Each run starts a fresh board, so the second switch needs a board started in its bootloader.
  const ProcessResult entered = runOnBoard({}, {"enter-bootloader"});
  ASSERT_EQ(entered.exitCode, 0) << entered.err;
  EXPECT_EQ(entered.json(), json::parse(R"({"status": "success", "runMode": "bootloader"})"));

  const ProcessResult exited = runOnBoard({"--start-in-bootloader"}, {"exit-bootloader"});
  ASSERT_EQ(exited.exitCode, 0) << exited.err;
  EXPECT_EQ(exited.json(), json::parse(R"({"status": "success", "runMode": "normal"})"));
}

TEST_F(CliFirmwareTest, LeavingTheBootloaderFromNormalModeIsRefused) {
  const ProcessResult result = runOnBoard({}, {"exit-bootloader"});

  expectFailure(result, 1, "请先进入升级模式", "errors.firmware.enterUpgradeModeFirst");
}

TEST_F(CliFirmwareTest, ForcedFlashReportsEveryStepAndConfirmsTheNewVersion) {
  const ProcessResult result = runOnBoard({}, {"flash", packagePath, "--force"});

  ASSERT_EQ(result.exitCode, 0) << result.err;
  const std::vector<json> lines = result.jsonLines();
  ASSERT_GE(lines.size(), 3u);
  EXPECT_EQ(lines.back().at("status"), "success");
  EXPECT_EQ(lines.back().at("softwareVersion"), "2.2");
  EXPECT_EQ(lines.back().at("calibration").at("notice"), "none");
  std::vector<std::string> stages;
  int percent = 0;
  // All lines but the last are progress steps; the last is the result document.
  for (std::size_t i = 0; i + 1 < lines.size(); ++i) {
    const json& step = lines[i];
    // Six fields: the stage plus the five integer fields checked below.
    ASSERT_EQ(step.size(), 6u) << step;
    for (const char* field : {"percent", "sentBytes", "totalBytes", "packetIndex", "packetCount"}) {
      EXPECT_TRUE(step.at(field).is_number_integer()) << field;
    }
    EXPECT_GE(step.at("percent").get<int>(), percent);
    percent = step.at("percent");
    // Repeated stages collapse, so the list holds each run of a stage once, in the order seen.
    if (stages.empty() || stages.back() != step.at("stage")) stages.push_back(step.at("stage"));
  }
  EXPECT_EQ(stages,
            (std::vector<std::string>{"erase", "write", "verify", "end", "startup", "complete"}));
  // The last progress line before the result reports 100 percent.
  EXPECT_EQ(lines[lines.size() - 2].at("percent"), 100);
}

TEST_F(CliFirmwareTest, FlashChecksTheCompatibilityDocumentFirst) {
  struct Case {
    const char* straightTable;
    int exitCode;
  };
  // The package is version 0x22; the board's hardware 0x12 on a straight board allows it in the
  // first table but not the second.
  const std::vector<Case> cases = {
      {R"({"0x12": ["0x21", "0x22"]})", 0},
      {R"({"0x12": ["0x21"]})", 1},
  };
  for (const auto& c : cases) {
    LoopbackHttpServer server({.body = std::string(R"({"schemaVersion": 2, "productId": "0x01",
        "new": "0x22", "compatibility": {"bow": {}, "straight": )") +
                                       c.straightTable + "}}"});
    const ProcessResult result =
        runOnBoard({}, {"flash", packagePath}, {},
                   {{"VANTREL_COMPATIBILITY_URL", server.url("/firmware-compatibility.json")}});

    // A new server is made for each case, so the count is per run: one fetch of the document.
    EXPECT_EQ(server.requests().size(), 1u);
    if (c.exitCode == 0) {
      ASSERT_EQ(result.exitCode, 0) << result.err;
      EXPECT_EQ(result.jsonLines().back().at("status"), "success");
    } else {
      EXPECT_EQ(result.exitCode, 1);
      EXPECT_EQ(result.jsonLines().back().at("messageKey"),
                "errors.firmware.compatibilityMismatch");
    }
  }
}

// The check comes before the switch: a refused flash leaves the board in the mode it was found
// in, as the next run on the same board shows.
TEST_F(CliFirmwareTest, AFlashTheCheckRefusesLeavesTheBoardInItsMode) {
  // The table lists only 0x21 for hardware 0x12, while the package is 0x22, so the check refuses
  // it.
  LoopbackHttpServer server({.body = R"({"schemaVersion": 2, "productId": "0x01", "new": "0x21",
      "compatibility": {"bow": {}, "straight": {"0x12": ["0x21"]}}})"});
  struct Case {
    std::vector<std::string> simArgs;
    std::string runMode;
  };
  const std::vector<Case> cases = {{{}, "normal"}, {{"--start-in-bootloader"}, "bootloader"}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.runMode);
    // The shell's exit code is that of the last command, info, so the flash's own code is echoed
    // to standard error.
    const ProcessResult result = runScriptOnBoard(
        c.simArgs, "{cli} flash '" + packagePath + "'; echo \"flash exit $?\" >&2; {cli} info",
        {{"VANTREL_COMPATIBILITY_URL", server.url("/firmware-compatibility.json")}});

    ASSERT_EQ(result.exitCode, 0) << result.err;
    EXPECT_NE(result.err.find("flash exit 1"), std::string::npos) << result.err;
    const std::vector<json> lines = result.jsonLines();
    // One error line from the flash, then the identity from info.
    ASSERT_EQ(lines.size(), 2u) << result.out;
    EXPECT_EQ(lines[0].at("messageKey"), "errors.firmware.compatibilityMismatch");
    EXPECT_EQ(lines[1].at("runMode"), c.runMode);
  }
}

// The calibration is kept in the settings before the write and compared after it: an upgrade
// that clears it is told with the values before and after, and a later flash of a board found in
// its bootloader compares with what the first one kept.
TEST_F(CliFirmwareTest, FlashTellsOfACalibrationTheUpgradeCleared) {
  // With XDG_CONFIG_HOME set, run makes no folder of its own, so both runs share this one and the
  // test removes it at the end.
  const std::string settingsFolder =
      ::testing::TempDir() + "vantrel_cli_settings_" + std::to_string(getpid());
  const std::map<std::string, std::string> environment = {{"XDG_CONFIG_HOME", settingsFolder}};
  const std::string nominalBackground = ": 208 194 202 190 212 198 186 204";
  const std::string nominalLine = ": 29 27 28 27 30 28 26 29";

  // This command line leaves out --json, so the first run prints its readable report on standard
  // output.
  const ProcessResult first = runScriptOnBoard(
      {"--upgrade-clears-calibration"},
      std::string("'") + VANTREL_CLI + "' --port {port} flash '" + packagePath + "' --force",
      environment);

  ASSERT_EQ(first.exitCode, 0) << first.err;
  EXPECT_NE(first.out.find("The upgrade cleared the calibration\n"), std::string::npos)
      << first.out;
  const std::vector<std::string> rows = {
      "Background, before" + nominalBackground, "Background, after: 0 0 0 0 0 0 0 0",
      "Line, before" + nominalLine, "Line, after: 0 0 0 0 0 0 0 0",
      "Calibrate the board again with: vantrel-cli calibrate"};
  for (const std::string& row : rows) {
    EXPECT_NE(first.out.find(row + "\n"), std::string::npos) << row << "\n" << first.out;
  }

  // Started in its bootloader, the board's calibration is compared with what the first run kept in
  // the shared settings folder.
  const ProcessResult second = runOnBoard({"--start-in-bootloader", "--upgrade-clears-calibration"},
                                          {"flash", packagePath, "--force"}, {}, environment);

  ASSERT_EQ(second.exitCode, 0) << second.err;
  EXPECT_NE(second.err.find("Comparing with the calibration kept earlier."), std::string::npos)
      << second.err;
  const json calibration = second.jsonLines().back().at("calibration");
  EXPECT_EQ(calibration.at("notice"), "cleared");
  EXPECT_EQ(calibration.at("before").at("background"),
            json::parse("[208, 194, 202, 190, 212, 198, 186, 204]"));
  EXPECT_EQ(calibration.at("after").at("line"), json::parse("[0, 0, 0, 0, 0, 0, 0, 0]"));
  std::filesystem::remove_all(settingsFolder);
}

// The board drops the line once the write stage starts, so the upgrade ends in an error document
// with exit code 1.
TEST_F(CliFirmwareTest, AnUnplugDuringTheWriteFailsTheUpgrade) {
  const ProcessResult result =
      runOnBoard({"--disconnect-at-stage", "write"}, {"flash", packagePath, "--force"});

  EXPECT_EQ(result.exitCode, 1) << result.err;
  const json failure = result.jsonLines().back();
  EXPECT_EQ(failure.at("status"), "error");
  EXPECT_EQ(failure.at("exitCode"), 1);
}

}  // namespace
}  // namespace vantrel::testing
