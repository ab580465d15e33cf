#pragma once

#include <cstdint>
#include <memory>

#include "features/serial_connection/serial_transport.h"
#include "shared/async/scheduler.h"
#include "simulator/serial_line.h"
#include "simulator/simulated_board.h"

namespace vantrel::sim {

// A serial port whose other end is a simulated board in this process. What the tool writes
// travels to the board at the board's baud rate, byte by byte; the board's answers come back as
// its adapter delivers them. Closing the port leaves the board running; the board pulling its
// cable ends the connection as an unplugged adapter does.
class SimulatedSerialTransport final : public SerialTransport {
 public:
  SimulatedSerialTransport(Scheduler& scheduler, std::shared_ptr<SimulatedBoard> board);
  ~SimulatedSerialTransport() override;

  Task<void> connect() override;
  Task<void> write(Bytes bytes) override;
  Task<void> close() override;

  bool isOpen() const { return state_ == State::open; }
  const std::shared_ptr<SimulatedBoard>& board() const { return board_; }

 private:
  enum class State { fresh, open, closed };

  void handleUnplugged();
  void detachFromBoard();

  Scheduler& scheduler_;
  std::shared_ptr<SimulatedBoard> board_;
  SerialLine toBoard_;
  State state_ = State::fresh;
  std::uint64_t attachment_ = 0;
  // Lets a posted disconnect notice see whether the transport still exists.
  std::shared_ptr<bool> alive_ = std::make_shared<bool>(true);
};

}  // namespace vantrel::sim
