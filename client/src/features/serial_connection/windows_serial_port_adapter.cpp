/*
 * Enumerates port names and builds one descriptor per name from a temporary unopened handle's
 * description, closing each handle even when reading the description throws.
 */
#include "features/serial_connection/windows_serial_port_adapter.h"

#include <string>

namespace vantrel {

std::vector<SerialPortDescriptor> WindowsSerialPortAdapter::listPorts() {
  std::vector<SerialPortDescriptor> ports;
  for (const std::string& name : bindings_->listPortNames()) {
    std::unique_ptr<WindowsSerialPortHandle> handle = bindings_->openPort(name);
    try {
      ports.push_back(SerialPortDescriptor{name, handle->description()});
    } catch (...) {
      handle->close();
      throw;
    }
    handle->close();
  }
  return ports;
}

}  // namespace vantrel
