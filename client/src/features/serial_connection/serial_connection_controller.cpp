/*
 * Runs the serial link as a small state machine: connect picks a transport, opens it and repeats a
 * one-byte ping until the device echoes it or the tries run out, ending in connected, disconnected
 * or failed. After every await the code checks connectionAttempt_, which disconnect, a dropped
 * link, dispose and each new connect raise, so a late step of an old attempt closes what it holds
 * and returns without touching state. Transport callbacks reach the controller through weak
 * pointers and count only when they come from the current transport_. Received and written bytes
 * go to a bounded log, and each change is announced to listeners.
 */
#include "features/serial_connection/serial_connection_controller.h"

#include <algorithm>
#include <utility>

#include "features/serial_connection/port_access_hint.h"
#include "features/serial_connection/serial_connection_errors.h"
#include "shared/async/timeouts.h"
#include "shared/error_report.h"
#include "shared/errors.h"

namespace vantrel {
namespace {

constexpr std::uint8_t kPingByte = 0xCC;

std::exception_ptr connectionClosedError() {
  return std::make_exception_ptr(StateError(kSerialConnectionClosed));
}

// Detaches the controller from `transport` and closes it. A failing close is reported, not
// passed on: the link is gone either way.
Task<void> closeTransport(std::shared_ptr<SerialTransport> transport) {
  if (!transport) co_return;
  // Detached before closing, so nothing the close itself raises can reach handleData or
  // handleDisconnected.
  transport->setDataCallback(nullptr);
  transport->setDisconnectCallback(nullptr);
  try {
    co_await transport->close();
  } catch (...) {
    reportError(std::current_exception(), "while closing the serial transport");
  }
}

}  // namespace

SerialConnectionController::SerialConnectionController(
    std::shared_ptr<SerialTransportFactory> transportFactory, Scheduler& scheduler,
    WallClock wallClock)
    : transportFactory_(std::move(transportFactory)),
      scheduler_(scheduler),
      wallClock_(std::move(wallClock)) {}

SerialConnectionController::~SerialConnectionController() = default;

Task<void> SerialConnectionController::connect() {
  return runConnect(shared_from_this());
}

Task<void> SerialConnectionController::runConnect(Self /*keepAlive*/) {
  // A second connect while one runs or after success does nothing, and after dispose nothing
  // starts at all.
  if (disposed_ || state_ == SerialConnectionState::connecting ||
      state_ == SerialConnectionState::connected) {
    co_return;
  }
  // This attempt's number: any later disconnect, drop or dispose raises the counter, and isCurrent
  // then tells every await below that it is stale.
  const std::uint64_t attempt = ++connectionAttempt_;
  errorMessage_.reset();
  errorUserMessage_.reset();
  errorHint_.reset();
  // Without a port picker the attempt fails at once and never enters connecting.
  if (!transportFactory_->hasPortPicker()) {
    state_ = SerialConnectionState::failed;
    showError(kSerialUnsupported);
    notifyListeners();
    co_return;
  }
  state_ = SerialConnectionState::connecting;
  notifyListeners();

  std::shared_ptr<SerialTransport> transport;
  std::exception_ptr failure;
  try {
    std::shared_ptr<SerialTransport> picked = co_await transportFactory_->requestTransport();
    if (!isCurrent(attempt)) {
      // A late pick after a disconnect: the port is never opened.
      co_await closeTransport(std::move(picked));
      co_return;
    }
    // No port picked: back to disconnected with no error shown.
    if (!picked) {
      transport_.reset();
      state_ = SerialConnectionState::disconnected;
      notifyListeners();
      co_return;
    }
    transport = std::move(picked);
    // Made current before connect(), so data or a disconnect the transport reports while opening
    // is already handled as coming from this link.
    transport_ = transport;
    attachCallbacks(transport);

    co_await transport->connect();
    // Either check catches a link dropped or replaced while it was opening; the transport is
    // closed and the state is left to whoever made it stale.
    if (!isCurrent(attempt) || transport_ != transport) {
      co_await closeTransport(transport);
      co_return;
    }
    // Throws TimeoutError after pingAttempts_ tries of pingTimeout_ each: with the defaults, 10 ×
    // 500 ms, about five seconds of silence.
    co_await performPingHandshake(attempt, transport);
    if (isCurrent(attempt) && transport_ == transport) {
      state_ = SerialConnectionState::connected;
      notifyListeners();
    }
    co_return;
  } catch (...) {
    failure = std::current_exception();
  }

  // A stale attempt's failure must not end the handshake of the attempt that replaced it.
  completeOwnPingWithError(attempt, connectionClosedError());
  co_await closeTransport(transport);
  // A failure during the pick leaves `transport` null, so only the attempt number decides whether
  // this attempt still owns the state.
  if (!isCurrent(attempt) || (transport && transport_ != transport)) co_return;
  fail(failure);
}

void SerialConnectionController::fail(std::exception_ptr error) {
  transport_.reset();
  state_ = SerialConnectionState::failed;
  showError(describeFailure(error, kSerialNoResponse));
  // Only a PortAccessDeniedError yields a hint; every other failure clears it.
  errorHint_ = portAccessHint(error);
  notifyListeners();
}

void SerialConnectionController::showError(FailureMessage failure) {
  errorMessage_ = std::move(failure.text);
  errorUserMessage_ = std::move(failure.userMessage);
}

void SerialConnectionController::attachCallbacks(
    const std::shared_ptr<SerialTransport>& transport) {
  // Weak on both sides: a transport that outlives the controller, or a callback that fires after
  // the transport was replaced, must not keep either alive or reach the wrong link.
  std::weak_ptr<SerialConnectionController> weakSelf = weak_from_this();
  std::weak_ptr<SerialTransport> weakTransport = transport;
  transport->setDataCallback([weakSelf, weakTransport](ByteView chunk) {
    auto self = weakSelf.lock();
    auto source = weakTransport.lock();
    // A chunk or disconnect is handled only while both the controller and the transport that
    // reported it still exist.
    if (self && source) self->handleData(source, chunk);
  });
  transport->setDisconnectCallback([weakSelf, weakTransport] {
    auto self = weakSelf.lock();
    auto source = weakTransport.lock();
    if (self && source) self->handleDisconnected(source);
  });
}

Task<void> SerialConnectionController::performPingHandshake(
    std::uint64_t attempt, std::shared_ptr<SerialTransport> transport) {
  for (int tryNumber = 0; tryNumber < pingAttempts_; ++tryNumber) {
    if (!isCurrent(attempt) || transport_ != transport) co_return;
    // A fresh id per try, so clearing one try's ping cannot remove the next try's.
    const std::uint64_t pingId = nextPingId_++;
    Completer<void> ping(scheduler_);
    // handleData and completePingWithError finish the ping through this stored completer, and the
    // race below sees that result.
    pingCompleter_ = PendingPing{pingId, attempt, ping};

    co_await sendPing();
    // The send may have raced a disconnect; the pending ping is cleared by id and the handshake
    // ends quietly.
    if (!isCurrent(attempt)) {
      clearPing(pingId);
      co_return;
    }

    Completer<void> timedOut(scheduler_);
    TimerHandle timer =
        scheduler_.startTimer(pingTimeout_, [timedOut]() mutable { timedOut.complete(); });
    // Winner 0 is the ping finished, by an echo or by an error; winner 1 is the timer, which moves
    // on to the next try.
    const std::size_t winner = co_await firstOf(scheduler_, ping, timedOut);
    clearPing(pingId);
    if (winner == 0) {
      // A ping failed with connectionClosedError surfaces here and ends in runConnect's catch.
      co_await ping.future();  // rethrows the error the ping was failed with
      co_return;
    }
  }
  throw TimeoutError(kSerialNoResponse.fallback);
}

Task<void> SerialConnectionController::disconnect() {
  return runDisconnect(shared_from_this());
}

Task<void> SerialConnectionController::runDisconnect(Self /*keepAlive*/) {
  // Makes a running connect stale before anything is awaited.
  ++connectionAttempt_;
  std::shared_ptr<SerialTransport> taken = std::move(transport_);
  transport_.reset();
  // Fails the pending ping whatever attempt armed it, so a handshake waiting in firstOf wakes at
  // once instead of waiting for its timer.
  completePingWithError(connectionClosedError());
  co_await closeTransport(std::move(taken));
  // Set only after the close has finished, so listeners see disconnected when the port is
  // released.
  state_ = SerialConnectionState::disconnected;
  errorMessage_.reset();
  errorUserMessage_.reset();
  errorHint_.reset();
  notifyListeners();
}

Task<void> SerialConnectionController::writeBytes(Bytes bytes) {
  return runWriteBytes(shared_from_this(), std::move(bytes));
}

Task<void> SerialConnectionController::runWriteBytes(Self /*keepAlive*/, Bytes bytes) {
  if (!transport_) throw StateError(kSerialNotConnected);
  // A local owner keeps the transport alive through the write even if a disconnect resets
  // transport_ meanwhile.
  std::shared_ptr<SerialTransport> transport = transport_;
  co_await transport->write(bytes);
  // Logged only once the write returns without throwing.
  addLog(SerialLogDirection::tx, bytes);
}

Task<void> SerialConnectionController::sendPing() {
  return runSendPing(shared_from_this());
}

Task<void> SerialConnectionController::runSendPing(Self /*keepAlive*/) {
  // With no transport nothing is sent, and the handshake's try simply runs into its timeout.
  if (!transport_) co_return;
  // Built before the co_await: g++ 12 mis-compiles a braced temporary inside one.
  Bytes ping(1, kPingByte);
  co_await writeBytes(std::move(ping));
}

void SerialConnectionController::handleData(const std::shared_ptr<SerialTransport>& transport,
                                            ByteView chunk) {
  // A chunk from a replaced transport is dropped entirely: not logged, not dispatched.
  if (transport != transport_) return;
  addLog(SerialLogDirection::rx, chunk);
  // The ping byte anywhere in the chunk counts: a chunk {0x01, 0xCC} completes the pending ping.
  if (pingCompleter_ && !pingCompleter_->completer.isCompleted() &&
      std::find(chunk.begin(), chunk.end(), kPingByte) != chunk.end()) {
    pingCompleter_->completer.complete();
  }
  // Listeners receive every chunk, the ping's echo included.
  bytesListeners_.notify("while dispatching serial bytes", chunk);
}

void SerialConnectionController::handleDisconnected(
    const std::shared_ptr<SerialTransport>& transport) {
  if (transport != transport_) return;
  // Unlike disconnect, a dropped link leaves an error shown while the state is disconnected.
  ++connectionAttempt_;
  transport_.reset();
  completePingWithError(connectionClosedError());
  state_ = SerialConnectionState::disconnected;
  showError(kSerialConnectionClosed);
  notifyListeners();
}

void SerialConnectionController::clearPing(std::uint64_t pingId) {
  // Only the ping with this id is removed; a newer one armed meanwhile stays.
  if (pingCompleter_ && pingCompleter_->id == pingId) pingCompleter_.reset();
}

void SerialConnectionController::completeOwnPingWithError(std::uint64_t attempt,
                                                          std::exception_ptr error) {
  if (pingCompleter_ && pingCompleter_->attempt == attempt) {
    completePingWithError(std::move(error));
  }
}

void SerialConnectionController::completePingWithError(std::exception_ptr error) {
  // Taken out first, so pingCompleter_ is already empty when the completer is failed.
  std::optional<PendingPing> taken = std::move(pingCompleter_);
  pingCompleter_.reset();
  // A ping that already finished is left as it is.
  if (taken && !taken->completer.isCompleted()) taken->completer.completeError(std::move(error));
}

void SerialConnectionController::addLog(SerialLogDirection direction, ByteView bytes) {
  logs_.push_back(SerialLogEntry{direction, formatSerialHex(bytes), wallClock_()});
  ++loggedEntryCount_;
  // Keeps the 200 newest entries: the 201st drops the oldest, while loggedEntryCount_ keeps
  // counting.
  while (logs_.size() > kMaxLogEntries)
    logs_.pop_front();
  notifyListeners();
}

void SerialConnectionController::clearLogs() {
  // loggedEntryCount_ is not reset, so views still see the count move on.
  logs_.clear();
  notifyListeners();
}

void SerialConnectionController::dispose() {
  if (disposed_) return;
  disposed_ = true;
  // Any running connect sees itself stale at its next await and leaves the state alone.
  ++connectionAttempt_;
  std::shared_ptr<SerialTransport> taken = std::move(transport_);
  transport_.reset();
  // Listeners are closed before the ping is failed, so no chunk is dispatched from here on.
  bytesListeners_.close();
  completePingWithError(connectionClosedError());
  // Spawned rather than awaited because dispose returns at once; a failing close is reported by
  // closeTransport.
  scheduler_.spawn(closeTransport(std::move(taken)), "while closing the serial transport");
  disposeNotifier();
}

}  // namespace vantrel
