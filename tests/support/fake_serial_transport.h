#pragma once

#include <cstdint>
#include <deque>
#include <exception>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "features/serial_connection/serial_transport.h"
#include "shared/async/completer.h"
#include "shared/async/scheduler.h"
#include "shared/bytes.h"

namespace vantrel::testing {

// A scripted serial port for controller tests. Writes are recorded with their virtual time; a
// responder can answer them after a delay, as a device on the other end would.
class FakeSerialTransport : public SerialTransport {
 public:
  struct Write {
    TimePoint at;
    Bytes bytes;
  };
  // Answers one write with zero or more chunks.
  using Responder = std::function<std::vector<Bytes>(const Bytes& written)>;

  explicit FakeSerialTransport(Scheduler& scheduler);
  ~FakeSerialTransport() override;

  // --- script ---
  // connect() fails with `error`.
  void failConnectWith(std::exception_ptr error) { connectError_ = std::move(error); }
  // connect() waits until releaseConnect().
  void holdConnect() { holdConnect_ = true; }
  void releaseConnect();
  // Every write fails with `error` (nothing is recorded).
  void failWritesWith(std::exception_ptr error) { writeError_ = std::move(error); }
  // Writes are recorded but complete only on releaseWrites().
  void holdWrites() { holdWrites_ = true; }
  void releaseWrites();
  // Each reply chunk of `responder` is received `delay` after the write.
  void setResponder(Responder responder, Duration delay = Duration::zero());
  // A device that answers every write holding 0xCC with the single byte 0xCC.
  void answerPings(Duration delay = Duration::zero());

  // --- the device side ---
  // Delivers one received chunk now, as the transport's reader would.
  void receive(Bytes chunk);
  // The port went away: closes and calls the disconnect callback, once.
  void unplug();

  // --- observations ---
  const std::vector<Write>& writes() const { return writes_; }
  // Every written byte, in order.
  Bytes writtenBytes() const;
  int connectCount() const { return connectCount_; }
  int closeCount() const { return closeCount_; }
  bool isOpen() const { return open_; }
  bool hasDataCallback() const { return static_cast<bool>(onData_); }
  bool hasDisconnectCallback() const { return static_cast<bool>(onDisconnected_); }

  Task<void> connect() override;
  Task<void> write(Bytes bytes) override;
  Task<void> close() override;

 private:
  Scheduler& scheduler_;
  std::exception_ptr connectError_;
  std::exception_ptr writeError_;
  bool holdConnect_ = false;
  bool holdWrites_ = false;
  std::optional<Completer<void>> pendingConnect_;
  std::vector<Completer<void>> pendingWrites_;
  Responder responder_;
  Duration replyDelay_{};
  std::vector<TimerHandle> replies_;
  std::vector<Write> writes_;
  int connectCount_ = 0;
  int closeCount_ = 0;
  bool open_ = false;
};

// A scripted transport factory: each requestTransport() is an open picker that the test answers
// with pick(), cancelPick() or failPick(), unless answers were queued beforehand.
class FakeSerialTransportFactory : public SerialTransportFactory {
 public:
  explicit FakeSerialTransportFactory(Scheduler& scheduler, bool hasPortPicker = true);

  bool hasPortPicker() const override { return hasPortPicker_; }
  Task<std::shared_ptr<SerialTransport>> requestTransport() override;

  // Answers the next request at once; nullptr is a cancelled picker.
  void queueTransport(std::shared_ptr<SerialTransport> transport);
  bool isPickerOpen() const;
  void pick(std::shared_ptr<SerialTransport> transport);
  void cancelPick() { pick(nullptr); }
  void failPick(std::exception_ptr error);
  int requestCount() const { return requestCount_; }

 private:
  Scheduler& scheduler_;
  bool hasPortPicker_;
  int requestCount_ = 0;
  std::deque<std::shared_ptr<SerialTransport>> queued_;
  std::optional<Completer<std::shared_ptr<SerialTransport>>> pending_;
};

}  // namespace vantrel::testing
