#pragma once

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "features/serial_connection/serial_port_descriptor.h"
#include "features/serial_connection/serial_transport.h"
#include "shared/async/scheduler.h"
#include "shared/async/task.h"

namespace vantrel::cli {

// How the tool reaches a board: the machine's serial ports through libserialport, the port chosen
// by name where the GUI would show its picker, or the built-in simulated board.
class BoardAccess {
 public:
  virtual ~BoardAccess() = default;

  // The machine's ports; `portName` is the port the picker chooses (none: it never chooses).
  static std::unique_ptr<BoardAccess> forPorts(Scheduler& scheduler,
                                               std::optional<std::string> portName);
  // The simulated board in this process, listed as its one port.
  static std::unique_ptr<BoardAccess> forDemo(Scheduler& scheduler);

  virtual std::shared_ptr<SerialTransportFactory> transportFactory() = 0;
  // The ports as the picker lists them; fails with the listing's error.
  virtual std::vector<SerialPortDescriptor> listPorts() = 0;
  // Why the last pick chose no port; none when it chose one.
  virtual std::optional<std::string> noPortReason() const = 0;
};

}  // namespace vantrel::cli
