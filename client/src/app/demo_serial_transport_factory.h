#pragma once

#include <memory>
#include <optional>

#include "features/serial_connection/serial_transport.h"
#include "features/serial_connection/windows_serial_transport_factory.h"
#include "shared/async/scheduler.h"

namespace vantrel::sim {
class SimulatedBoard;
}

namespace vantrel {

// The machine's ports plus the simulated board, listed as "SIM", which the application reaches
// in-process with real wire timing.
class DemoSerialTransportFactory final : public SerialTransportFactory {
 public:
  static constexpr const char* kPortName = kSimulatedPortName;
  static constexpr const char* kPortDescription = "Simulated sensor board (demo)";

  // `makeRealFactory` builds the machine's factory around a port picker, as start-up does.
  DemoSerialTransportFactory(
      Scheduler& scheduler, std::shared_ptr<sim::SimulatedBoard> board, SerialPortPicker picker,
      const std::function<std::shared_ptr<SerialTransportFactory>(SerialPortPicker)>&
          makeRealFactory);

  bool hasPortPicker() const override { return real_->hasPortPicker(); }
  Task<std::shared_ptr<SerialTransport>> requestTransport() override;

  // The machine's ports followed by the simulated one; the simulated one alone when the
  // machine's ports cannot be listed.
  static Task<std::vector<SerialPortDescriptor>> listWithSimulatedPort(SerialPortListing real);

 private:
  Scheduler& scheduler_;
  std::shared_ptr<sim::SimulatedBoard> board_;
  std::shared_ptr<SerialTransportFactory> real_;
  // Set by the picker when the user chose the simulated port in the current request.
  std::shared_ptr<bool> simulatedChosen_ = std::make_shared<bool>(false);
};

}  // namespace vantrel
