#pragma once

// vantrel-board-sim on the device side of a virtual serial port, for the end-to-end tests.

#include <fcntl.h>
#include <signal.h>
#include <unistd.h>

#include <string>
#include <vector>

#include "support/child_process.h"

namespace vantrel::testing {

// vantrel-board-sim serving the device side of a port; stopping it pulls the cable.
class BoardSimProcess {
 public:
  // Where the board program finds the device side of the port.
  static constexpr int kBoardFd = 100;

  BoardSimProcess(int masterFd, std::vector<std::string> options) {
    std::vector<std::string> args{VANTREL_BOARD_SIM, "--fd", std::to_string(kBoardFd)};
    args.insert(args.end(), options.begin(), options.end());
    const int discard = ::open("/dev/null", O_WRONLY | O_CLOEXEC);
    if (discard < 0) return;
    pid_ = spawnProgram({args, {}, {{kBoardFd, masterFd}, {STDOUT_FILENO, discard}}});
    ::close(discard);
  }
  ~BoardSimProcess() { stop(); }
  BoardSimProcess(const BoardSimProcess&) = delete;
  BoardSimProcess& operator=(const BoardSimProcess&) = delete;

  bool running() const { return pid_ > 0; }
  void stop() {
    if (pid_ <= 0) return;
    ::kill(pid_, SIGKILL);
    waitForExit(pid_);
    pid_ = -1;
  }

 private:
  pid_t pid_ = -1;
};

}  // namespace vantrel::testing
