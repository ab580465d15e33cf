/*
 * Checks that openUrl first asks the launcher for an external application and tries the platform
 * default only once that fails. It reports whether either attempt opened the address.
 */
#include "shared/url_launcher.h"

#include <gtest/gtest.h>

#include <utility>
#include <vector>

namespace vantrel {
namespace {

class ScriptedLauncher final : public UrlLauncher {
 public:
  explicit ScriptedLauncher(std::vector<bool> answers) : answers_(std::move(answers)) {}
  bool launch(const std::string& address, UrlLaunchMode mode) override {
    calls.emplace_back(address, mode);
    // Each call takes the next scripted answer; at() throws if openUrl makes more calls than
    // answers were given.
    return answers_.at(calls.size() - 1);
  }
  std::vector<std::pair<std::string, UrlLaunchMode>> calls;

 private:
  std::vector<bool> answers_;
};

TEST(OpenUrl, TriesThePlatformDefaultOnceWhenTheExternalApplicationFails) {
  using Calls = std::vector<std::pair<std::string, UrlLaunchMode>>;
  const std::string address = "https://vantrel.invalid/";
  const struct {
    std::vector<bool> answers;
    bool opened;
    Calls calls;
  } cases[] = {
      {{true}, true, {{address, UrlLaunchMode::externalApplication}}},
      {{false, true},
       true,
       {{address, UrlLaunchMode::externalApplication}, {address, UrlLaunchMode::platformDefault}}},
      {{false, false},
       false,
       {{address, UrlLaunchMode::externalApplication}, {address, UrlLaunchMode::platformDefault}}},
  };
  for (const auto& c : cases) {
    ScriptedLauncher launcher(c.answers);
    // When the first attempt fails, the second answer decides the result.
    EXPECT_EQ(openUrl(launcher, address), c.opened);
    EXPECT_EQ(launcher.calls, c.calls);
  }
}

}  // namespace
}  // namespace vantrel
