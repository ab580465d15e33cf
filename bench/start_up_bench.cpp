// Start-up of the real program: the time from starting the process to its first drawn frame,
// and its resident memory at that moment, on the offscreen platform with the simulated board
// listed (the window a new user sees first).

#include <benchmark/benchmark.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

extern char** environ;

namespace {

struct StartUp {
  double seconds = 0;
  long residentKibibytes = -1;
};

// Starts the program, reads its first-frame line and waits for it to quit.
bool startOnce(StartUp& result) {
  int out[2];
  if (pipe(out) != 0) return false;
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_adddup2(&actions, out[1], STDOUT_FILENO);
  posix_spawn_file_actions_addclose(&actions, out[0]);
  std::string program = VANTREL_HOST_PROGRAM;
  std::vector<char*> argv = {program.data(), const_cast<char*>("--demo"),
                             const_cast<char*>("--quit-after-first-frame"), nullptr};
  const auto start = std::chrono::steady_clock::now();
  pid_t child = 0;
  const int spawned = posix_spawn(&child, program.c_str(), &actions, nullptr, argv.data(), environ);
  posix_spawn_file_actions_destroy(&actions);
  close(out[1]);
  if (spawned != 0) {
    close(out[0]);
    return false;
  }
  std::string line;
  char c = 0;
  while (read(out[0], &c, 1) == 1 && c != '\n')
    line.push_back(c);
  const auto firstFrame = std::chrono::steady_clock::now();
  close(out[0]);
  int status = 0;
  waitpid(child, &status, 0);
  if (std::sscanf(line.c_str(), "first-frame resident-kib=%ld", &result.residentKibibytes) != 1)
    return false;
  result.seconds = std::chrono::duration<double>(firstFrame - start).count();
  return WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

void BM_StartUpToFirstFrame(benchmark::State& state) {
  setenv("QT_QPA_PLATFORM", "offscreen", 1);
  long resident = 0;
  for (auto _ : state) {
    StartUp run;
    if (!startOnce(run)) {
      state.SkipWithError("the program did not report its first frame");
      return;
    }
    state.SetIterationTime(run.seconds);
    resident = run.residentKibibytes;
  }
  state.counters["resident_KiB"] = static_cast<double>(resident);
}
BENCHMARK(BM_StartUpToFirstFrame)->UseManualTime()->Iterations(5)->Unit(benchmark::kMillisecond);

}  // namespace
