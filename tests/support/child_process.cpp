/*
 * Starts test programs as child processes and runs them to their end. spawnProgram builds the
 * argument and environment arrays before forking, then in the child moves the requested
 * descriptors into place and execs. runProcess gives it three close-on-exec pipes. One poll loop
 * feeds standard input and collects both outputs, counting complete stdout lines to drive the
 * interrupt and the per-line callback. waitForExit turns the wait status into one code, and
 * jsonLines splits the collected output afterwards.
 */
#include "support/child_process.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/prctl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <stdexcept>

extern char** environ;

namespace vantrel::testing {
namespace {

// This process's environment with `overrides` set on top, as "NAME=value" texts.
std::vector<std::string> environmentWith(const std::map<std::string, std::string>& overrides) {
  std::vector<std::string> entries;
  for (char** entry = environ; *entry; ++entry) {
    const std::string text = *entry;
    // A variable is dropped when its name, the text before the first '=', is overridden; an entry
    // without '=' is compared whole, since substr(0, npos) keeps all of it.
    if (!overrides.contains(text.substr(0, text.find('=')))) entries.push_back(text);
  }
  for (const auto& [name, value] : overrides)
    entries.push_back(name + "=" + value);
  return entries;
}

// The pointers point into `texts`, so that vector must stay alive and unchanged until execve; the
// closing nullptr ends the array as execve requires.
std::vector<char*> pointersTo(std::vector<std::string>& texts) {
  std::vector<char*> pointers;
  for (auto& text : texts)
    pointers.push_back(text.data());
  pointers.push_back(nullptr);
  return pointers;
}

struct Pipe {
  Pipe() {
    // Both ends are close-on-exec from the start, so a child gets only the ends spawnProgram moves
    // onto its standard descriptors.
    if (::pipe2(ends, O_CLOEXEC) != 0) throw std::runtime_error("pipe failed");
  }
  int ends[2] = {-1, -1};
  int read() const { return ends[0]; }
  int write() const { return ends[1]; }
};

// Resetting to -1 makes a second call harmless and tells the poll loop the stream is finished.
void closeIfOpen(int& fd) {
  if (fd >= 0) ::close(fd);
  fd = -1;
}

}  // namespace

pid_t spawnProgram(const ProgramStart& start) {
  // Everything the child needs is made before the fork: a program with threads may only make
  // system calls in the child up to the exec.
  std::vector<std::string> args = start.argv;
  std::vector<std::string> environment = environmentWith(start.environment);
  const std::vector<char*> argv = pointersTo(args);
  const std::vector<char*> envp = pointersTo(environment);
  const pid_t parent = ::getpid();
  const pid_t pid = ::fork();
  if (pid != 0) return pid;
  // The child gets SIGKILL when its parent dies; if the parent already died before prctl, the
  // parent id no longer matches and the child leaves with 127 at once.
  if (::prctl(PR_SET_PDEATHSIG, SIGKILL) != 0 || ::getppid() != parent) ::_exit(127);
  for (const auto& [number, fd] : start.descriptors) {
    // A descriptor made by dup2 does not inherit close-on-exec; one kept as it is must lose it.
    const int made = number == fd ? ::fcntl(fd, F_SETFD, 0) : ::dup2(fd, number);
    if (made < 0) ::_exit(127);
  }
  ::execve(argv[0], argv.data(), envp.data());
  ::_exit(127);
}

int waitForExit(pid_t pid) {
  int status = 0;
  if (::waitpid(pid, &status, 0) != pid) return -1;
  // Example: exit(3) gives 3, and death by SIGKILL (9) gives 137.
  return WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
}

std::vector<nlohmann::json> ProcessResult::jsonLines() const {
  std::vector<nlohmann::json> lines;
  std::size_t start = 0;
  // Blank lines are skipped, and a last line without a newline is still parsed, because end is
  // npos and substr takes the rest; a line that is not JSON makes parse throw.
  while (start < out.size()) {
    const std::size_t end = out.find('\n', start);
    const std::string line = out.substr(start, end - start);
    if (!line.empty()) lines.push_back(nlohmann::json::parse(line));
    if (end == std::string::npos) break;
    start = end + 1;
  }
  return lines;
}

ProcessResult runProcess(const ProcessRequest& request) {
  Pipe in;
  Pipe out;
  Pipe err;
  const pid_t child = spawnProgram(
      {request.argv,
       request.environment,
       {{STDIN_FILENO, in.read()}, {STDOUT_FILENO, out.write()}, {STDERR_FILENO, err.write()}}});
  ::close(in.read());
  ::close(out.write());
  ::close(err.write());
  // The child's ends are already closed here, so reading out and err reaches end of file once the
  // child and its descendants have exited.
  int inFd = in.write();
  int outFd = out.read();
  int errFd = err.read();
  if (child < 0) {
    for (int* fd : {&inFd, &outFd, &errFd})
      closeIfOpen(*fd);
    throw std::runtime_error("fork failed");
  }
  ::signal(SIGPIPE, SIG_IGN);

  ProcessResult result;
  std::size_t written = 0;
  std::size_t lineStart = 0;
  std::size_t lines = 0;
  // With no input, standard input closes at once, so the child reads end of file instead of
  // waiting.
  if (request.input.empty()) closeIfOpen(inFd);
  const auto deadline = std::chrono::steady_clock::now() + request.hangLimit;
  bool interrupted = false;
  while (outFd >= 0 || errFd >= 0) {
    std::vector<pollfd> fds;
    for (int fd : {outFd, errFd})
      if (fd >= 0) fds.push_back({fd, POLLIN, 0});
    if (inFd >= 0) fds.push_back({inFd, POLLOUT, 0});
    // Past the deadline the child is killed and the loop left; waitForExit then reports 137.
    if (std::chrono::steady_clock::now() > deadline) {
      ::kill(child, SIGKILL);
      break;
    }
    // SIGINT is sent once, on the first pass after `lines` reaches the limit.
    if (request.interruptAfterLines && !interrupted && lines >= *request.interruptAfterLines) {
      ::kill(child, SIGINT);
      interrupted = true;
    }
    if (::poll(fds.data(), fds.size(), 200) < 0 && errno != EINTR) break;
    for (const auto& fd : fds) {
      if (fd.revents == 0) continue;
      if (fd.fd == inFd) {
        const ssize_t n =
            ::write(inFd, request.input.data() + written, request.input.size() - written);
        if (n > 0) written += static_cast<std::size_t>(n);
        // A failed write, such as EPIPE now that SIGPIPE is ignored, or the last byte written
        // closes standard input.
        if (n < 0 || written == request.input.size()) closeIfOpen(inFd);
        continue;
      }
      char buffer[4096];
      const ssize_t n = ::read(fd.fd, buffer, sizeof buffer);
      const bool isOut = fd.fd == outFd;
      // Zero is end of file; an error also retires that stream.
      if (n <= 0) {
        closeIfOpen(isOut ? outFd : errFd);
        continue;
      }
      (isOut ? result.out : result.err).append(buffer, static_cast<std::size_t>(n));
      std::size_t end = 0;
      // lineStart carries over between reads, so a line split across reads counts once, when its
      // newline arrives: reads "a\nb" then "c\n" give the lines "a" and "bc".
      while (isOut && (end = result.out.find('\n', lineStart)) != std::string::npos) {
        ++lines;
        if (request.onLine) request.onLine(result.out.substr(lineStart, end - lineStart));
        lineStart = end + 1;
      }
    }
  }
  for (int* fd : {&inFd, &outFd, &errFd})
    closeIfOpen(*fd);
  result.exitCode = waitForExit(child);
  return result;
}

// Runs with no input, the inherited environment and the default hang limit.
ProcessResult runProcess(std::vector<std::string> argv) {
  ProcessRequest request;
  request.argv = std::move(argv);
  return runProcess(request);
}

}  // namespace vantrel::testing
