/*
 * Builds the two ways the tool reaches a board, reachable only through forPorts and forDemo.
 * MachinePortAccess gives the Windows serial transport factory a picker coroutine that lists the
 * ports and returns the one whose name matches. When no port matches, the picker records why in a
 * PickOutcome shared with the access object, and noPortReason reads that record back. DemoAccess
 * wraps a simulated board in a simulated transport factory and always lists one fixed SIM port, so
 * it never has a reason to report.
 */
#include "board_access.h"

#include <utility>

#include "features/serial_connection/windows_serial_transport_factory.h"
#include "simulator/board_settings.h"
#include "simulator/simulated_board.h"
#include "simulator/simulated_serial_transport_factory.h"

namespace vantrel::cli {
namespace {

// What the picker of a named port found, shared between the picker and its access object.
struct PickOutcome {
  std::optional<std::string> noPortReason;
};

Task<std::optional<SerialPortDescriptor>> pickPortNamed(std::shared_ptr<PickOutcome> outcome,
                                                        std::optional<std::string> portName,
                                                        SerialPortListing listPorts) {
  // Cleared first, so a successful pick does not keep the reason left by an earlier failed one.
  outcome->noPortReason.reset();
  const std::vector<SerialPortDescriptor> ports = co_await listPorts();
  for (const auto& port : ports) {
    // Without a name nothing matches, so the picker then always chooses no port.
    if (portName && port.name == *portName) co_return port;
  }
  outcome->noPortReason =
      "no serial port named \"" + portName.value_or("") + "\" is listed (see vantrel-cli ports)";
  co_return std::nullopt;
}

class MachinePortAccess final : public BoardAccess {
 public:
  MachinePortAccess(Scheduler& scheduler, std::optional<std::string> portName) {
    factory_ = createSerialTransportFactory(
        scheduler, [outcome = outcome_, portName = std::move(portName)](SerialPortListing list) {
          return pickPortNamed(outcome, portName, std::move(list));
        });
  }

  std::shared_ptr<SerialTransportFactory> transportFactory() override { return factory_; }
  std::vector<SerialPortDescriptor> listPorts() override {
    // Asks the factory's adapter directly rather than going through the picker, so listing never
    // changes noPortReason.
    return factory_->adapter()->listPorts();
  }
  std::optional<std::string> noPortReason() const override { return outcome_->noPortReason; }

 private:
  // Initialized here, before the constructor body runs; the capture in the constructor relies on
  // this order.
  std::shared_ptr<PickOutcome> outcome_ = std::make_shared<PickOutcome>();
  std::shared_ptr<WindowsSerialTransportFactory> factory_;
};

class DemoAccess final : public BoardAccess {
 public:
  explicit DemoAccess(Scheduler& scheduler)
      : factory_(std::make_shared<sim::SimulatedSerialTransportFactory>(
            scheduler, std::make_shared<sim::SimulatedBoard>(scheduler, sim::BoardSettings{}))) {}

  std::shared_ptr<SerialTransportFactory> transportFactory() override { return factory_; }
  std::vector<SerialPortDescriptor> listPorts() override {
    return {{"SIM", "Simulated sensor board (demo)"}};
  }
  std::optional<std::string> noPortReason() const override { return std::nullopt; }

 private:
  std::shared_ptr<sim::SimulatedSerialTransportFactory> factory_;
};

}  // namespace

std::unique_ptr<BoardAccess> BoardAccess::forPorts(Scheduler& scheduler,
                                                   std::optional<std::string> portName) {
  return std::make_unique<MachinePortAccess>(scheduler, std::move(portName));
}

std::unique_ptr<BoardAccess> BoardAccess::forDemo(Scheduler& scheduler) {
  return std::make_unique<DemoAccess>(scheduler);
}

}  // namespace vantrel::cli
