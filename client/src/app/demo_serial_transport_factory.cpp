#include "app/demo_serial_transport_factory.h"

#include "simulator/simulated_board.h"
#include "simulator/simulated_serial_transport.h"

namespace vantrel {

namespace {
SerialPortDescriptor simulatedPort() {
  return {DemoSerialTransportFactory::kPortName,
          std::string(DemoSerialTransportFactory::kPortDescription)};
}
// Shows the user's picker over the listing with the simulated port, noting whether it was chosen.
Task<std::optional<SerialPortDescriptor>> pickWithSimulatedPort(SerialPortPicker picker,
                                                                std::shared_ptr<bool> chosen,
                                                                SerialPortListing real) {
  SerialPortListing withSimulated = [real]() {
    return DemoSerialTransportFactory::listWithSimulatedPort(real);
  };
  std::optional<SerialPortDescriptor> port = co_await picker(std::move(withSimulated));
  *chosen = port && port->name == DemoSerialTransportFactory::kPortName;
  co_return port;
}

}  // namespace

DemoSerialTransportFactory::DemoSerialTransportFactory(
    Scheduler& scheduler, std::shared_ptr<sim::SimulatedBoard> board, SerialPortPicker picker,
    const std::function<std::shared_ptr<SerialTransportFactory>(SerialPortPicker)>& makeRealFactory)
    : scheduler_(scheduler), board_(std::move(board)) {
  SerialPortPicker wrapped;
  if (picker) {
    wrapped = [picker, chosen = simulatedChosen_](SerialPortListing real) {
      return pickWithSimulatedPort(picker, chosen, std::move(real));
    };
  }
  real_ = makeRealFactory(std::move(wrapped));
}

Task<std::vector<SerialPortDescriptor>> DemoSerialTransportFactory::listWithSimulatedPort(
    SerialPortListing real) {
  std::vector<SerialPortDescriptor> ports;
  try {
    ports = co_await real();
  } catch (...) {
    // Demo mode still offers the simulated board when the machine's ports cannot be listed.
  }
  ports.push_back(simulatedPort());
  co_return ports;
}

Task<std::shared_ptr<SerialTransport>> DemoSerialTransportFactory::requestTransport() {
  *simulatedChosen_ = false;
  std::shared_ptr<SerialTransport> transport = co_await real_->requestTransport();
  // The machine's factory made an unopened transport for the name "SIM"; the simulated
  // board's own transport replaces it.
  if (*simulatedChosen_)
    co_return std::make_shared<sim::SimulatedSerialTransport>(scheduler_, board_);
  co_return transport;
}

}  // namespace vantrel
