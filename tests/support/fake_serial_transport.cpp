/*
 * A scripted serial port and port picker for controller tests, both settled through the
 * scheduler's Completer. FakeSerialTransport records each write with its virtual time, schedules
 * responder replies as scheduler timers, and can hold connect or writes until the test releases
 * them; close and unplug drop the handles of replies not yet delivered. FakeSerialTransportFactory
 * answers requestTransport from a queue, or else keeps a pending completer that pick, cancelPick
 * or failPick settles.
 */
#include "support/fake_serial_transport.h"

#include <algorithm>
#include <utility>

#include "shared/errors.h"

namespace vantrel::testing {

FakeSerialTransport::FakeSerialTransport(Scheduler& scheduler) : scheduler_(scheduler) {}

FakeSerialTransport::~FakeSerialTransport() = default;

void FakeSerialTransport::releaseConnect() {
  // exchange clears the pending connect before completing it, so a second release does nothing;
  // holdConnect_ is cleared too, so later connects go straight through.
  if (auto pending = std::exchange(pendingConnect_, std::nullopt)) pending->complete();
  holdConnect_ = false;
}

void FakeSerialTransport::releaseWrites() {
  holdWrites_ = false;
  for (auto& pending : std::exchange(pendingWrites_, {}))
    pending.complete();
}

void FakeSerialTransport::setResponder(Responder responder, Duration delay) {
  responder_ = std::move(responder);
  replyDelay_ = delay;
}

void FakeSerialTransport::answerPings(Duration delay) {
  setResponder(
      [](const Bytes& written) {
        // Any 0xCC byte counts, wherever it sits in the written chunk.
        const bool ping = std::find(written.begin(), written.end(), 0xCC) != written.end();
        return ping ? std::vector<Bytes>{Bytes{0xCC}} : std::vector<Bytes>{};
      },
      delay);
}

void FakeSerialTransport::receive(Bytes chunk) {
  // Data arriving while closed is dropped, so a reply timer firing after close delivers nothing.
  if (open_) emitData(chunk);
}

void FakeSerialTransport::unplug() {
  if (!open_) return;
  open_ = false;
  replies_.clear();
  emitDisconnected();
}

Bytes FakeSerialTransport::writtenBytes() const {
  Bytes all;
  for (const Write& w : writes_)
    all.insert(all.end(), w.bytes.begin(), w.bytes.end());
  return all;
}

Task<void> FakeSerialTransport::connect() {
  ++connectCount_;
  // Held and failing attempts are counted too; a scripted failure is raised only after release,
  // and open_ stays false.
  if (holdConnect_) {
    pendingConnect_.emplace(scheduler_);
    co_await pendingConnect_->wait();
  }
  if (connectError_) std::rethrow_exception(connectError_);
  open_ = true;
}

Task<void> FakeSerialTransport::write(Bytes bytes) {
  // A write while closed, or a scripted write failure, throws before anything is recorded or
  // answered.
  if (!open_) throw StateError("串口未连接");
  if (writeError_) std::rethrow_exception(writeError_);
  writes_.push_back({scheduler_.now(), bytes});
  if (responder_) {
    // Replies are scheduled before any hold, so the device's answer can arrive while the write is
    // still pending.
    for (Bytes& reply : responder_(bytes)) {
      replies_.push_back(scheduler_.startTimer(
          replyDelay_, [this, reply = std::move(reply)]() mutable { receive(std::move(reply)); }));
    }
  }
  if (holdWrites_) {
    Completer<void> pending(scheduler_);
    pendingWrites_.push_back(pending);
    co_await pending.wait();
  }
}

Task<void> FakeSerialTransport::close() {
  ++closeCount_;
  open_ = false;
  replies_.clear();
  // As a real port does: a write still under way fails.
  for (auto& pending : std::exchange(pendingWrites_, {}))
    pending.completeError(StateError("串口未连接"));
  co_return;
}

FakeSerialTransportFactory::FakeSerialTransportFactory(Scheduler& scheduler, bool hasPortPicker)
    : scheduler_(scheduler), hasPortPicker_(hasPortPicker) {}

Task<std::shared_ptr<SerialTransport>> FakeSerialTransportFactory::requestTransport() {
  ++requestCount_;
  // Queued answers are used in order; a queued nullptr returns as a cancelled pick.
  if (!queued_.empty()) {
    auto next = std::move(queued_.front());
    queued_.pop_front();
    co_return next;
  }
  Completer<std::shared_ptr<SerialTransport>> pending(scheduler_);
  // Only one picker is kept; a second request while one is open replaces it.
  pending_ = pending;
  co_return co_await pending.future();
}

void FakeSerialTransportFactory::queueTransport(std::shared_ptr<SerialTransport> transport) {
  queued_.push_back(std::move(transport));
}

bool FakeSerialTransportFactory::isPickerOpen() const {
  return pending_ && !pending_->isCompleted();
}

void FakeSerialTransportFactory::pick(std::shared_ptr<SerialTransport> transport) {
  if (auto pending = std::exchange(pending_, std::nullopt)) pending->complete(std::move(transport));
}

void FakeSerialTransportFactory::failPick(std::exception_ptr error) {
  if (auto pending = std::exchange(pending_, std::nullopt))
    pending->completeError(std::move(error));
}

}  // namespace vantrel::testing
