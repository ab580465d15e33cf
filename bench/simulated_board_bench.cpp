// How fast the simulated board runs on virtual time: what a test or a benchmark of the tool pays
// for using it as its peer.
#include <benchmark/benchmark.h>

#include "features/firmware/iap_frame.h"
#include "features/serial_protocol/standard_frame.h"
#include "shared/async/virtual_scheduler.h"
#include "simulator/opening_block.h"
#include "simulator/seeded_random.h"
#include "simulator/serial_line.h"
#include "simulator/simulated_board.h"

namespace {

using namespace vantrel;
using namespace vantrel::sim;

// A board and the tool's side of the wire; counts the bytes that come back.
struct Bench {
  explicit Bench(BoardSettings settings = {})
      : board(std::make_shared<SimulatedBoard>(scheduler, std::move(settings))),
        toBoard(scheduler, 115200, 10, SerialLine::Delivery::eachByte) {
    // Fields are built in declaration order, so the scheduler exists before the board and the line
    // that take it; this then joins the line's far end to the board.
    connectLineToBoard(toBoard, board);
    // Each chunk the board sends back only adds to `received`; the second callback does nothing.
    board->attach([this](ByteView chunk) { received += chunk.size(); }, [] {});
  }
  // Sends the frame and then lets `wait` of virtual time pass, so the board's answer is delivered
  // within it.
  void exchange(const Bytes& frame, Duration wait) {
    toBoard.send(frame);
    scheduler.advanceBy(wait);
  }

  VirtualScheduler scheduler;
  std::shared_ptr<SimulatedBoard> board;
  SerialLine toBoard;
  std::size_t received = 0;
};

void BM_SensorQueryRoundTrip(benchmark::State& state) {
  Bench bench;
  const Bytes query = encodeStandardFrame(1, Bytes{0x00});
  // One query and 4 ms of virtual time per iteration, counted as one item.
  for (auto _ : state)
    bench.exchange(query, std::chrono::milliseconds(4));
  state.SetItemsProcessed(state.iterations());
  benchmark::DoNotOptimize(bench.received);
}
BENCHMARK(BM_SensorQueryRoundTrip);

void BM_FullUpgrade(benchmark::State& state) {
  // A fixed seed gives the same image to every run of one size.
  const Bytes image = randomBytes(static_cast<std::size_t>(state.range(0)), 1);
  BoardSettings settings;
  settings.faults.startInBootloader = true;
  for (auto _ : state) {
    // A new board per iteration, so each upgrade starts in the bootloader; building it is part of
    // the timed loop.
    Bench bench(settings);
    bench.exchange(buildIapBeginEncryptedFrame(OpeningBlock::describe(0x22, image).encode()),
                   std::chrono::milliseconds(5));
    bench.exchange(buildIapEraseFrame(), std::chrono::milliseconds(500));
    for (const Bytes& chunk : splitFirmwareChunks(image)) {
      bench.exchange(buildIapProgramFrame(chunk), std::chrono::milliseconds(10));
    }
    for (const Bytes& chunk : splitFirmwareChunks(image)) {
      bench.exchange(buildIapVerifyFrame(chunk), std::chrono::milliseconds(10));
    }
    bench.exchange(buildIapEndFrame(), std::chrono::milliseconds(5));
    benchmark::DoNotOptimize(bench.received);
  }
  // For example, 3 iterations of 4096 bytes give 12288 bytes.
  state.SetBytesProcessed(state.iterations() * state.range(0));
}
BENCHMARK(BM_FullUpgrade)->Arg(4 * 1024)->Arg(40 * 1024)->Unit(benchmark::kMillisecond);

}  // namespace
