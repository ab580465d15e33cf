/*
 * Keeps running link counts and a fixed-size ring of round-trip times, and assembles a LinkHealth
 * snapshot only when asked. pollingStarted and pollingStopped bracket one polling run. Only
 * samples taken inside an open run count toward the achieved poll rate, which snapshot divides by
 * the run's length.
 */
#include "features/device_session/link_health.h"

#include <algorithm>
#include <cmath>
#include <vector>

namespace vantrel {

void RoundTripWindow::add(Duration roundTrip) {
  // Once full, the entry at next_ is the oldest; it leaves the running sum before it is
  // overwritten, so sum_ always covers exactly the held times.
  if (count_ == kCapacity) {
    sum_ -= times_[next_];
  } else {
    ++count_;
  }
  times_[next_] = roundTrip;
  sum_ += roundTrip;
  next_ = (next_ + 1) % kCapacity;
}

std::optional<Duration> RoundTripWindow::last() const {
  if (count_ == 0) return std::nullopt;
  // next_ is one past the newest entry, so with next_ at 0 the newest is at index 199.
  return times_[(next_ + kCapacity - 1) % kCapacity];
}

std::optional<Duration> RoundTripWindow::mean() const {
  if (count_ == 0) return std::nullopt;
  return sum_ / static_cast<Duration::rep>(count_);
}

std::optional<Duration> RoundTripWindow::percentile95() const {
  if (count_ == 0) return std::nullopt;
  // Sorted only when asked, which is rare next to adding.
  std::vector<Duration> sorted(times_.begin(),
                               times_.begin() + static_cast<std::ptrdiff_t>(count_));
  std::sort(sorted.begin(), sorted.end());
  // Nearest rank: with 10 times the rank is 10, the largest; with one time it is 1.
  const auto rank = static_cast<std::size_t>(std::ceil(0.95 * static_cast<double>(count_)));
  return sorted[std::max<std::size_t>(rank, 1) - 1];
}

void LinkHealthCounters::requestSent(bool retry) {
  ++health_.requestsSent;
  if (retry) ++health_.retries;
}

void LinkHealthCounters::answered(Duration roundTrip) {
  ++health_.answers;
  health_.roundTrips.add(roundTrip);
}

void LinkHealthCounters::sampleTaken() {
  ++health_.samples;
  // A sample counts toward the achieved rate only between a start and its stop.
  if (pollingSince_ && !pollingStoppedAt_) ++samplesWhilePolling_;
}

void LinkHealthCounters::pollingStarted(TimePoint now) {
  pollingSince_ = now;
  pollingStoppedAt_.reset();
  samplesWhilePolling_ = 0;
}

void LinkHealthCounters::pollingStopped(TimePoint now) {
  // Only the first stop of an open run is kept; a repeated stop leaves the earlier time.
  if (pollingSince_ && !pollingStoppedAt_) pollingStoppedAt_ = now;
}

LinkHealth LinkHealthCounters::snapshot(TimePoint now, int pollIntervalMs,
                                        const SerialFrameDecoderCounts& discarded) const {
  LinkHealth health = health_;
  health.garbageBytes = discarded.skippedBytes;
  health.badCrcFrames = discarded.badCrcFrames;
  // An interval of 200 ms gives 5.0 Hz.
  health.chosenPollRateHz = 1000.0 / pollIntervalMs;
  if (pollingSince_) {
    const TimePoint end = pollingStoppedAt_.value_or(now);
    // A run of zero length leaves the achieved rate empty rather than dividing by zero.
    if (end > *pollingSince_) {
      const double seconds = std::chrono::duration<double>(end - *pollingSince_).count();
      health.achievedPollRateHz = static_cast<double>(samplesWhilePolling_) / seconds;
    }
  }
  return health;
}

}  // namespace vantrel
