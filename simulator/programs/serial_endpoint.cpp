/*
 * Opens the descriptors the simulator serves the board on, chosen by the endpoint kind: a new
 * pseudo-terminal, standard input and output, a given descriptor, or a device path. Every
 * descriptor is then made non-blocking, so the server's read and write loops stop at EAGAIN. The
 * pseudo-terminal-master flag is set for the server's hang-up handling. close() removes the link
 * and closes what is open, resetting the descriptors to -1 and clearing the link, so a second call
 * does nothing; the destructor calls it.
 */
#include "serial_endpoint.h"

#include <fcntl.h>
#include <stdlib.h>
#include <termios.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <stdexcept>
#include <system_error>

namespace vantrel::sim {

namespace {

[[noreturn]] void failWith(const std::string& what) {
  throw std::system_error(errno, std::generic_category(), what);
}

void makeNonBlocking(int fd) {
  const int flags = fcntl(fd, F_GETFL);
  if (flags < 0 || fcntl(fd, F_SETFL, flags | O_NONBLOCK) < 0) failWith("fcntl");
}

bool isPtyMasterFd(int fd) {
  // A master answers TIOCGPTN-style queries through ptsname; a slave or a pipe does not.
  return isatty(fd) && ptsname(fd) != nullptr;
}

}  // namespace

SerialEndpoint::SerialEndpoint(const BoardSimOptions& options) {
  switch (options.endpoint) {
    case BoardSimOptions::Endpoint::newPty:
      openNewPty(options);
      break;
    case BoardSimOptions::Endpoint::stdio:
      readFd_ = STDIN_FILENO;
      writeFd_ = STDOUT_FILENO;
      description_ = "standard input and output";
      break;
    case BoardSimOptions::Endpoint::fd:
      readFd_ = writeFd_ = options.fd;
      description_ = "file descriptor " + std::to_string(options.fd);
      break;
    case BoardSimOptions::Endpoint::device:
      readFd_ = writeFd_ = ::open(options.device.c_str(), O_RDWR | O_NOCTTY);
      if (readFd_ < 0) failWith("cannot open " + options.device);
      description_ = options.device;
      break;
  }
  // openNewPty has already set the flag; for the other kinds it is detected from the read
  // descriptor.
  if (!ptyMaster_) ptyMaster_ = isPtyMasterFd(readFd_);
  makeNonBlocking(readFd_);
  // A single descriptor used both ways is switched only once.
  if (writeFd_ != readFd_) makeNonBlocking(writeFd_);
}

SerialEndpoint::~SerialEndpoint() {
  close();
}

void SerialEndpoint::openNewPty(const BoardSimOptions& options) {
  readFd_ = writeFd_ = posix_openpt(O_RDWR | O_NOCTTY);
  if (readFd_ < 0 || grantpt(readFd_) != 0 || unlockpt(readFd_) != 0) failWith("posix_openpt");
  const char* slave = ptsname(readFd_);
  if (!slave) failWith("ptsname");
  description_ = slave;
  ptyMaster_ = true;
  slaveFd_ = ::open(slave, O_RDWR | O_NOCTTY);
  if (slaveFd_ < 0) failWith("cannot open " + description_);
  // Raw bytes both ways until the tool configures the port itself.
  termios settings{};
  if (tcgetattr(slaveFd_, &settings) == 0) {
    cfmakeraw(&settings);
    cfsetspeed(&settings, B115200);
    tcsetattr(slaveFd_, TCSANOW, &settings);
  }
  // Any existing file at the link path is removed first, so symlink does not fail because the name
  // is taken.
  if (options.link) {
    ::unlink(options.link->c_str());
    if (::symlink(slave, options.link->c_str()) != 0) failWith("cannot link " + *options.link);
    link_ = *options.link;
    description_ = link_ + " -> " + description_;
  }
}

void SerialEndpoint::close() {
  if (!link_.empty()) ::unlink(link_.c_str());
  link_.clear();
  if (slaveFd_ >= 0) ::close(slaveFd_);
  // When both directions share one descriptor, it is closed once, through readFd_.
  if (writeFd_ >= 0 && writeFd_ != readFd_) ::close(writeFd_);
  if (readFd_ >= 0) ::close(readFd_);
  readFd_ = writeFd_ = slaveFd_ = -1;
}

}  // namespace vantrel::sim
