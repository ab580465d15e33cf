// The program as a user starts it: its exit codes, and arguments that look like the UI
// toolkit's own options reaching the application untouched.

#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

#include "support/child_process.h"

namespace vantrel::testing {
namespace {

struct ProgramCase {
  const char* name;
  std::vector<std::string> arguments;
  std::map<std::string, std::string> environment;
  int exitCode;
  const char* standardErrorEnd;  // what standard error ends with; null: not checked
};

class VantrelProgramTest : public ::testing::TestWithParam<ProgramCase> {};

TEST_P(VantrelProgramTest, ExitsWithItsOwnCode) {
  const ProgramCase& c = GetParam();
  ProcessRequest request;
  request.argv = {VANTREL_PROGRAM, "--demo", "--quit-after-first-frame"};
  request.argv.insert(request.argv.end(), c.arguments.begin(), c.arguments.end());
  request.environment = c.environment;
  request.environment.emplace("QT_QPA_PLATFORM", "offscreen");
  request.environment.emplace("HOME", ::testing::TempDir());  // a fresh settings folder
  const ProcessResult result = runProcess(request);
  EXPECT_EQ(result.exitCode, c.exitCode) << result.err;
  if (c.exitCode == 0) {
    EXPECT_NE(result.out.find("first-frame"), std::string::npos);
  }
  if (c.standardErrorEnd) {
    const std::string end = c.standardErrorEnd;
    ASSERT_GE(result.err.size(), end.size()) << result.err;
    EXPECT_EQ(result.err.substr(result.err.size() - end.size()), end);
  }
}

INSTANTIATE_TEST_SUITE_P(
    Starts, VantrelProgramTest,
    ::testing::Values(
        ProgramCase{"FirstFrameThenLoopEnd", {}, {}, 0, nullptr},
        // No display to show a window on: the application cannot be made.
        ProgramCase{"NoDisplay",
                    {},
                    {{"QT_QPA_PLATFORM", "xcb"}, {"DISPLAY", ":9999"}},
                    1,
                    "Failed to create view controller.\n"},
        // Were "-platform xcb" taken by the toolkit, it would look for that missing display.
        ProgramCase{"ToolkitOptionsAreTheApplications",
                    {"-platform", "xcb", "-reverse", "-style", "windows"},
                    {{"DISPLAY", ":9999"}},
                    0,
                    nullptr}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace vantrel::testing
