/*
 * Streams polled sensor samples to standard output and, optionally, a CSV file. A run ends well on
 * reaching the sample count, the duration, or Ctrl-C or SIGTERM, and fails when the link drops, a
 * poll write fails or the board stays silent too long. Every one of these paths settles the single
 * Completer whose future the command awaits. Polling is stopped and the optional link-health
 * figures are printed before any failure is rethrown.
 */
#include <algorithm>
#include <csignal>
#include <cstring>
#include <fstream>
#include <memory>
#include <optional>
#include <string>

#include "commands.h"
#include "features/device_session/device_session_errors.h"
#include "features/device_session/link_health_rows.h"
#include "features/device_session/sensor_sample_csv.h"
#include "features/record_json/record_json.h"
#include "shared/async/completer.h"
#include "shared/errors.h"

namespace vantrel::cli {
namespace {

// Polling without any sample for this long (or three poll periods, when longer) is a silent board.
constexpr Duration kSilenceLimit = 3s;
// The interrupt flag and the silence are checked this often, so either is noticed within about 100
// ms.
constexpr Duration kWatchPeriod = 100ms;

// Written by the signal handler and read by the watch timer; sig_atomic_t is the type the C
// standard lets a handler write.
volatile std::sig_atomic_t interruptRequested = 0;

void requestInterrupt(int /*signal*/) {
  interruptRequested = 1;
}

// Ctrl-C (or SIGTERM) ends a monitor that runs without a limit as a success; installed only
// while the monitor runs, so every other command keeps the default behaviour.
class InterruptWatch {
 public:
  InterruptWatch() {
    // Cleared so that a signal caught by an earlier run does not end this one.
    interruptRequested = 0;
    // The previous handlers are kept so the destructor can put them back.
    previousInt_ = std::signal(SIGINT, &requestInterrupt);
    previousTerm_ = std::signal(SIGTERM, &requestInterrupt);
  }
  ~InterruptWatch() {
    std::signal(SIGINT, previousInt_);
    std::signal(SIGTERM, previousTerm_);
  }
  // Copying is forbidden, since a copy's destructor would restore the handlers a second time.
  InterruptWatch(const InterruptWatch&) = delete;
  InterruptWatch& operator=(const InterruptWatch&) = delete;
  bool requested() const { return interruptRequested != 0; }

 private:
  void (*previousInt_)(int) = nullptr;
  void (*previousTerm_)(int) = nullptr;
};

// Example: digital {1,0,1}, analog {10,20}, normalized {5}, offset -3 at 40 ms gives "40 ms  D 101
// A 10 20  N 5  offset -3".
std::string textLine(const DeviceSensorSample& sample, std::int64_t timeMs) {
  std::string line = std::to_string(timeMs) + " ms  D ";
  for (const bool on : sample.digital())
    line += on ? '1' : '0';
  line += "  A";
  for (const int value : sample.analog())
    line += " " + std::to_string(value);
  line += "  N";
  for (const int value : sample.normalized())
    line += " " + std::to_string(value);
  return line + "  offset " + std::to_string(sample.offset());
}

// Where the samples go: standard output and the optional CSV file.
class SampleSink {
 public:
  SampleSink(CliOutput& output, const std::optional<std::string>& csvPath) : output_(output) {
    if (!csvPath) return;
    // An existing file is truncated; a file that cannot be opened is a usage failure with the
    // errno text, raised before any connection.
    csv_.open(*csvPath, std::ios::out | std::ios::trunc);
    if (!csv_) {
      throw usageFailure("cannot write the CSV file " + *csvPath + ": " + std::strerror(errno));
    }
    // The header and each row are flushed at once, so the file holds every sample written so far
    // while the monitor runs.
    csv_ << sensorSampleCsvHeader() << '\n' << std::flush;
  }

  void take(const DeviceSensorSample& sample, std::int64_t timeMs) {
    if (output_.json()) {
      output_.document(sampleJson(sample, timeMs));
    } else {
      output_.line(textLine(sample, timeMs));
    }
    if (csv_.is_open()) csv_ << sensorSampleCsvRow(sample, timeMs) << '\n' << std::flush;
  }

 private:
  CliOutput& output_;
  std::ofstream csv_;
};

// The link-health figures after the samples, also when the monitor failed: they tell why.
void printLinkHealth(CliOutput& output, const LinkHealth& health) {
  if (output.json()) {
    output.document({{"linkHealth", linkHealthJson(health)}});
    return;
  }
  output.line(output.tr("linkHealth.title"));
  for (const auto& row : linkHealthRows(health))
    output.line("  " + output.tr(row.labelKey) + ": " + row.value);
}

}  // namespace

Task<void> runMonitorCommand(CliContext context) {
  const MonitorOptions& options = context.options->monitor;
  BoardLink& link = *context.link;
  Scheduler& scheduler = *context.scheduler;
  const auto session = link.session();
  try {
    // A rejected interval becomes a usage failure naming the value, raised before the board is
    // touched.
    session->setSensorPollInterval(options.intervalMs);
  } catch (const ArgumentError& error) {
    throw usageFailure("--interval " + error.message() + ", not " + error.invalidValue());
  }
  SampleSink sink(*context.output, options.csvPath);

  co_await link.connect();
  co_await link.identify();

  Completer<void> finished(scheduler);
  auto fail = [finished](std::exception_ptr error) mutable {
    finished.completeError(std::move(error));
  };
  std::int64_t taken = 0;
  // The silence clock starts here, so the first sample must also arrive within the limit.
  TimePoint lastSampleAt = scheduler.now();
  // Sample times are printed relative to this start: a sample stamped start plus 250 shows as 250
  // ms.
  const std::int64_t startMs = BoardLink::wallClockMs();
  const ListenerSubscription listening =
      session->subscribeSensorSamples([&](const DeviceSensorSample& sample, std::int64_t timeMs) {
        // Samples that arrive after the run has settled are dropped.
        if (finished.isCompleted()) return;
        lastSampleAt = scheduler.now();
        sink.take(sample, timeMs - startMs);
        // Counting only happens when a count was given; the sample that reaches it completes the
        // run as a success.
        if (options.count && ++taken >= *options.count) finished.complete();
      });
  // Every change on the serial connection checks that it is still connected; a drop fails the
  // monitor.
  const ListenerSubscription linkWatch = link.serial()->subscribe([&link, fail]() mutable {
    try {
      link.ensureConnected();
    } catch (...) {
      fail(std::current_exception());
    }
  });
  const ListenerSubscription pollWatch = session->subscribe([session, fail]() mutable {
    // A failed poll write stops polling and leaves its error in the session.
    if (!session->isPolling() && session->errorMessage()) {
      fail(std::make_exception_ptr(
          CliFailure(ExitCode::failed, *session->errorMessage(), session->errorUserMessage())));
    }
  });
  InterruptWatch interrupt;
  // Example: a 20 ms interval gives the 3 s floor, while a 2000 ms interval gives 6 s.
  const Duration silenceLimit =
      std::max<Duration>(kSilenceLimit, 3 * std::chrono::milliseconds(options.intervalMs));
  TimerHandle watch = scheduler.startPeriodicTimer(kWatchPeriod, [&, fail]() mutable {
    if (interrupt.requested()) {
      finished.complete();
    } else if (scheduler.now() - lastSampleAt >= silenceLimit) {
      // Silence is reported as a timeout failure, not as an interrupted success.
      fail(std::make_exception_ptr(TimeoutError(kDeviceResponseTimeout.fallback)));
    }
  });
  TimerHandle limit;
  if (options.duration) {
    // Reaching the duration is a success, just like reaching the count.
    limit = scheduler.startTimer(*options.duration, [finished]() mutable { finished.complete(); });
  }

  session->startSensorPolling();
  // Polling may refuse to start; with no error message left in the session, the not-connected text
  // is used.
  if (!session->isPolling()) {
    throw CliFailure(ExitCode::failed,
                     session->errorMessage().value_or(kSerialNotConnected.fallback),
                     session->errorUserMessage());
  }
  // The failure is held rather than propagated, so polling is stopped and the statistics printed
  // first.
  std::exception_ptr failure;
  try {
    co_await finished.future();
  } catch (...) {
    failure = std::current_exception();
  }
  session->stopSensorPolling();
  if (options.stats) printLinkHealth(*context.output, session->linkHealth());
  if (failure) std::rethrow_exception(failure);
}

}  // namespace vantrel::cli
