#pragma once

#include <string>
#include <utility>
#include <vector>

#include "shared/url_launcher.h"

namespace vantrel::testing {

// A URL launcher that opens nothing: it records every address with its mode and answers whether
// the launch worked (`opens`, true unless the test says otherwise).
class RecordingUrlLauncher final : public UrlLauncher {
 public:
  using Call = std::pair<std::string, UrlLaunchMode>;

  bool launch(const std::string& address, UrlLaunchMode mode) override {
    calls.emplace_back(address, mode);
    return opens;
  }

  std::vector<Call> calls;
  bool opens = true;
};

}  // namespace vantrel::testing
