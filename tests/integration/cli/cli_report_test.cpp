/*
 * Integration tests of the CLI's report command against the built-in demo board. One test checks
 * the printed message and the contents of the JSON file written; the other checks a target in a
 * missing folder. The fixture gives each test process a report path in the test temp folder, named
 * by its pid, and removes it after every test.
 */
#include <unistd.h>

#include <cstdio>
#include <fstream>
#include <sstream>
#include <string>

#include "cli_fixture.h"

namespace vantrel::testing {
namespace {

using nlohmann::json;

class CliReportTest : public CliTest {
 protected:
  // Removing a file that was never written only fails quietly.
  void TearDown() override { std::remove(path.c_str()); }

  json readReport() const {
    std::ifstream file(path);
    std::stringstream text;
    text << file.rdbuf();
    // Throws if the file is missing or is not JSON, which fails the test.
    return json::parse(text.str());
  }

  std::string path =
      ::testing::TempDir() + "vantrel_cli_report_" + std::to_string(getpid()) + ".json";
};

TEST_F(CliReportTest, WritesTheReportOfTheBoardAndSaysWhere) {
  const ProcessResult result = runCli({"--demo", "report", path});

  ASSERT_EQ(result.exitCode, 0) << result.err;
  EXPECT_EQ(result.out, "Support report saved to " + path + "\n");
  const json report = readReport();
  EXPECT_EQ(report.at("tool").at("version"), VANTREL_PROJECT_VERSION);
  EXPECT_FALSE(report.at("tool").at("qtVersion").get<std::string>().empty());
  EXPECT_EQ(report.at("port").at("name"), "SIM");
  EXPECT_EQ(report.at("device").at("runMode"), "normal");
  // The report holds eight calibration line values and seven QC entries for the demo board.
  EXPECT_EQ(report.at("calibration").at("line").size(), 8u);
  EXPECT_EQ(report.at("qc").at("entries").size(), 7u);
  EXPECT_FALSE(report.at("serialLog").empty());
  // A second of polling every 20 ms.
  EXPECT_GE(report.at("samples").size(), 40u);
  EXPECT_EQ(report.at("linkHealth").at("timeouts"), 0);
}

TEST_F(CliReportTest, AFileThatCannotBeWrittenFailsWithTheReason) {
  const std::string unwritable = ::testing::TempDir() + "no-such-folder/report.json";
  const ProcessResult result = runCli({"--demo", "--json", "report", unwritable});

  EXPECT_EQ(result.exitCode, 1);
  EXPECT_NE(result.err.find("The support report could not be written: No such file or directory"),
            std::string::npos)
      << result.err;
  // With --json, the last line of standard output carries the status even when the command fails.
  EXPECT_EQ(result.jsonLines().back().at("status"), "error");
}

}  // namespace
}  // namespace vantrel::testing
