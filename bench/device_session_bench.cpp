// How fast the device session turns sensor answers into samples and notifications, on virtual
// time: once with the whole path to the simulated board polled every 10 ms, once for the
// session's own share (decoding, offset history, notification pacing) fed ready-made answers.

#include <benchmark/benchmark.h>

#include <cstdint>
#include <functional>
#include <memory>
#include <stdexcept>

#include "features/device_session/device_link.h"
#include "features/serial_protocol/standard_frame.h"
#include "shared/async/virtual_scheduler.h"
#include "simulator/simulated_board.h"
#include "simulator/simulated_serial_transport_factory.h"

namespace vantrel {
namespace {

using std::chrono::milliseconds;

constexpr Duration kPollInterval = milliseconds(10);
constexpr Duration kVirtualSecond = milliseconds(1000);

// A port whose far end answers the handshake at once and otherwise says only what the
// benchmark makes it say.
class LoopbackTransport final : public SerialTransport {
 public:
  Task<void> connect() override { co_return; }
  Task<void> write(Bytes /*bytes*/) override { co_return; }
  Task<void> close() override { co_return; }
  void deliver(ByteView chunk) const { emitData(chunk); }
};

class LoopbackFactory final : public SerialTransportFactory {
 public:
  explicit LoopbackFactory(std::shared_ptr<LoopbackTransport> port) : port_(std::move(port)) {}
  bool hasPortPicker() const override { return true; }
  Task<std::shared_ptr<SerialTransport>> requestTransport() override { co_return port_; }

 private:
  std::shared_ptr<LoopbackTransport> port_;
};

// The application's two controllers on virtual time, the wall clock following it, with
// counters of what the session hands on.
class SessionRig {
 public:
  using MakeFactory = std::function<std::shared_ptr<SerialTransportFactory>(Scheduler&)>;

  explicit SessionRig(const MakeFactory& makeFactory)
      : link(
            makeFactory(scheduler), scheduler, [] { return WallClockTime{}; },
            [this] { return toMilliseconds(scheduler.now()); }) {
    sampleSubscription =
        session->subscribeSensorSamples([this](const DeviceSensorSample& sample, std::int64_t) {
          ++samples;
          benchmark::DoNotOptimize(sample.offset());
        });
    changeSubscription = session->subscribe([this] { ++notifications; });
  }
  SessionRig(const SessionRig&) = delete;
  SessionRig& operator=(const SessionRig&) = delete;
  ~SessionRig() {
    link.dispose();
    scheduler.runUntilIdle();
  }

  void startConnecting() {
    connecting_ = serial->connect();
    connecting_.start();
  }

  void report(benchmark::State& state, Duration virtualTime) const {
    const double virtualSeconds = std::chrono::duration<double>(virtualTime).count();
    state.SetItemsProcessed(static_cast<std::int64_t>(samples));
    state.counters["samples_per_virtual_s"] = static_cast<double>(samples) / virtualSeconds;
    state.counters["notifications_per_virtual_s"] =
        static_cast<double>(notifications) / virtualSeconds;
    // CPU time per sample (the inverse of the sample rate over the measured CPU time).
    state.counters["cpu_per_sample"] = benchmark::Counter(
        static_cast<double>(samples), benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
  }

  VirtualScheduler scheduler;
  DeviceLink link;
  const std::shared_ptr<SerialConnectionController>& serial = link.serial();
  const std::shared_ptr<DeviceSessionController>& session = link.session();
  std::uint64_t samples = 0;
  std::uint64_t notifications = 0;
  ListenerSubscription sampleSubscription;
  ListenerSubscription changeSubscription;

 private:
  Task<void> connecting_;
};

// The whole path: poll timer, the query on the wire at 115200 baud, the board's sensor model and
// answer, the adapter's chunked delivery, frame decoding, the sample and its notification. One
// virtual second an iteration.
void BM_SessionPollingSimulatedBoardAt10Ms(benchmark::State& state) {
  std::shared_ptr<sim::SimulatedBoard> board;
  SessionRig rig([&board](Scheduler& scheduler) {
    board = std::make_shared<sim::SimulatedBoard>(scheduler, sim::BoardSettings{});
    return std::make_shared<sim::SimulatedSerialTransportFactory>(scheduler, board);
  });
  rig.startConnecting();
  rig.scheduler.advanceBy(kVirtualSecond);
  if (!rig.session->deviceInfoReady()) {
    state.SkipWithError("the simulated board was not identified");
    return;
  }
  rig.session->setSensorPollInterval(10);
  rig.session->startSensorPolling();
  rig.scheduler.advanceBy(kVirtualSecond);  // settle into the steady state
  rig.samples = 0;
  rig.notifications = 0;

  Duration virtualTime{};
  for (auto _ : state) {
    rig.scheduler.advanceBy(kVirtualSecond);
    virtualTime += kVirtualSecond;
  }
  if (!rig.session->isPolling()) state.SkipWithError("polling stopped");
  rig.report(state, virtualTime);
}
BENCHMARK(BM_SessionPollingSimulatedBoardAt10Ms)->Unit(benchmark::kMillisecond);

// The session's share alone: one complete sensor answer every 10 ms of virtual time, delivered
// as one chunk, with the five-second offset history full.
void BM_SessionSensorAnswerEvery10Ms(benchmark::State& state) {
  auto port = std::make_shared<LoopbackTransport>();
  SessionRig rig([port](Scheduler&) { return std::make_shared<LoopbackFactory>(port); });
  rig.startConnecting();
  rig.scheduler.runUntilIdle();
  port->deliver(Bytes{0xCC});  // the handshake
  rig.scheduler.runUntilIdle();
  const Bytes identity{0x12, 0x00, 0x01, 0x00, 0x00, 0x00, 0x21, 0x01};
  port->deliver(encodeStandardFrame(132, identity));
  rig.scheduler.runUntilIdle();
  if (!rig.session->deviceInfoReady()) {
    state.SkipWithError("the loopback board was not identified");
    return;
  }
  Bytes record(20, 0x00);
  record[1] = 0x18;
  const Bytes answer = encodeStandardFrame(129, record);
  for (Duration elapsed{}; elapsed < kVirtualSecond * 6; elapsed += kPollInterval) {
    port->deliver(answer);
    rig.scheduler.advanceBy(kPollInterval);
  }
  rig.samples = 0;
  rig.notifications = 0;

  Duration virtualTime{};
  for (auto _ : state) {
    port->deliver(answer);
    rig.scheduler.advanceBy(kPollInterval);
    virtualTime += kPollInterval;
  }
  rig.report(state, virtualTime);
}
BENCHMARK(BM_SessionSensorAnswerEvery10Ms);

}  // namespace
}  // namespace vantrel
