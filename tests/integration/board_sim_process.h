#pragma once

// Programs of the end-to-end tests: vantrel-board-sim on the device side of a virtual serial
// port, and helper programs run to their end.

#include <fcntl.h>
#include <signal.h>
#include <sys/prctl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <string>
#include <vector>

extern char** environ;

namespace vantrel::testing {

// Where the board program finds the device side of the port.
inline constexpr int kBoardFd = 100;

// Starts a program with its output discarded; `deviceFd`, when given, becomes its descriptor
// kBoardFd. It dies with the test program, also with one that crashed, so that it never holds the
// test runner's output pipe open after its test. The process id, or -1.
inline pid_t spawnProgram(std::vector<std::string> args, int deviceFd = -1) {
  std::vector<char*> argv;
  for (auto& arg : args)
    argv.push_back(arg.data());
  argv.push_back(nullptr);
  const pid_t parent = ::getpid();
  const pid_t pid = ::fork();
  if (pid != 0) return pid;
  // The child of a program with threads: system calls only, up to the exec.
  if (::prctl(PR_SET_PDEATHSIG, SIGKILL) != 0 || ::getppid() != parent) ::_exit(127);
  // A descriptor made by dup2 does not inherit close-on-exec.
  if (deviceFd >= 0 && ::dup2(deviceFd, kBoardFd) < 0) ::_exit(127);
  const int discard = ::open("/dev/null", O_WRONLY);
  if (discard < 0 || ::dup2(discard, STDOUT_FILENO) < 0) ::_exit(127);
  ::execve(argv[0], argv.data(), environ);
  ::_exit(127);
}

// Runs a program to its end; its exit code, or -1.
inline int runProgram(std::vector<std::string> args) {
  const pid_t pid = spawnProgram(std::move(args));
  if (pid <= 0) return -1;
  int status = 0;
  ::waitpid(pid, &status, 0);
  return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

// vantrel-board-sim serving the device side of a port; stopping it pulls the cable.
class BoardSimProcess {
 public:
  BoardSimProcess(int masterFd, std::vector<std::string> options) {
    std::vector<std::string> args{VANTREL_BOARD_SIM, "--fd", std::to_string(kBoardFd)};
    args.insert(args.end(), options.begin(), options.end());
    pid_ = spawnProgram(std::move(args), masterFd);
  }
  ~BoardSimProcess() { stop(); }
  BoardSimProcess(const BoardSimProcess&) = delete;
  BoardSimProcess& operator=(const BoardSimProcess&) = delete;

  bool running() const { return pid_ > 0; }
  void stop() {
    if (pid_ <= 0) return;
    ::kill(pid_, SIGKILL);
    ::waitpid(pid_, nullptr, 0);
    pid_ = -1;
  }

 private:
  pid_t pid_ = -1;
};

}  // namespace vantrel::testing
