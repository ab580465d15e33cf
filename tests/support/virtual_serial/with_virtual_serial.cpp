// with-virtual-serial: runs a program on a virtual serial port with a peer program on the other
// end. See README.md beside this file.
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <iostream>
#include <string>
#include <thread>
#include <vector>

#include "virtual_serial/virtual_serial_port.h"

namespace {

using vantrel::testing::VirtualSerialEnvironment;
using vantrel::testing::VirtualSerialPort;
using vantrel::testing::VirtualSerialPortOptions;

// Returned when parse rejects the command line, so a usage mistake is not confused with the
// program's own exit code.
constexpr int kUsageError = 125;
// Also returned from main's catch block, so any failure to enter the environment, make the port or
// fork is reported the same way as a missing root.
constexpr int kUnavailable = 77;  // the usual "skipped" exit code of test drivers

const char* const kUsage =
    "usage: with-virtual-serial [--product TEXT] [--serial TEXT] [--shim PATH]\n"
    "                           PEER [ARG...] -- PROGRAM [ARG...]\n"
    "Runs PROGRAM (with the modem-line shim preloaded) while PEER holds the other end of a "
    "virtual\n"
    "serial port on its standard input and output. PEER '-' leaves the line silent. {port} in any\n"
    "argument and VANTREL_SERIAL_PORT in the environment name the port. Exit code: PROGRAM's;\n"
    "77 when virtual ports cannot be made here (not root); 125 on a usage error.\n";

// One parsed command line: the port options go to VirtualSerialPort, the shim defaults to a path
// fixed at build time, and peer and program are complete argument vectors, the first word being
// the command.
struct Command {
  VirtualSerialPortOptions options;
  std::string shim = VANTREL_MODEM_LINE_SHIM_PATH;
  std::vector<std::string> peer;
  std::vector<std::string> program;
};

// Options are read only at the front and only while each has a value after it; the first other
// word, or an option left without a value, starts PEER. Everything up to the first "--" is PEER
// and the rest is PROGRAM, where later "--" words stay as ordinary arguments. Example: "--product
// X cat -- prog -- a" gives peer {cat} and program {prog, --, a}. Fails when either part is empty,
// for instance when there is no "--".
bool parse(int argc, char** argv, Command& command) {
  int i = 1;
  for (; i < argc; ++i) {
    const std::string arg = argv[i];
    if ((arg == "--product" || arg == "--serial" || arg == "--shim") && i + 1 < argc) {
      const std::string value = argv[++i];
      if (arg == "--product") command.options.usbProduct = value;
      if (arg == "--serial") command.options.usbSerial = value;
      if (arg == "--shim") command.shim = value;
    } else {
      break;
    }
  }
  std::vector<std::string>* target = &command.peer;
  for (; i < argc; ++i) {
    if (std::string(argv[i]) == "--" && target == &command.peer) {
      target = &command.program;
    } else {
      target->push_back(argv[i]);
    }
  }
  return !command.peer.empty() && !command.program.empty();
}

// Takes the arguments by value and returns the edited copy. The search resumes after the inserted
// name, so a port name that itself contained "{port}" would not be expanded again. Example:
// "--dev={port}" with "/dev/ttyVSIM0" becomes "--dev=/dev/ttyVSIM0".
std::vector<std::string> withPort(std::vector<std::string> args, const std::string& port) {
  for (std::string& arg : args) {
    for (auto at = arg.find("{port}"); at != std::string::npos; at = arg.find("{port}", at)) {
      // 6 is the length of "{port}".
      arg.replace(at, 6, port);
      at += port.size();
    }
  }
  return args;
}

// Joins onto an existing non-empty value, or sets the value alone. Example: LD_PRELOAD="a.so"
// becomes "a.so:shim.so". Only called in the forked program child, so the environment of this
// process and of the peer stays unchanged.
void appendEnv(const char* name, const std::string& value, char separator) {
  const char* old = std::getenv(name);
  const std::string joined = old && *old ? std::string(old) + separator + value : value;
  setenv(name, joined.c_str(), 1);
}

// Builds a null-terminated argv of pointers into the strings of args; execvp searches PATH.
// Returns only on failure, then exits with 127, the shell's code for a command that cannot be run;
// _exit leaves the child without running the parent's exit handlers.
[[noreturn]] void execute(const std::vector<std::string>& args) {
  std::vector<char*> argv;
  for (const std::string& arg : args)
    argv.push_back(const_cast<char*>(arg.c_str()));
  argv.push_back(nullptr);
  execvp(argv[0], argv.data());
  std::cerr << "with-virtual-serial: cannot run " << args[0] << '\n';
  _exit(127);
}

// Maps a wait status as a shell would: the exit code, or 128 plus the signal number (SIGKILL gives
// 137), and 1 for any other status.
int exitCodeOf(int status) {
  if (WIFEXITED(status)) return WEXITSTATUS(status);
  if (WIFSIGNALED(status)) return 128 + WTERMSIG(status);
  return 1;
}

// A pid of 0 means no peer was started (PEER "-"). Sends SIGTERM, polls up to 200 times at 10 ms,
// about two seconds, then sends SIGKILL and waits for the peer to end.
void stopPeer(pid_t peer) {
  if (peer <= 0) return;
  kill(peer, SIGTERM);
  for (int i = 0; i < 200; ++i) {
    if (waitpid(peer, nullptr, WNOHANG) == peer) return;
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  }
  kill(peer, SIGKILL);
  waitpid(peer, nullptr, 0);
}

}  // namespace

int main(int argc, char** argv) {
  Command command;
  if (!parse(argc, argv, command)) {
    std::cerr << kUsage;
    return kUsageError;
  }
  // Checked before entering the environment, so a non-root run gets a plain message and 77 rather
  // than an exception.
  if (::geteuid() != 0) {
    std::cerr << "with-virtual-serial: virtual serial ports need root\n";
    return kUnavailable;
  }
  try {
    VirtualSerialEnvironment::enter();
    VirtualSerialPort port(command.options);
    // Set before both forks, so the peer and the program inherit it.
    setenv("VANTREL_SERIAL_PORT", port.name().c_str(), 1);

    pid_t peer = 0;
    // With PEER "-" the master stays with the port object, so the line remains open but nothing
    // answers on it.
    if (command.peer != std::vector<std::string>{"-"}) {
      // The port object gives up the master, so its closing is left to this code: the parent's
      // copy is closed below and the peer keeps its own.
      const int master = port.releaseMaster();
      const auto peerArgs = withPort(command.peer, port.name());
      peer = fork();
      if (peer == 0) {
        // Both standard streams of the peer become the master, so the peer reads what the program
        // writes to the port and its output reaches the program.
        dup2(master, STDIN_FILENO);
        dup2(master, STDOUT_FILENO);
        execute(peerArgs);
      }
      // From now on only the peer holds the device side: its end is the adapter's unplug.
      close(master);
      if (peer < 0) throw std::runtime_error("fork failed");
    }

    const auto programArgs = withPort(command.program, port.name());
    const pid_t program = fork();
    if (program == 0) {
      // The shim is preloaded only for the program, not for the peer or this process.
      appendEnv("LD_PRELOAD", command.shim, ':');
      // A sanitized program wants its runtime first; the shim before it is harmless.
      appendEnv("ASAN_OPTIONS", "verify_asan_link_order=0", ':');
      execute(programArgs);
    }
    if (program < 0) throw std::runtime_error("fork failed");
    int status = 0;
    // waitpid is retried while a signal interrupts it.
    while (waitpid(program, &status, 0) < 0 && errno == EINTR) {
    }
    // The peer is stopped only after the program has ended; the peer's own status is not used, and
    // the program's exit code is returned.
    stopPeer(peer);
    return exitCodeOf(status);
  } catch (const std::exception& e) {
    std::cerr << "with-virtual-serial: " << e.what() << '\n';
    return kUnavailable;
  }
}
