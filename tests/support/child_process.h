#pragma once

// Other programs of the project, run by the tests and benchmarks as processes of their own: in
// the background with chosen descriptors, or to their end with their output collected.

#include <sys/types.h>

#include <chrono>
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

namespace vantrel::testing {

// A program to start: its arguments (the first names the program), the variables set on top of
// this process's environment, and the descriptors it gets as the given numbers (child number to
// this process's descriptor).
struct ProgramStart {
  std::vector<std::string> argv;
  std::map<std::string, std::string> environment;
  std::map<int, int> descriptors;
};

// Starts a program in the background. It dies with the test program, also with one that crashed,
// so that it never holds the test runner's output pipe open after its test. Descriptors not
// named in `descriptors` are the caller's to keep from it (close-on-exec). The process id, or -1.
pid_t spawnProgram(const ProgramStart& start);

// Waits for a started program to end: its exit code, or 128 plus the signal that ended it.
int waitForExit(pid_t pid);

// What a finished program left behind.
struct ProcessResult {
  int exitCode = -1;
  std::string out;
  std::string err;

  // Standard output as one JSON document.
  nlohmann::json json() const { return nlohmann::json::parse(out); }
  // Standard output as one JSON document per line.
  std::vector<nlohmann::json> jsonLines() const;
};

struct ProcessRequest {
  std::vector<std::string> argv;
  std::string input;
  std::map<std::string, std::string> environment;
  // A hung program is killed after this long; the test then fails on its exit code.
  std::chrono::seconds hangLimit{60};
  // Ctrl-C: SIGINT once standard output has this many complete lines (the program is then
  // surely past its start-up, whatever the machine's load).
  std::optional<std::size_t> interruptAfterLines;
  // Called with each complete line of standard output as it arrives.
  std::function<void(const std::string& line)> onLine;
};

// Runs a program to its end with `input` on its standard input, collecting both outputs.
ProcessResult runProcess(const ProcessRequest& request);
ProcessResult runProcess(std::vector<std::string> argv);

}  // namespace vantrel::testing
