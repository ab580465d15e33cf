/*
 * Runs a child program over three pipes and collects its standard output, standard error and exit
 * code for the tests. runProcess forks, points the child's standard streams at the pipes, adds the
 * requested environment and execs argv[0]. The parent then runs one poll loop that feeds the
 * input, drains both outputs, sends SIGINT once enough lines have arrived, and kills the child
 * once hangLimit has passed. ProcessResult holds what was gathered and parses the output as JSON,
 * either whole or line by line.
 */
#pragma once

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/types.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <map>
#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

namespace vantrel::testing {

// What a finished program left behind.
struct ProcessResult {
  // Filled from waitpid. A program ended by a signal reports 128 plus the signal number, so the
  // SIGKILL sent at the hang limit gives 137.
  int exitCode = -1;
  std::string out;
  std::string err;

  // Standard output as one JSON document.
  nlohmann::json json() const { return nlohmann::json::parse(out); }
  // Standard output as one JSON document per line.
  std::vector<nlohmann::json> jsonLines() const {
    std::vector<nlohmann::json> lines;
    std::size_t start = 0;
    while (start < out.size()) {
      // A last line with no trailing newline is still parsed: find gives npos, substr takes the
      // rest, and the loop stops below. Empty lines, as in "a\n\nb", are skipped, and any line
      // that is not JSON throws from parse.
      const std::size_t end = out.find('\n', start);
      const std::string line = out.substr(start, end - start);
      if (!line.empty()) lines.push_back(nlohmann::json::parse(line));
      if (end == std::string::npos) break;
      start = end + 1;
    }
    return lines;
  }
};

struct ProcessRequest {
  // argv[0] goes to execv, which does not search PATH, so it must be a path to the program.
  std::vector<std::string> argv;
  std::string input;
  // Set in the child on top of the inherited environment, replacing any variable of the same name.
  std::map<std::string, std::string> environment;
  // A hung program is killed after this long; the test then fails on its exit code.
  std::chrono::seconds hangLimit{60};
  // Ctrl-C: SIGINT once standard output has this many complete lines (the program is then
  // surely past its start-up, whatever the machine's load).
  std::optional<std::size_t> interruptAfterLines;
};

// Runs a program to its end with `input` on its standard input, collecting both outputs.
inline ProcessResult runProcess(const ProcessRequest& request) {
  int in[2];
  int out[2];
  int err[2];
  // in carries input to the child, while out and err carry its outputs back; index 0 of each pipe
  // is the read end and index 1 the write end.
  if (pipe(in) != 0 || pipe(out) != 0 || pipe(err) != 0) throw std::runtime_error("pipe failed");
  const pid_t child = fork();
  if (child < 0) throw std::runtime_error("fork failed");
  if (child == 0) {
    dup2(in[0], STDIN_FILENO);
    dup2(out[1], STDOUT_FILENO);
    dup2(err[1], STDERR_FILENO);
    // The spare copies are closed after dup2. in[1] matters most: if it stayed open in the child,
    // the child's own reads of standard input would never reach end of file.
    for (int fd : {in[0], in[1], out[0], out[1], err[0], err[1]})
      close(fd);
    for (const auto& [name, value] : request.environment)
      setenv(name.c_str(), value.c_str(), 1);
    std::vector<char*> argv;
    for (const auto& arg : request.argv)
      argv.push_back(const_cast<char*>(arg.c_str()));
    argv.push_back(nullptr);
    execv(argv[0], argv.data());
    // Reached only when execv fails. 127 is the code shells use for a command that could not be
    // run.
    _exit(127);
  }
  // The parent drops the ends it does not use, so end of file on out and err comes only once the
  // child's side has closed them.
  close(in[0]);
  close(out[1]);
  close(err[1]);
  // Without this, a child that exits before reading all its input would end the test process with
  // SIGPIPE. With it ignored, write fails instead and the input end is closed below.
  signal(SIGPIPE, SIG_IGN);

  ProcessResult result;
  std::size_t written = 0;
  int inFd = in[1];
  // With no input, the child sees end of file at once instead of waiting on an open pipe.
  if (request.input.empty()) {
    close(inFd);
    inFd = -1;
  }
  const auto deadline = std::chrono::steady_clock::now() + request.hangLimit;
  bool interrupted = false;
  bool outOpen = true;
  bool errOpen = true;
  // Only the two outputs keep the loop going; it also stops at the deadline or on a poll error
  // other than EINTR.
  while (outOpen || errOpen) {
    std::vector<pollfd> fds;
    if (outOpen) fds.push_back({out[0], POLLIN, 0});
    if (errOpen) fds.push_back({err[0], POLLIN, 0});
    if (inFd >= 0) fds.push_back({inFd, POLLOUT, 0});
    // After SIGKILL the loop stops without draining the outputs; waitpid below still reaps the
    // child.
    if (std::chrono::steady_clock::now() > deadline) {
      kill(child, SIGKILL);
      break;
    }
    // Newlines in all output gathered so far are counted each round. With interruptAfterLines 3,
    // SIGINT goes out in the first round after the third complete line, and only once.
    if (request.interruptAfterLines && !interrupted &&
        static_cast<std::size_t>(std::count(result.out.begin(), result.out.end(), '\n')) >=
            *request.interruptAfterLines) {
      kill(child, SIGINT);
      interrupted = true;
    }
    // The 200 ms timeout lets the deadline and the line count be checked even while the child is
    // silent.
    if (poll(fds.data(), fds.size(), 200) < 0 && errno != EINTR) break;
    for (const auto& fd : fds) {
      if (fd.revents == 0) continue;
      if (fd.fd == inFd) {
        const ssize_t n =
            write(inFd, request.input.data() + written, request.input.size() - written);
        if (n > 0) written += static_cast<std::size_t>(n);
        // A write error, such as EPIPE after the child closed its input, or having written every
        // byte closes the end, so the child sees end of file.
        if (n < 0 || written == request.input.size()) {
          close(inFd);
          inFd = -1;
        }
        continue;
      }
      char buffer[4096];
      const ssize_t n = read(fd.fd, buffer, sizeof buffer);
      std::string& sink = fd.fd == out[0] ? result.out : result.err;
      // A read of 0 means end of file, and an error also marks that stream closed.
      if (n > 0) {
        sink.append(buffer, static_cast<std::size_t>(n));
      } else {
        (fd.fd == out[0] ? outOpen : errOpen) = false;
      }
    }
  }
  if (inFd >= 0) close(inFd);
  close(out[0]);
  close(err[0]);
  int status = 0;
  waitpid(child, &status, 0);
  result.exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
  return result;
}

// Runs a bare argument list with no input, no extra environment and the default hang limit.
inline ProcessResult runProcess(std::vector<std::string> argv) {
  ProcessRequest request;
  request.argv = std::move(argv);
  return runProcess(request);
}

}  // namespace vantrel::testing
