#pragma once

// Programs of the end-to-end tests: vantrel-board-sim on the device side of a virtual serial
// port, and helper programs run to their end.

#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <string>
#include <vector>

extern char** environ;

namespace vantrel::testing {

// Where the board program finds the device side of the port.
inline constexpr int kBoardFd = 100;

// Starts a program with its output discarded; `deviceFd`, when given, becomes its descriptor
// kBoardFd. The process id, or -1.
inline pid_t spawnProgram(std::vector<std::string> args, int deviceFd = -1) {
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  // A descriptor made by dup2 does not inherit close-on-exec.
  if (deviceFd >= 0) posix_spawn_file_actions_adddup2(&actions, deviceFd, kBoardFd);
  posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, "/dev/null", O_WRONLY, 0);
  std::vector<char*> argv;
  for (auto& arg : args)
    argv.push_back(arg.data());
  argv.push_back(nullptr);
  pid_t pid = -1;
  if (posix_spawn(&pid, argv[0], &actions, nullptr, argv.data(), environ) != 0) pid = -1;
  posix_spawn_file_actions_destroy(&actions);
  return pid;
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
