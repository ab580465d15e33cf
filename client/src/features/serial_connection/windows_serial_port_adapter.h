#pragma once

#include <memory>
#include <vector>

#include "features/serial_connection/serial_port_descriptor.h"
#include "features/serial_connection/windows_serial_bindings.h"

namespace vantrel {

// Lists the machine's serial ports with their descriptions.
class WindowsSerialPortAdapter {
 public:
  explicit WindowsSerialPortAdapter(std::shared_ptr<WindowsSerialBindings> bindings)
      : bindings_(std::move(bindings)) {}

  const std::shared_ptr<WindowsSerialBindings>& bindings() const { return bindings_; }

  // The ports in the library's order. Each description is read without opening the device.
  // Fails with the library's error when the ports cannot be enumerated.
  std::vector<SerialPortDescriptor> listPorts();

 private:
  std::shared_ptr<WindowsSerialBindings> bindings_;
};

}  // namespace vantrel
