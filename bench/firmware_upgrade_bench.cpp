// A 64 KiB firmware upgrade against the simulated board, in process on virtual time, with the
// board's wire timing at 115200 baud. Reports, per upgrade, the virtual time from the start to
// the confirmed new version next to the pure wire time of every frame and reply and the board's
// own processing time; the benchmark's own time is what simulating all of it costs.
#include <benchmark/benchmark.h>

#include <memory>
#include <optional>
#include <string>

#include "features/device_session/device_link.h"
#include "features/firmware/firmware_upgrade_controller.h"
#include "features/firmware/iap_frame.h"
#include "features/serial_connection/serial_connection_controller.h"
#include "shared/async/virtual_scheduler.h"
#include "simulator/firmware_package_writer.h"
#include "simulator/seeded_random.h"
#include "simulator/simulated_serial_transport_factory.h"
#include "simulator/wire_timing.h"
#include "support/compatibility_document.h"
#include "support/one_file_picker.h"

namespace vantrel::sim {
namespace {

constexpr std::size_t kImageSize = 64 * 1024;

// Runs the scheduler from deadline to deadline until the task has ended.
void runToEnd(VirtualScheduler& scheduler, Task<void>& task) {
  task.start();
  scheduler.runUntilIdle();
  while (!task.isReady()) {
    const std::optional<TimePoint> next = scheduler.nextDeadline();
    if (!next) break;
    scheduler.advanceBy(*next - scheduler.now());
  }
}

// One tool and one board in the bootloader, connected, the package picked.
struct Bench {
  explicit Bench(const Bytes& packageFile) {
    BoardSettings settings;
    settings.flashSize = 2 * kImageSize;
    settings.faults.startInBootloader = true;
    board = std::make_shared<SimulatedBoard>(scheduler, settings);
    link.emplace(
        std::make_shared<SimulatedSerialTransportFactory>(scheduler, board), scheduler,
        [] { return WallClockTime{}; }, [] { return std::int64_t{0}; });
    serial = link->serial();
    session = link->session();
    FirmwareUpgradeController::Platform platform;
    platform.filePicker =
        std::make_shared<testing::OneFilePicker>(FirmwareFileSelection{"app.bin", packageFile});
    platform.fetch = [](std::string) -> Task<std::string> {
      co_return testing::compatibilityDocument(0x22, {0x22});
    };
    platform.compatibilityDocumentUrl = testing::kCompatibilityDocumentUrl;
    platform.wallClock = [] { return std::int64_t{0}; };
    controller = FirmwareUpgradeController::forDevice(serial, session, scheduler, platform);
    receiving = serial->subscribeBytes([this](ByteView chunk) { receivedBytes += chunk.size(); });

    Task<void> connect = serial->connect();
    runToEnd(scheduler, connect);
    scheduler.advanceBy(std::chrono::milliseconds(100));  // the session identifies the board
    Task<void> select = controller->selectFirmware();
    runToEnd(scheduler, select);
  }
  ~Bench() {
    controller->dispose();
    link->dispose();
  }

  VirtualScheduler scheduler;
  std::optional<DeviceLink> link;
  std::shared_ptr<SimulatedBoard> board;
  std::shared_ptr<SerialConnectionController> serial;
  std::shared_ptr<DeviceSessionController> session;
  std::shared_ptr<FirmwareUpgradeController> controller;
  std::size_t receivedBytes = 0;
  ListenerSubscription receiving;
};

double milliseconds(Duration d) {
  return static_cast<double>(d.count()) / 1000.0;
}

void BM_FirmwareUpgrade64KiB(benchmark::State& state) {
  const Bytes packageFile = writeFirmwarePackage(0x22, randomBytes(kImageSize, 11));
  const std::size_t chunks = (kImageSize + kIapMaxChunkSize - 1) / kIapMaxChunkSize;
  double elapsedMs = 0;
  double wireMs = 0;
  double boardMs = 0;
  bool succeeded = true;
  for (auto _ : state) {
    state.PauseTiming();
    auto bench = std::make_unique<Bench>(packageFile);
    const TimePoint start = bench->scheduler.now();
    const std::uint64_t sentBefore = bench->board->bytesReceived();
    const std::size_t receivedBefore = bench->receivedBytes;
    state.ResumeTiming();

    Task<void> upgrade = bench->controller->startUpgrade();
    runToEnd(bench->scheduler, upgrade);

    state.PauseTiming();
    succeeded = succeeded && bench->controller->status() == FirmwareUpgradeStatus::success;
    const BoardTiming& timing = bench->board->settings().timing;
    const std::size_t wireBytes =
        (bench->board->bytesReceived() - sentBefore) + (bench->receivedBytes - receivedBefore);
    // begin, erase, a program and a verify frame per chunk, end; the device queries that
    // confirm the new version come on top.
    const std::size_t iapFrames = 3 + 2 * chunks;
    elapsedMs = milliseconds(bench->scheduler.now() - start);
    wireMs = milliseconds(wireTime(wireBytes, timing.baudRate, timing.bitsPerByte));
    boardMs = milliseconds(timing.processingTime * static_cast<int>(iapFrames) + timing.eraseTime +
                           timing.chunkWriteTime * static_cast<int>(chunks) + timing.bootTime);
    bench.reset();
    state.ResumeTiming();
  }
  if (!succeeded) state.SkipWithError("the upgrade did not succeed");
  state.counters["upgrade_ms"] = elapsedMs;
  state.counters["wire_ms"] = wireMs;
  state.counters["board_ms"] = boardMs;
  state.counters["other_ms"] = elapsedMs - wireMs - boardMs;
}
BENCHMARK(BM_FirmwareUpgrade64KiB)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace vantrel::sim
