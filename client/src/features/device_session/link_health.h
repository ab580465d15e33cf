#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>

#include "features/serial_protocol/serial_frame_decoder.h"
#include "shared/async/time.h"

namespace vantrel {

// Round-trip times of the last answered requests: a ring, so adding one costs the same however
// long the session runs.
class RoundTripWindow {
 public:
  static constexpr std::size_t kCapacity = 200;

  void add(Duration roundTrip);
  std::size_t size() const { return count_; }
  std::optional<Duration> last() const;
  std::optional<Duration> mean() const;
  // The nearest-rank 95th percentile of the times in the window.
  std::optional<Duration> percentile95() const;

 private:
  std::array<Duration, kCapacity> times_{};
  std::size_t next_ = 0;
  std::size_t count_ = 0;
  Duration sum_{};
};

// What the session counted on the link since the board was connected: enough to tell a bad
// cable or a noisy line from a silent board.
struct LinkHealth {
  // Request attempts written, retries included, and how they ended.
  std::uint64_t requestsSent = 0;
  std::uint64_t answers = 0;
  std::uint64_t timeouts = 0;
  std::uint64_t retries = 0;
  // Error reports the board sent, whether or not a request was waiting for them.
  std::uint64_t errorReports = 0;
  // Sensor polls written and the samples decoded.
  std::uint64_t pollsSent = 0;
  std::uint64_t samples = 0;
  // Bytes received, bytes skipped while finding the next frame, and frames whose CRC was wrong.
  std::uint64_t bytesReceived = 0;
  std::uint64_t garbageBytes = 0;
  std::uint64_t badCrcFrames = 0;
  RoundTripWindow roundTrips;
  // The poll rate asked for, and the one achieved over the last polling run (none before any).
  double chosenPollRateHz = 0.0;
  std::optional<double> achievedPollRateHz;
};

// The session's running counts. Every event is a few additions, so counting costs the session
// nothing it would notice; the figures are put together only when someone asks.
class LinkHealthCounters {
 public:
  void requestSent(bool retry);
  void answered(Duration roundTrip);
  void timedOut() { ++health_.timeouts; }
  void errorReported() { ++health_.errorReports; }
  void received(std::size_t bytes) { health_.bytesReceived += bytes; }
  void pollSent() { ++health_.pollsSent; }
  void sampleTaken();
  void pollingStarted(TimePoint now);
  void pollingStopped(TimePoint now);

  // The figures at `now`, with what the frame decoder discarded.
  LinkHealth snapshot(TimePoint now, int pollIntervalMs,
                      const SerialFrameDecoderCounts& discarded) const;

 private:
  LinkHealth health_;
  std::optional<TimePoint> pollingSince_;
  std::optional<TimePoint> pollingStoppedAt_;
  std::uint64_t samplesWhilePolling_ = 0;
};

}  // namespace vantrel
