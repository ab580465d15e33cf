#pragma once

#include <functional>
#include <memory>
#include <optional>
#include <vector>

#include "features/serial_connection/serial_port_descriptor.h"
#include "features/serial_connection/serial_transport.h"
#include "features/serial_connection/windows_serial_bindings.h"
#include "features/serial_connection/windows_serial_port_adapter.h"
#include "shared/async/scheduler.h"
#include "shared/async/task.h"

namespace vantrel {

// Lists the machine's ports; fails with the listing's error.
using SerialPortListing = std::function<Task<std::vector<SerialPortDescriptor>>()>;
// Asks the user for a port (the application shows its picker dialog); none when cancelled.
using SerialPortPicker =
    std::function<Task<std::optional<SerialPortDescriptor>>(SerialPortListing listPorts)>;
// Makes the bindings of one new transport.
using SerialBindingsMaker = std::function<std::shared_ptr<WindowsSerialBindings>()>;

class WindowsSerialTransportFactory : public SerialTransportFactory {
 public:
  // A factory without `portPicker` cannot offer ports.
  WindowsSerialTransportFactory(SerialPortPicker portPicker,
                                std::shared_ptr<WindowsSerialPortAdapter> adapter,
                                SerialBindingsMaker makeBindings);

  bool hasPortPicker() const override { return static_cast<bool>(portPicker_); }
  const std::shared_ptr<WindowsSerialPortAdapter>& adapter() const { return adapter_; }

  // Lets the user pick a port and returns an unconnected transport for it; none when the user
  // cancelled or there is no picker.
  Task<std::shared_ptr<SerialTransport>> requestTransport() override;

 private:
  SerialPortPicker portPicker_;
  std::shared_ptr<WindowsSerialPortAdapter> adapter_;
  SerialBindingsMaker makeBindings_;
};

// The application's factory: ports through libserialport, read by background readers that
// deliver on `scheduler`, chosen with `portPicker`.
std::shared_ptr<WindowsSerialTransportFactory> createSerialTransportFactory(
    Scheduler& scheduler, SerialPortPicker portPicker);

}  // namespace vantrel
