/*
 * Bridges a simulated board to a serial endpoint inside the Qt event loop. When the input
 * descriptor is readable, it is drained into a SerialLine that paces bytes toward the board. The
 * board's outgoing chunks are queued in pendingOut_ and written until the descriptor would block;
 * the write notifier then waits for room. A pseudo-terminal hang-up pauses reading and re-arms it
 * through a 50 ms single-shot timer. Any other end, or the board pulling its cable, calls stop(),
 * which disables everything once and emits finished().
 */
#include "board_server.h"

#include <unistd.h>

#include <array>
#include <cerrno>

namespace vantrel::sim {

namespace {

constexpr int kIdleRetryMs = 50;

}  // namespace

BoardServer::BoardServer(Scheduler& scheduler, std::shared_ptr<SimulatedBoard> board,
                         SerialEndpoint& endpoint)
    : board_(std::move(board)),
      endpoint_(endpoint),
      toBoard_(scheduler, board_->settings().timing.baudRate, board_->settings().timing.bitsPerByte,
               SerialLine::Delivery::eachByte),
      readNotifier_(endpoint.readFd(), QSocketNotifier::Read),
      writeNotifier_(endpoint.writeFd(), QSocketNotifier::Write) {
  connectLineToBoard(toBoard_, board_);
  attachment_ = board_->attach([this](ByteView chunk) { writeOut(chunk); },
                               [this] { stop("the board pulled its cable"); });
  // Kept off until a write would block: flushPending turns it on then, and off again once the
  // queue empties, so a writable descriptor does not keep firing for nothing.
  writeNotifier_.setEnabled(false);
  idleRetry_.setSingleShot(true);
  idleRetry_.setInterval(kIdleRetryMs);
  connect(&readNotifier_, &QSocketNotifier::activated, this, [this] { readAvailable(); });
  connect(&writeNotifier_, &QSocketNotifier::activated, this, [this] { flushPending(); });
  connect(&idleRetry_, &QTimer::timeout, this, [this] {
    if (!stopped_) readNotifier_.setEnabled(true);
  });
}

BoardServer::~BoardServer() {
  // The attach callbacks capture this, so the handle is given back before the object goes.
  board_->detach(attachment_);
}

void BoardServer::readAvailable() {
  std::array<std::uint8_t, 4096> buffer{};
  for (;;) {
    const ssize_t count = ::read(endpoint_.readFd(), buffer.data(), buffer.size());
    if (count > 0) {
      toBoard_.send(ByteView(buffer.data(), static_cast<std::size_t>(count)));
      continue;
    }
    if (count < 0 && errno == EINTR) continue;
    if (count < 0 && (errno == EAGAIN || errno == EWOULDBLOCK)) return;
    if (count < 0 && errno == EIO && endpoint_.isPtyMaster()) {
      // The port is closed on the tool's side; the board waits for the next connection.
      readNotifier_.setEnabled(false);
      idleRetry_.start();
      return;
    }
    // A zero count means end of file; any other read error ends the server too.
    stop(count == 0 ? "the other side closed" : "reading failed");
    return;
  }
}

void BoardServer::writeOut(ByteView bytes) {
  if (stopped_) return;
  pendingOut_.insert(pendingOut_.end(), bytes.begin(), bytes.end());
  flushPending();
}

void BoardServer::flushPending() {
  while (!pendingOut_.empty()) {
    const ssize_t count = ::write(endpoint_.writeFd(), pendingOut_.data(), pendingOut_.size());
    if (count > 0) {
      pendingOut_.erase(pendingOut_.begin(), pendingOut_.begin() + count);
      continue;
    }
    if (count < 0 && errno == EINTR) continue;
    if (count < 0 && (errno == EAGAIN || errno == EWOULDBLOCK)) {
      writeNotifier_.setEnabled(true);
      return;
    }
    // Nobody reads the port (closed on the tool's side): what the board sends is lost, as on a
    // real line with no one listening.
    pendingOut_.clear();
  }
  writeNotifier_.setEnabled(false);
}

void BoardServer::stop(const QString& reason) {
  if (stopped_) return;
  stopped_ = true;
  readNotifier_.setEnabled(false);
  writeNotifier_.setEnabled(false);
  idleRetry_.stop();
  toBoard_.clear();
  emit finished(reason);
}

}  // namespace vantrel::sim
