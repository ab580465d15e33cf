#include "simulator/serial_line.h"

#include <algorithm>
#include <utility>

#include "simulator/wire_timing.h"

namespace vantrel::sim {

SerialLine::SerialLine(Scheduler& scheduler, int baudRate, int bitsPerByte, Delivery delivery,
                       std::size_t maxChunk)
    : scheduler_(scheduler),
      baudRate_(baudRate),
      bitsPerByte_(bitsPerByte),
      delivery_(delivery),
      maxChunk_(std::max<std::size_t>(maxChunk, 1)) {}

void SerialLine::send(ByteView bytes, SentCallback sent) {
  sendFrom(scheduler_.now(), bytes, std::move(sent));
}

void SerialLine::sendFrom(TimePoint start, ByteView bytes, SentCallback sent) {
  if (bytes.empty()) {
    if (sent) scheduler_.queueMicrotask([sent = std::move(sent)] { sent(true); });
    return;
  }
  // A line that was quiet at the start begins a new run then; a busy one appends back to back.
  if (lastArrival_ <= start) {
    runStart_ = start;
    runLength_ = 0;
  }
  for (std::uint8_t value : bytes) {
    ++runLength_;
    pending_.push_back({value, runStart_ + wireTime(runLength_, baudRate_, bitsPerByte_)});
  }
  lastArrival_ = pending_.back().arrival;
  enqueuedCount_ += bytes.size();
  if (sent) callbacks_.push_back({enqueuedCount_ - 1, std::move(sent)});
  arm();
}

void SerialLine::clear() {
  if (handOverSlack_ > Duration::zero()) {
    const std::uint64_t generation = generation_;
    deliverDue();
    // The receiver cleared the line itself.
    if (generation != generation_) return;
  }
  ++generation_;
  timer_.cancel();
  pending_.clear();
  deliveredCount_ = enqueuedCount_;
  lastArrival_ = std::min(lastArrival_, scheduler_.now());
  auto dropped = std::exchange(callbacks_, {});
  for (auto& entry : dropped)
    entry.callback(false);
}

void SerialLine::arm() {
  if (pending_.empty()) {
    timer_.cancel();
    return;
  }
  // Each byte on its own, or a burst once the adapter's packet is full or the run has ended.
  const std::size_t index =
      delivery_ == Delivery::eachByte ? 0 : std::min(maxChunk_, pending_.size()) - 1;
  // A late hand-over waits for the slack after the last byte on the way, not the first.
  const Duration slack = handOverSlack_ > Duration::zero()
                             ? pending_.back().arrival - pending_[index].arrival + handOverSlack_
                             : Duration::zero();
  timer_ = scheduler_.startTimerAt(
      pending_[index].arrival, [this] { deliverDue(); }, slack);
}

void SerialLine::deliverDue() {
  const std::uint64_t generation = generation_;
  const TimePoint now = scheduler_.now();
  std::size_t due = 0;
  while (due < pending_.size() && pending_[due].arrival <= now)
    ++due;
  const bool runComplete = due == pending_.size();
  const std::size_t chunkSize = delivery_ == Delivery::eachByte ? 1 : maxChunk_;
  while (due > 0) {
    // A partial burst waits for the rest of its run.
    if (delivery_ == Delivery::bursts && !runComplete && due < chunkSize) break;
    const std::size_t count = std::min(due, chunkSize);
    Bytes chunk;
    chunk.reserve(count);
    for (std::size_t i = 0; i < count; ++i) {
      chunk.push_back(pending_.front().value);
      lastDeliveredArrival_ = pending_.front().arrival;
      pending_.pop_front();
    }
    due -= count;
    deliveredCount_ += count;
    if (receiver_) receiver_(chunk);
    if (generation != generation_) return;
    runCallbacksUpTo(deliveredCount_);
    if (generation != generation_) return;
  }
  arm();
}

void SerialLine::runCallbacksUpTo(std::uint64_t deliveredCount) {
  while (!callbacks_.empty() && callbacks_.front().lastIndex < deliveredCount) {
    SentCallback callback = std::move(callbacks_.front().callback);
    callbacks_.pop_front();
    callback(true);
  }
}

}  // namespace vantrel::sim
