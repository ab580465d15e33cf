#pragma once

#include <string>

#include "simulator/board_sim_options.h"

namespace vantrel::sim {

// The file descriptors the program serves the board on, opened as the options say. Closing them
// is the board's cable coming out.
class SerialEndpoint {
 public:
  explicit SerialEndpoint(const BoardSimOptions& options);
  ~SerialEndpoint();
  SerialEndpoint(const SerialEndpoint&) = delete;
  SerialEndpoint& operator=(const SerialEndpoint&) = delete;

  int readFd() const { return readFd_; }
  int writeFd() const { return writeFd_; }
  // Where the tool should connect: the new pseudo-terminal's slave, or what we were given.
  const std::string& description() const { return description_; }
  // True for the device side of a pseudo-terminal, which reports EIO while no one has the other
  // side open (a port nobody opened yet), not an unplug.
  bool isPtyMaster() const { return ptyMaster_; }
  void close();

 private:
  void openNewPty(const BoardSimOptions& options);

  int readFd_ = -1;
  int writeFd_ = -1;
  // Our own hold on a new pseudo-terminal's slave, so it keeps its settings between connections.
  int slaveFd_ = -1;
  bool ptyMaster_ = false;
  std::string description_;
  std::string link_;
};

}  // namespace vantrel::sim
