#pragma once

// A user's board on a USB-serial adapter: vantrel-board-sim holding the device side of a virtual
// serial port, which the program lists and opens through the real libserialport. Needs root:
// skip first with VANTREL_REQUIRE_VIRTUAL_SERIAL().

#include <unistd.h>

#include <QString>
#include <memory>
#include <string>
#include <vector>

#include "integration/board_sim_process.h"
#include "virtual_serial/virtual_serial_port.h"

namespace vantrel::testing {

class BoardOnVirtualPort {
 public:
  explicit BoardOnVirtualPort(std::vector<std::string> boardOptions = {})
      : port_(VirtualSerialPortOptions{"USB-SERIAL CH340", {}}) {
    const int master = port_.releaseMaster();
    board_ = std::make_unique<BoardSimProcess>(master, std::move(boardOptions));
    ::close(master);
  }

  bool running() const { return board_->running(); }
  // How the port picker's row starts: the port's name.
  QString portName() const { return QString::fromStdString(port_.name()); }

 private:
  VirtualSerialPort port_;
  std::unique_ptr<BoardSimProcess> board_;
};

}  // namespace vantrel::testing
