#pragma once

#include <optional>
#include <string>
#include <vector>

namespace vantrel {

// The text of `Vantrel --help` (also the source of its manual page).
std::string hostUsage();

// What the program prints and exits with before any window exists: the usage for --help, the
// version for --version; none when the arguments start the application.
std::optional<std::string> hostEarlyOutput(const std::vector<std::string>& arguments);

}  // namespace vantrel
