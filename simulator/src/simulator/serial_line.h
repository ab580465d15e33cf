#pragma once

#include <cstddef>
#include <cstdint>
#include <deque>
#include <functional>

#include "shared/async/scheduler.h"
#include "shared/bytes.h"

namespace vantrel::sim {

// One direction of a UART wire. Bytes put on it arrive one wire time after another, back to back
// while the sender keeps it busy, and are handed to the receiver either one at a time (a UART
// receive interrupt) or in bursts (a USB adapter, which passes on what it has when the line goes
// quiet or its packet is full). A late scheduler delivers everything that is due, in order.
class SerialLine {
 public:
  enum class Delivery { eachByte, bursts };
  using Receiver = std::function<void(ByteView chunk)>;
  // Runs once the last byte of a send has arrived (true) or was dropped by clear() (false).
  using SentCallback = std::function<void(bool arrived)>;

  SerialLine(Scheduler& scheduler, int baudRate, int bitsPerByte, Delivery delivery,
             std::size_t maxChunk = 64);
  SerialLine(const SerialLine&) = delete;
  SerialLine& operator=(const SerialLine&) = delete;

  // Bytes that arrive while no receiver is set fall on the floor.
  void setReceiver(Receiver receiver) { receiver_ = std::move(receiver); }
  void send(ByteView bytes, SentCallback sent = {});
  // As send, for bytes the sender started at `start`: now, or a moment ago when the scheduler
  // came late to the sender's work. Those whose wire time has passed already are due at once.
  void sendFrom(TimePoint start, ByteView bytes, SentCallback sent = {});
  // Drops every byte not yet arrived; their callbacks run with false.
  void clear();
  // Lets the line hand bytes over up to `slack` after the last of those on the way arrived, with
  // other work then due, for a receiver that works as of their arrival (lastDeliveredArrival)
  // anyway: in real time, a send then costs no wake-up of its own. clear() first hands over the
  // bytes that have arrived.
  void allowLateHandOver(Duration slack) { handOverSlack_ = slack; }

  bool busy() const { return !pending_.empty(); }
  // Arrival time of the last byte on the wire (the past when the line is idle).
  TimePoint lastArrival() const { return lastArrival_; }
  // Arrival time on the wire of the last byte handed to the receiver. A late scheduler hands
  // over bytes later than they arrived; a receiver that times gaps between bytes asks this.
  TimePoint lastDeliveredArrival() const { return lastDeliveredArrival_; }

 private:
  struct PendingByte {
    std::uint8_t value;
    TimePoint arrival;
  };
  struct PendingCallback {
    std::uint64_t lastIndex;  // absolute index of the send's last byte
    SentCallback callback;
  };

  void arm();
  void deliverDue();
  void runCallbacksUpTo(std::uint64_t deliveredCount);

  Scheduler& scheduler_;
  int baudRate_;
  int bitsPerByte_;
  Delivery delivery_;
  std::size_t maxChunk_;
  Receiver receiver_;
  Duration handOverSlack_{};

  std::deque<PendingByte> pending_;
  std::deque<PendingCallback> callbacks_;
  std::uint64_t enqueuedCount_ = 0;
  std::uint64_t deliveredCount_ = 0;
  // The current back-to-back run of bytes: when it started and how many it holds.
  TimePoint runStart_{};
  std::size_t runLength_ = 0;
  TimePoint lastArrival_{};
  TimePoint lastDeliveredArrival_{};
  // Bumped by clear(), so a delivery in progress notices that its bytes are gone.
  std::uint64_t generation_ = 0;
  TimerHandle timer_;
};

}  // namespace vantrel::sim
