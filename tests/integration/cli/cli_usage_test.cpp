/*
 * Integration tests of the vantrel CLI that need no serial port. They cover help and version text,
 * usage errors, refused package paths, an unlisted port, the demo board's ports and info output,
 * and stopping an endless monitor with Ctrl-C. Each test runs the CLI as a child process through
 * runCli or runProcess and checks its exit code and outputs. Its failure checks pass expectFailure
 * an exit code, a message and a message key.
 */
#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

#include "cli_fixture.h"

namespace vantrel::testing {
namespace {

using nlohmann::json;

// Runs without a serial port: usage, invalid input, and the built-in simulated board.
TEST_F(CliTest, HelpListsTheCommandsAndTheExitCodes) {
  const ProcessResult result = runCli({"--help"});

  ASSERT_EQ(result.exitCode, 0);
  // Each fragment is searched for on its own, so the order and layout of the help text are free.
  for (const char* part :
       {"ports", "info", "monitor [--interval MS] [--count N | --duration S] [--csv FILE]",
        "calibrate [--board straight|curved] [--yes]", "calibrate --read", "restart",
        "enter-bootloader", "exit-bootloader", "flash FILE [--force]", "qc",
        "send HEX [--listen MS]", "Exit codes:", "0  success", "1  the operation failed",
        "2  usage error or invalid input", "3  could not connect", "a flash it refuses leaves",
        "the board in normal mode (or in the bootloader"}) {
    EXPECT_NE(result.out.find(part), std::string::npos) << part;
  }
}

TEST_F(CliTest, VersionNamesTheProgram) {
  const ProcessResult result = runCli({"--version"});

  EXPECT_EQ(result.exitCode, 0);
  EXPECT_EQ(result.out, "vantrel-cli " VANTREL_PROJECT_VERSION "\n");
}

TEST_F(CliTest, UsageErrorsExitWithTwoBeforeAnyBoardIsReached) {
  struct Case {
    std::vector<std::string> args;
    std::string message;
    // nullptr where no message key is expected.
    json messageKey;
  };
  const std::vector<Case> cases = {
      {{}, "no command given", nullptr},
      {{"frobnicate"}, "unknown command \"frobnicate\"", nullptr},
      {{"info"}, "info needs a board: --port NAME or --demo", nullptr},
      {{"--demo", "--port", "COM3", "info"}, "--port and --demo exclude each other", nullptr},
      {{"--demo", "info", "--count", "3"}, "--count is not an option of info", nullptr},
      {{"--demo", "info", "--colour"}, "unknown option --colour", nullptr},
      {{"--demo", "monitor", "--count", "0"},
       "--count needs a positive whole number, not \"0\"",
       nullptr},
      {{"--demo", "monitor", "--count", "2", "--duration", "1"},
       "--count and --duration exclude each other",
       nullptr},
      {{"--demo", "monitor", "--interval", "30", "--count", "1"},
       "--interval must be one of 10, 20, 50, 100, 200, 500, 1000, not 30",
       nullptr},
      {{"--demo", "calibrate", "--board", "round"},
       "--board needs straight or curved, not \"round\"",
       nullptr},
      {{"--demo", "flash"}, "flash needs exactly one package file", nullptr},
      {{"--demo", "flash", "/nonexistent/package.bin"},
       "cannot read the package file /nonexistent/package.bin: No such file or directory",
       nullptr},
      {{"--demo", "send", "AA", "ZZ"},
       "invalid hex input \"AA ZZ\"",
       "serialConsole.hex.invalidCharacters"},
      {{"--demo", "send", "A"}, "invalid hex input \"A\"", "serialConsole.hex.incompleteByte"},
      {{"--demo", "send", " , "}, "no bytes to send", nullptr},
  };
  for (const auto& c : cases) {
    std::vector<std::string> args = c.args;
    // --json is put in front of each case so that every failure is also checked in its
    // machine-readable form.
    args.insert(args.begin(), "--json");
    const ProcessResult result = runCli(args);

    // All cases share one test, so this names the failing case in the output.
    SCOPED_TRACE(c.message);
    expectFailure(result, 2, c.message, c.messageKey);
    // Even in JSON mode, a human-readable "error: " line still goes to standard error.
    EXPECT_NE(result.err.find("error: "), std::string::npos);
  }
}

TEST_F(CliTest, TheFailureShowsTheEnglishTextWithTheFallbackBehindIt) {
  const ProcessResult result = runCli({"--demo", "send", "XY"});

  EXPECT_EQ(result.exitCode, 2);
  EXPECT_EQ(result.out, "");
  // Only the first line of standard error is compared: the English text comes first, with the
  // fallback text in parentheses behind it.
  EXPECT_EQ(result.err.substr(0, result.err.find('\n')),
            "error: Only the hex digits 0–9 and A–F are allowed (invalid hex input \"XY\")");
}

TEST_F(CliTest, AnInvalidPackageIsInvalidInput) {
  const std::string path = ::testing::TempDir() + "vantrel_cli_bad_magic.bin";
  // VANTREL_MAKE_PACKAGE writes a 256-byte-image package with the badMagic defect.
  const ProcessResult made = runProcess(
      {VANTREL_MAKE_PACKAGE, "--output", path, "--image-size", "256", "--defect", "badMagic"});
  ASSERT_EQ(made.exitCode, 0) << made.err;

  const ProcessResult result = runCli({"--demo", "--json", "flash", path});
  // The file is removed before the checks, so a failed check does not leave it behind.
  std::remove(path.c_str());

  EXPECT_EQ(result.exitCode, 2) << result.err;
  EXPECT_EQ(result.json().at("messageKey"), "errors.firmware.package.packageInvalidMagic");
}

// Refused before any of the file is read (a device would be read without end) and before any
// board is reached.
TEST_F(CliTest, APathThatIsNoPackageFileIsRefusedUnread) {
  const std::string tooLarge = ::testing::TempDir() + "vantrel_cli_too_large.bin";
  std::FILE* file = std::fopen(tooLarge.c_str(), "wb");
  ASSERT_NE(file, nullptr);
  std::fclose(file);
  // 16 MiB plus one byte is the smallest size over the 16 MiB limit the message names.
  std::filesystem::resize_file(tooLarge, 16 * 1024 * 1024 + 1);  // a hole, no disk
  struct Case {
    std::string path;
    std::string message;
    std::string messageKey;
    std::string text;
  };
  // One path of each kind that is refused: a folder, a character device that reads without end,
  // and a regular file one byte over the limit. Each case exits with code 2.
  const std::vector<Case> cases = {
      {"/tmp", "/tmp: 所选路径是文件夹，不是文件", "errors.firmware.file.isFolder",
       "This is a folder, not a file"},
      {"/dev/zero", "/dev/zero: 所选路径不是普通文件，不能作为固件包",
       "errors.firmware.file.notRegularFile",
       "This is not a regular file, so it cannot be a firmware package"},
      {tooLarge, tooLarge + ": 文件超过 16 MiB，远大于本设备的固件包",
       "errors.firmware.file.tooLarge",
       "The file is larger than 16 MiB, far too large to be a firmware package for this board"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.path);
    const ProcessResult result = runCli({"--demo", "--json", "flash", c.path});
    expectFailure(result, 2, c.message, c.messageKey);
    // The JSON failure carries an English "text" field beside the message.
    EXPECT_EQ(result.json().at("text"), c.text);
  }
  std::remove(tooLarge.c_str());
}

TEST_F(CliTest, APortThatIsNotListedCannotBeConnected) {
  // No listed port has this name, so the connection fails with exit code 3.
  const ProcessResult result = runCli({"--port", "/dev/ttyVANTRELNONE", "--json", "info"});

  expectFailure(result, 3,
                "no serial port named \"/dev/ttyVANTRELNONE\" is listed (see vantrel-cli ports)",
                nullptr);
}

TEST_F(CliTest, DemoModeReachesTheBuiltInSimulatedBoard) {
  const ProcessResult ports = runCli({"--demo", "--json", "ports"});
  ASSERT_EQ(ports.exitCode, 0) << ports.err;
  EXPECT_EQ(ports.json(), json::parse(R"json([{"name": "SIM",
      "description": "Simulated sensor board (demo)",
      "displayName": "SIM - Simulated sensor board (demo)"}])json"));

  const ProcessResult info = runCli({"--demo", "--json", "info"});
  ASSERT_EQ(info.exitCode, 0) << info.err;
  EXPECT_EQ(info.json(), json::parse(R"({"hardwareVersion": "1.2", "hardwareVersionRaw": 18,
      "softwareVersion": "2.1", "softwareVersionRaw": 33, "boardType": "straight",
      "runMode": "normal", "runtimeSeconds": 0})"));

  const ProcessResult text = runCli({"--demo", "info"});
  ASSERT_EQ(text.exitCode, 0) << text.err;
  EXPECT_EQ(text.out,
            "Hardware version: 1.2\nSoftware version: 2.1\nBoard type: Straight\n"
            "Run mode: Normal mode\nRun time: 0 s\n");
}

TEST_F(CliTest, AnEndlessMonitorStopsOnCtrlCAsASuccess) {
  ProcessRequest request;
  request.argv = {VANTREL_CLI, "--demo", "--json", "monitor", "--interval", "50"};
  // Three complete JSON lines show that the monitor is already sampling before SIGINT is sent.
  request.interruptAfterLines = 3;

  const ProcessResult result = runProcess(request);

  // Ctrl-C is a normal end for an endless monitor, so the exit code is 0.
  EXPECT_EQ(result.exitCode, 0) << result.err;
  const std::vector<json> samples = result.jsonLines();
  // More than three samples can arrive between the signal being sent and the program stopping, and
  // every line printed must be a sample.
  EXPECT_GE(samples.size(), 3u);
  for (const json& sample : samples)
    EXPECT_TRUE(sample.contains("offset")) << sample;
}

}  // namespace
}  // namespace vantrel::testing
