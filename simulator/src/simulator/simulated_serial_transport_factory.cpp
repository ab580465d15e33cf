/*
 * Each request makes a fresh simulated port over the same scheduler and board, which outlives
 * every port.
 */
#include "simulator/simulated_serial_transport_factory.h"

#include "simulator/simulated_serial_transport.h"

namespace vantrel::sim {

Task<std::shared_ptr<SerialTransport>> SimulatedSerialTransportFactory::requestTransport() {
  co_return std::make_shared<SimulatedSerialTransport>(scheduler_, board_);
}

}  // namespace vantrel::sim
