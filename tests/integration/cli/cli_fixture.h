#pragma once

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <map>
#include <string>
#include <vector>

#include "support/child_process.h"
#include "virtual_serial/virtual_serial_gtest.h"

namespace vantrel::testing {

// The USB product text the virtual port shows; libserialport reports it as the description.
inline constexpr const char* kPortProduct = "USB-SERIAL CH340";

// Runs vantrel-cli as a child process, as scripts and production lines do: alone, or with
// `--port {port} --json` against vantrel-board-sim on a virtual serial port (the real
// libserialport on both sides of a pseudo-terminal; needs root).
class CliTest : public ::testing::Test {
 protected:
  // A run that names no settings folder gets an empty one of its own, so that what the tool
  // saves (the language, calibration kept across an upgrade) never reaches the user's settings
  // or a later run.
  static ProcessResult run(std::vector<std::string> argv, std::string input,
                           std::map<std::string, std::string> environment) {
    std::string ownSettings;
    if (!environment.contains("XDG_CONFIG_HOME")) {
      std::string folder = (std::filesystem::temp_directory_path() / "vantrel-cli-settings-XXXXXX");
      if (::mkdtemp(folder.data())) ownSettings = folder;
      environment["XDG_CONFIG_HOME"] = ownSettings;
    }
    ProcessRequest request;
    request.argv = std::move(argv);
    request.input = std::move(input);
    request.environment = std::move(environment);
    ProcessResult result = runProcess(request);
    if (!ownSettings.empty()) std::filesystem::remove_all(ownSettings);
    return result;
  }

  static ProcessResult runCli(std::vector<std::string> args, std::string input = {},
                              std::map<std::string, std::string> environment = {}) {
    args.insert(args.begin(), VANTREL_CLI);
    return run(std::move(args), std::move(input), std::move(environment));
  }

  // `vantrel-cli --port {port} --json ARGS` against a board started with `simArgs`.
  static ProcessResult runOnBoard(const std::vector<std::string>& simArgs,
                                  const std::vector<std::string>& args, std::string input = {},
                                  std::map<std::string, std::string> environment = {}) {
    std::vector<std::string> argv = {VANTREL_WITH_VIRTUAL_SERIAL, "--product", kPortProduct,
                                     VANTREL_BOARD_SIM, "--stdio"};
    argv.insert(argv.end(), simArgs.begin(), simArgs.end());
    argv.insert(argv.end(), {"--", VANTREL_CLI, "--port", "{port}", "--json"});
    argv.insert(argv.end(), args.begin(), args.end());
    return run(std::move(argv), std::move(input), std::move(environment));
  }

  // Several runs against one board (it keeps its state between them): `script` is a shell
  // command line in which {cli} stands for `vantrel-cli --port {port} --json`.
  static ProcessResult runScriptOnBoard(const std::vector<std::string>& simArgs, std::string script,
                                        std::map<std::string, std::string> environment = {}) {
    const std::string cli = std::string("'") + VANTREL_CLI + "' --port {port} --json";
    for (auto at = script.find("{cli}"); at != std::string::npos; at = script.find("{cli}", at)) {
      script.replace(at, 5, cli);
      at += cli.size();
    }
    std::vector<std::string> argv = {VANTREL_WITH_VIRTUAL_SERIAL, "--product", kPortProduct,
                                     VANTREL_BOARD_SIM, "--stdio"};
    argv.insert(argv.end(), simArgs.begin(), simArgs.end());
    argv.insert(argv.end(), {"--", "sh", "-c", script});
    return run(std::move(argv), {}, std::move(environment));
  }
};

// Tests against the board on a virtual serial port: skipped where virtual ports cannot be made.
class CliOnBoardTest : public CliTest {
 protected:
  void SetUp() override { VANTREL_REQUIRE_ROOT(); }
};

// Checks the error document of a failed --json run: exit code, fallback text and message key.
inline void expectFailure(const ProcessResult& result, int exitCode, const std::string& message,
                          const nlohmann::json& messageKey) {
  EXPECT_EQ(result.exitCode, exitCode) << result.err;
  const std::vector<nlohmann::json> lines = result.jsonLines();
  ASSERT_FALSE(lines.empty()) << result.err;
  const nlohmann::json& error = lines.back();
  EXPECT_EQ(error.at("status"), "error");
  EXPECT_EQ(error.at("exitCode"), exitCode);
  EXPECT_EQ(error.at("message"), message);
  EXPECT_EQ(error.at("messageKey"), messageKey);
  EXPECT_TRUE(error.at("text").is_string());
}

}  // namespace vantrel::testing
