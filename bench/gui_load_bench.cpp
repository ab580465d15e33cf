// The GUI's steady load: the share of one core the real program uses on each page while the
// simulated board is polled every 10 ms, and idle before and after connecting, beside an idle
// bare Qt window, from the program's own accounting (see gui_tour.cpp). Once on the offscreen
// platform, without the pages that need OpenGL, and once on the X display when there is one
// (tests/support/run-with-display gives one). Each figure is a counter in percent of one core.

#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdlib>
#include <sstream>
#include <string>

#include "support/child_process.h"

namespace vantrel::bench {
namespace {

void measureTour(benchmark::State& state, const char* platform) {
  if (std::string(platform) == "xcb" && !std::getenv("DISPLAY")) {
    state.SkipWithError("no X display (run under tests/support/run-with-display)");
    return;
  }
  setenv("QT_QPA_PLATFORM", platform, 1);
  testing::ProcessRequest tour;
  tour.argv = {VANTREL_GUI_TOUR_PROGRAM};
  tour.hangLimit = std::chrono::minutes(10);
  tour.onLine = [&](const std::string& line) {
    std::istringstream words(line);
    std::string kind;
    std::string name;
    double value = 0;
    words >> kind;
    if (kind == "cpu" && words >> name >> value) state.counters[name + "_%"] = value;
    if (kind == "peak-resident-kib" && words >> value) state.counters["peak_resident_KiB"] = value;
  };
  for (auto _ : state) {
    if (testing::runProcess(tour).exitCode != 0) {
      state.SkipWithError("the tour did not finish");
      return;
    }
  }
}

void BM_GuiLoadOffscreen(benchmark::State& state) {
  measureTour(state, "offscreen");
}
BENCHMARK(BM_GuiLoadOffscreen)->Iterations(1)->Unit(benchmark::kSecond);

void BM_GuiLoadOnXDisplay(benchmark::State& state) {
  measureTour(state, "xcb");
}
BENCHMARK(BM_GuiLoadOnXDisplay)->Iterations(1)->Unit(benchmark::kSecond);

}  // namespace
}  // namespace vantrel::bench
