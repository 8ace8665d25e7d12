// The program started as a process, from exec to exit: what the dynamic loader maps before
// main() counts here, which no in-process benchmark sees. `--help` is the loader and the
// command line alone; `--headless --frames 1` adds the store, the assets and the first frame
// (the game scene up, its home panel showing); `--frames 2` adds the next frame, the first
// with the level in place (parsed, built and run for a frame).
// A headless run maps no window or GL library (the desktop module is loaded only for a window
// or a screenshot), so both stay clear of their start-up cost.

#include <benchmark/benchmark.h>

#include <spawn.h>
#include <sys/wait.h>

#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

extern char** environ;

namespace {

// Runs the program with `args`, its output thrown away; false when it did not exit with 0.
bool RunProgram(const std::vector<std::string>& args) {
  std::vector<char*> argv;
  std::string program = DF_APP_BINARY;
  argv.push_back(program.data());
  std::vector<std::string> copy = args;
  for (auto& a : copy) argv.push_back(a.data());
  argv.push_back(nullptr);
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", 01, 0);  // O_WRONLY
  posix_spawn_file_actions_addopen(&actions, 2, "/dev/null", 01, 0);
  pid_t pid = 0;
  const int failed = posix_spawn(&pid, program.c_str(), &actions, nullptr, argv.data(), environ);
  posix_spawn_file_actions_destroy(&actions);
  if (failed) return false;
  int status = 0;
  waitpid(pid, &status, 0);
  return WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

void Run(benchmark::State& state, const std::vector<std::string>& args) {
  if (!RunProgram(args)) {  // also warms the file cache and the store's folder
    state.SkipWithError("the program failed");
    return;
  }
  for (auto _ : state) benchmark::DoNotOptimize(RunProgram(args));
}

void BM_ProcessHelp(benchmark::State& state) { Run(state, {"--help"}); }
BENCHMARK(BM_ProcessHelp)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_ProcessHeadlessFirstFrame(benchmark::State& state) {
  const std::string data = (std::filesystem::temp_directory_path() / "df_bench_process_start").string();
  Run(state, {"--headless", "--frames", "1", "--data-dir", data});
  std::filesystem::remove_all(data);
}
BENCHMARK(BM_ProcessHeadlessFirstFrame)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_ProcessHeadlessFirstLevelFrame(benchmark::State& state) {
  const std::string data = (std::filesystem::temp_directory_path() / "df_bench_process_level").string();
  Run(state, {"--headless", "--frames", "2", "--data-dir", data});
  std::filesystem::remove_all(data);
}
BENCHMARK(BM_ProcessHeadlessFirstLevelFrame)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace
