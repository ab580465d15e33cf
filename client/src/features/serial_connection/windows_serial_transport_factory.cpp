/*
 * Builds transports for ports the user picks. The picker gets a listing callback that enumerates
 * through the shared adapter. Each pick yields a new unconnected WindowsSerialTransport with
 * bindings of its own from makeBindings_.
 */
#include "features/serial_connection/windows_serial_transport_factory.h"

#include <utility>

#include "features/serial_connection/native_serial_port_bindings.h"
#include "features/serial_connection/windows_serial_transport.h"

namespace vantrel {
namespace {

// A free coroutine holding the adapter itself, so a listing outlives the function that made it.
Task<std::vector<SerialPortDescriptor>> listPortsOf(
    std::shared_ptr<WindowsSerialPortAdapter> adapter) {
  co_return adapter->listPorts();
}

}  // namespace

WindowsSerialTransportFactory::WindowsSerialTransportFactory(
    SerialPortPicker portPicker, std::shared_ptr<WindowsSerialPortAdapter> adapter,
    SerialBindingsMaker makeBindings)
    : portPicker_(std::move(portPicker)),
      adapter_(std::move(adapter)),
      makeBindings_(std::move(makeBindings)) {}

Task<std::shared_ptr<SerialTransport>> WindowsSerialTransportFactory::requestTransport() {
  if (!portPicker_) co_return nullptr;
  // The lambda captures its own pointer to the adapter, so the listing stays usable for as long as
  // the picker holds it.
  SerialPortListing listing = [adapter = adapter_] { return listPortsOf(adapter); };
  const std::optional<SerialPortDescriptor> picked = co_await portPicker_(std::move(listing));
  if (!picked) co_return nullptr;
  co_return std::make_shared<WindowsSerialTransport>(picked->name, makeBindings_());
}

std::shared_ptr<WindowsSerialTransportFactory> createSerialTransportFactory(
    Scheduler& scheduler, SerialPortPicker portPicker) {
  // The scheduler is captured by reference and must outlive the factory, which calls this maker
  // for each picked port.
  SerialBindingsMaker makeBindings = [&scheduler]() -> std::shared_ptr<WindowsSerialBindings> {
    return std::make_shared<NativeSerialPortBindings>(scheduler);
  };
  return std::make_shared<WindowsSerialTransportFactory>(
      std::move(portPicker), std::make_shared<WindowsSerialPortAdapter>(makeBindings()),
      makeBindings);
}

}  // namespace vantrel
