#pragma once

#include <string>
#include <vector>

namespace vantrel::cli {

// Runs one invocation of vantrel-cli (the arguments after the program name) on the running
// QCoreApplication and returns its exit code.
int runCli(const std::vector<std::string>& args, const std::string& programDirectory);

}  // namespace vantrel::cli
