#pragma once

#include <cstddef>
#include <cstdint>
#include <deque>
#include <exception>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "features/serial_connection/serial_connection_state.h"
#include "features/serial_connection/serial_log_entry.h"
#include "features/serial_connection/serial_transport.h"
#include "i18n/user_message.h"
#include "shared/async/completer.h"
#include "shared/async/scheduler.h"
#include "shared/async/task.h"
#include "shared/bytes.h"
#include "shared/change_notifier.h"
#include "shared/errors.h"
#include "shared/listener_list.h"

namespace vantrel {

// Owns the process's serial link: picks and opens a port, proves with a one-byte ping (0xCC) that
// a device listens, writes bytes for everyone, hands every received chunk to the byte listeners
// and keeps a log of the newest chunks. Lives on the scheduler's thread; must be held by a
// std::shared_ptr (its coroutines keep it alive across their suspensions).
class SerialConnectionController : public ChangeNotifier,
                                   public std::enable_shared_from_this<SerialConnectionController> {
 public:
  using WallClock = std::function<WallClockTime()>;
  using BytesListener = std::function<void(ByteView chunk)>;

  static constexpr std::size_t kMaxLogEntries = 200;

  // `wallClock` stamps log entries; the application passes the system clock, tests a fixed one.
  SerialConnectionController(std::shared_ptr<SerialTransportFactory> transportFactory,
                             Scheduler& scheduler, WallClock wallClock);
  ~SerialConnectionController() override;

  SerialConnectionState state() const { return state_; }
  const std::optional<std::string>& errorMessage() const { return errorMessage_; }
  const std::optional<UserMessage>& errorUserMessage() const { return errorUserMessage_; }
  // What the user can do about the failure, shown below its text (a refused port: how to get
  // access); none for most failures.
  const std::optional<UserMessage>& errorHint() const { return errorHint_; }
  // A copy of the log, oldest first.
  std::vector<SerialLogEntry> logs() const { return {logs_.begin(), logs_.end()}; }
  // The log itself, oldest first, for views that refresh often; changes with the next entry.
  const std::deque<SerialLogEntry>& logEntries() const { return logs_; }
  // How many entries were ever logged, cleared ones included: the newest entry's serial number.
  // Entries are copied out and two of them may be equal, so this is what tells a view that a
  // full log moved on.
  std::uint64_t loggedEntryCount() const { return loggedEntryCount_; }

  Duration pingTimeout() const { return pingTimeout_; }
  int pingAttempts() const { return pingAttempts_; }

  // Picks a port, opens it and runs the handshake. Never fails: failures end in `failed`.
  Task<void> connect();
  // Closes the link and clears the error. Allowed in every state; makes a running connect stale.
  Task<void> disconnect();
  // Fails with kSerialNotConnected without a link; a failed write is not logged.
  Task<void> writeBytes(Bytes bytes);
  // Writes the single byte 0xCC when there is a transport; nothing otherwise.
  Task<void> sendPing();

  // Listeners get every received chunk in registration order while their subscription lives; the
  // same function added twice is called twice. Changes during a dispatch take effect from the
  // next chunk.
  [[nodiscard]] ListenerSubscription subscribeBytes(BytesListener listener) {
    return bytesListeners_.add(std::move(listener));
  }
  // Registrations still in place: what a finished operation left behind shows here.
  std::size_t bytesListenerCount() const { return bytesListeners_.size(); }

  void clearLogs();
  // Drops the link without waiting for it to close; nothing is notified afterwards.
  void dispose();

 private:
  // The ping the handshake waits for; the id tells one ping from the next, and `attempt` names the
  // connection attempt whose handshake armed it.
  struct PendingPing {
    std::uint64_t id;
    std::uint64_t attempt;
    Completer<void> completer;
  };

  using Self = std::shared_ptr<SerialConnectionController>;

  // The coroutines behind the public operations: each holds the controller from the moment its
  // task is made, so a task that outlives every other owner still finds it.
  Task<void> runConnect(Self keepAlive);
  Task<void> runDisconnect(Self keepAlive);
  Task<void> runWriteBytes(Self keepAlive, Bytes bytes);
  Task<void> runSendPing(Self keepAlive);

  bool isCurrent(std::uint64_t attempt) const { return attempt == connectionAttempt_; }
  void attachCallbacks(const std::shared_ptr<SerialTransport>& transport);
  // Runs inside runConnect, which keeps the controller alive.
  Task<void> performPingHandshake(std::uint64_t attempt,
                                  std::shared_ptr<SerialTransport> transport);
  void handleData(const std::shared_ptr<SerialTransport>& transport, ByteView chunk);
  void handleDisconnected(const std::shared_ptr<SerialTransport>& transport);
  void clearPing(std::uint64_t pingId);
  void completePingWithError(std::exception_ptr error);
  // Fails the pending ping only when `attempt`'s handshake armed it.
  void completeOwnPingWithError(std::uint64_t attempt, std::exception_ptr error);
  void addLog(SerialLogDirection direction, ByteView bytes);
  void fail(std::exception_ptr error);
  void showError(FailureMessage failure);

  std::shared_ptr<SerialTransportFactory> transportFactory_;
  Scheduler& scheduler_;
  WallClock wallClock_;
  Duration pingTimeout_ = std::chrono::milliseconds(500);
  int pingAttempts_ = 10;

  std::deque<SerialLogEntry> logs_;
  std::uint64_t loggedEntryCount_ = 0;
  ListenerList<ByteView> bytesListeners_;
  std::shared_ptr<SerialTransport> transport_;
  SerialConnectionState state_ = SerialConnectionState::disconnected;
  std::optional<std::string> errorMessage_;
  std::optional<UserMessage> errorUserMessage_;
  std::optional<UserMessage> errorHint_;
  std::optional<PendingPing> pingCompleter_;
  std::uint64_t nextPingId_ = 1;
  std::uint64_t connectionAttempt_ = 0;
  bool disposed_ = false;
};

}  // namespace vantrel
