// Start-up of the real program: the time from starting the process to its first frame drawn on
// screen, and its resident memory at that moment, on the offscreen platform with the simulated
// board listed: the window a new user sees first (in the default language), and the window of a
// user who chose English; beside them the same for a bare Qt window of the same size, the least
// any Qt program pays. The program gets a settings folder of its own, so the language the
// machine's user chose last does not change what is measured.

#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "support/child_process.h"

namespace vantrel::bench {
namespace {

struct StartUp {
  double seconds = 0;
  long residentKibibytes = -1;
};

// A fresh settings folder (for XDG_CONFIG_HOME) in which the program finds `localeCode` as the
// chosen language, or no choice at all when it is empty; removed when this goes.
class SettingsFolder {
 public:
  explicit SettingsFolder(const std::string& localeCode) {
    std::string pattern =
        (std::filesystem::temp_directory_path() / "vantrel-start-up-XXXXXX").string();
    if (::mkdtemp(pattern.data())) path_ = pattern;
    if (path_.empty() || localeCode.empty()) return;
    std::filesystem::create_directories(path_ / "Vantrel");
    std::ofstream(path_ / "Vantrel" / "Vantrel.ini")
        << "[General]\napp_locale_code=" << localeCode << "\n";
  }
  ~SettingsFolder() {
    std::error_code ignored;
    if (!path_.empty()) std::filesystem::remove_all(path_, ignored);
  }
  SettingsFolder(const SettingsFolder&) = delete;
  SettingsFolder& operator=(const SettingsFolder&) = delete;

  std::string path() const { return path_.string(); }

 private:
  std::filesystem::path path_;
};

// Starts the program, reads its first-frame line and waits for it to quit.
bool startOnce(const std::string& program, const std::vector<std::string>& arguments,
               const std::string& localeCode, StartUp& result) {
  bool reported = false;
  const SettingsFolder settings(localeCode);
  testing::ProcessRequest request;
  request.argv = {program};
  request.argv.insert(request.argv.end(), arguments.begin(), arguments.end());
  request.environment["XDG_CONFIG_HOME"] = settings.path();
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
                    const std::vector<std::string>& arguments, const std::string& localeCode = {}) {
  setenv("QT_QPA_PLATFORM", "offscreen", 1);
  long resident = 0;
  for (auto _ : state) {
    StartUp run;
    if (!startOnce(program, arguments, localeCode, run)) {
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

void BM_StartUpToFirstFrameInEnglish(benchmark::State& state) {
  measureStartUp(state, VANTREL_HOST_PROGRAM, {"--demo", "--quit-after-first-frame"}, "en");
}
BENCHMARK(BM_StartUpToFirstFrameInEnglish)
    ->UseManualTime()
    ->Iterations(5)
    ->Unit(benchmark::kMillisecond);

void BM_BareWindowStartUpToFirstFrame(benchmark::State& state) {
  measureStartUp(state, VANTREL_BARE_WINDOW_PROGRAM, {});
}
BENCHMARK(BM_BareWindowStartUpToFirstFrame)
    ->UseManualTime()
    ->Iterations(5)
    ->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace vantrel::bench
