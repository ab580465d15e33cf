// Start-up of the real program: the time from starting the process to its first frame drawn on
// screen, and its resident memory at that moment, on the offscreen platform with the simulated
// board listed (the window a new user sees first); beside it the same for a bare Qt window of the
// same size, the least any Qt program pays.

#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "support/child_process.h"

namespace vantrel::bench {
namespace {

struct StartUp {
  double seconds = 0;
  long residentKibibytes = -1;
};

// Starts the program, reads its first-frame line and waits for it to quit.
bool startOnce(const std::string& program, const std::vector<std::string>& arguments,
               StartUp& result) {
  bool reported = false;
  testing::ProcessRequest request;
  request.argv = {program};
  request.argv.insert(request.argv.end(), arguments.begin(), arguments.end());
  request.hangLimit = std::chrono::minutes(2);
  const auto start = std::chrono::steady_clock::now();
  request.onLine = [&](const std::string& line) {
    if (reported) return;
    reported =
        std::sscanf(line.c_str(), "first-frame resident-kib=%ld", &result.residentKibibytes) == 1;
    result.seconds =
        std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
  };
  return testing::runProcess(request).exitCode == 0 && reported;
}

void measureStartUp(benchmark::State& state, const std::string& program,
                    const std::vector<std::string>& arguments) {
  setenv("QT_QPA_PLATFORM", "offscreen", 1);
  long resident = 0;
  for (auto _ : state) {
    StartUp run;
    if (!startOnce(program, arguments, run)) {
      state.SkipWithError("the program did not report its first frame");
      return;
    }
    state.SetIterationTime(run.seconds);
    resident = run.residentKibibytes;
  }
  state.counters["resident_KiB"] = static_cast<double>(resident);
}

void BM_StartUpToFirstFrame(benchmark::State& state) {
  measureStartUp(state, VANTREL_HOST_PROGRAM, {"--demo", "--quit-after-first-frame"});
}
BENCHMARK(BM_StartUpToFirstFrame)->UseManualTime()->Iterations(5)->Unit(benchmark::kMillisecond);

void BM_BareWindowStartUpToFirstFrame(benchmark::State& state) {
  measureStartUp(state, VANTREL_BARE_WINDOW_PROGRAM, {});
}
BENCHMARK(BM_BareWindowStartUpToFirstFrame)
    ->UseManualTime()
    ->Iterations(5)
    ->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace vantrel::bench
