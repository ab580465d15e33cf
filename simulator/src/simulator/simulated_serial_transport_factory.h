#pragma once

#include <memory>

#include "features/serial_connection/serial_transport.h"
#include "shared/async/scheduler.h"
#include "simulator/simulated_board.h"

namespace vantrel::sim {

// Offers the one simulated board as the only port, without asking anyone: the demo mode's
// factory. Every connection reaches the same board, which keeps running in between.
class SimulatedSerialTransportFactory final : public SerialTransportFactory {
 public:
  SimulatedSerialTransportFactory(Scheduler& scheduler, std::shared_ptr<SimulatedBoard> board)
      : scheduler_(scheduler), board_(std::move(board)) {}

  bool hasPortPicker() const override { return true; }
  Task<std::shared_ptr<SerialTransport>> requestTransport() override;

  const std::shared_ptr<SimulatedBoard>& board() const { return board_; }

 private:
  Scheduler& scheduler_;
  std::shared_ptr<SimulatedBoard> board_;
};

}  // namespace vantrel::sim
