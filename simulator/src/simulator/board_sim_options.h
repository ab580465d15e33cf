#pragma once

#include <optional>
#include <string>
#include <vector>

#include "simulator/board_settings.h"

namespace vantrel::sim {

// What vantrel-board-sim was asked to do: the board's settings and where to serve it.
struct BoardSimOptions {
  enum class Endpoint {
    // A new pseudo-terminal; the program prints its slave's path.
    newPty,
    // The device side on standard input and output (as a peer of with-virtual-serial).
    stdio,
    // An open file descriptor handed down by the caller.
    fd,
    // A path to open, such as one end of a socat pair.
    device,
  };

  BoardSettings settings;
  Endpoint endpoint = Endpoint::newPty;
  int fd = -1;
  std::string device;
  // A symbolic link made to the new pseudo-terminal's slave, removed at exit.
  std::optional<std::string> link;
  bool help = false;
};

// Reads the arguments after the program name; raises ArgumentError naming the bad option.
BoardSimOptions parseBoardSimOptions(const std::vector<std::string>& args);
std::string boardSimUsage();

}  // namespace vantrel::sim
