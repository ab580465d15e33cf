#include "simulator/simulated_serial_transport.h"

#include "shared/async/completer.h"
#include "shared/errors.h"

namespace vantrel::sim {

namespace {

// What writing to a vanished USB adapter reports on Linux.
constexpr int kInputOutputErrno = 5;

// How late the board may get the bytes written to it. It answers as of their arrival however
// late it gets them, so in real time a request is handed over in the pass that delivers its
// answer (a sensor answer arrives some 2.6 ms after the request at 115200 baud) instead of on a
// wake-up of its own; the write completes in that pass too.
constexpr Duration kBoardHandOverSlack = std::chrono::milliseconds(3);

SerialPortError portGone() {
  return SerialPortError("Input/output error", kInputOutputErrno);
}

}  // namespace

SimulatedSerialTransport::SimulatedSerialTransport(Scheduler& scheduler,
                                                   std::shared_ptr<SimulatedBoard> board)
    : scheduler_(scheduler),
      board_(std::move(board)),
      toBoard_(scheduler, board_->settings().timing.baudRate, board_->settings().timing.bitsPerByte,
               SerialLine::Delivery::eachByte) {
  toBoard_.allowLateHandOver(kBoardHandOverSlack);
}

SimulatedSerialTransport::~SimulatedSerialTransport() {
  if (state_ == State::open) detachFromBoard();
}

Task<void> SimulatedSerialTransport::connect() {
  if (state_ != State::fresh) throw StateError("port already used");
  state_ = State::open;
  connectLineToBoard(toBoard_, board_);
  // The callbacks only run while this transport is attached, and it detaches before it dies.
  attachment_ = board_->attach(
      [this](ByteView chunk) {
        if (state_ == State::open && onData_) onData_(chunk);
      },
      [this] { handleUnplugged(); });
  co_return;
}

Task<void> SimulatedSerialTransport::write(Bytes bytes) {
  if (state_ != State::open) throw portGone();
  Completer<void> written(scheduler_);
  toBoard_.send(bytes, [written](bool arrived) mutable {
    if (arrived) {
      written.complete();
    } else {
      written.completeError(portGone());
    }
  });
  co_await written.future();
}

Task<void> SimulatedSerialTransport::close() {
  if (state_ == State::open) detachFromBoard();
  state_ = State::closed;
  co_return;
}

void SimulatedSerialTransport::handleUnplugged() {
  if (state_ != State::open) return;
  state_ = State::closed;
  toBoard_.setReceiver({});
  toBoard_.clear();
  // Told on a fresh turn of the scheduler, as a port's reader thread would post it.
  scheduler_.post([this, alive = std::weak_ptr<bool>(alive_)] {
    if (!alive.expired() && onDisconnected_) onDisconnected_();
  });
}

void SimulatedSerialTransport::detachFromBoard() {
  // What has arrived reaches the board still attached; the rest is cut off.
  toBoard_.clear();
  board_->detach(attachment_);
  toBoard_.setReceiver({});
}

}  // namespace vantrel::sim
