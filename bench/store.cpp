// The store's cost on the main thread: writes (with a real file and the writer committing in
// the background) and reads. The writer's own cost per committed frame is measured separately,
// since the main thread never waits for it.

#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <numeric>
#include <string>
#include <vector>

#include <benchmark/benchmark.h>

#include "engine/core/Log.h"
#include "engine/store/Store.h"

namespace {

namespace fs = std::filesystem;

// A store file in a folder of its own, removed afterwards.
class BenchFile {
 public:
  BenchFile()
      : dir_(fs::temp_directory_path() / ("df-bench-store-" + std::to_string(::getpid()))) {
    fs::create_directories(dir_);
    df::Log::SetStderrLevel(df::LogLevel::Error);
  }
  ~BenchFile() {
    std::error_code ec;
    fs::remove_all(dir_, ec);
  }
  [[nodiscard]] fs::path file() const { return dir_ / "prefs.db"; }

 private:
  fs::path dir_;
};

std::vector<std::string> Keys(int count) {
  std::vector<std::string> keys;
  for (int i = 0; i < count; ++i) keys.push_back("SessionScore" + std::to_string(i));
  return keys;
}

// One SetInt of a changed value; EndFrame after every range(0) writes.
void BM_SetInt(benchmark::State& state) {
  BenchFile bench;
  auto store = df::Store::Open(bench.file());
  const auto keys = Keys(64);
  const auto writesPerFrame = static_cast<std::size_t>(state.range(0));
  std::size_t i = 0;
  std::int32_t value = 0;
  for (auto _ : state) {
    store->SetInt(keys[i % keys.size()], ++value);
    if (++i % writesPerFrame == 0) store->EndFrame();
  }
  store->Flush();  // outside the timed loop
}
BENCHMARK(BM_SetInt)->Arg(1)->Arg(10)->Arg(100);

// A game frame's worth of writes (10 keys) and EndFrame, each frame timed on its own so the
// slow tail is reported too: the main thread must never wait for the disk.
// file:0 runs the same frames on an in-memory store, to show what the machine alone adds to the
// tail. paced:0 sends frames back to back (the writer is always busy and frames merge);
// paced:1 leaves 200 µs between frames (untimed), so the writer is idle when a frame ends, as
// at 60 frames a second.
void BM_FrameOfTenWrites(benchmark::State& state) {
  BenchFile bench;
  auto store = df::Store::Open(state.range(0) ? bench.file() : fs::path());
  const bool paced = state.range(1) != 0;
  const auto keys = Keys(10);
  std::int32_t value = 0;
  // Frame times in 0.1 µs steps; the last bucket holds everything from 1 ms up.
  std::vector<std::int64_t> histogram(10001, 0);
  for (auto _ : state) {
    const auto start = std::chrono::steady_clock::now();
    ++value;
    for (const auto& key : keys) store->SetInt(key, value);
    store->EndFrame();
    const auto end = std::chrono::steady_clock::now();
    const std::chrono::duration<double, std::micro> took = end - start;
    state.SetIterationTime(took.count() * 1e-6);
    if (paced) {
      while (std::chrono::steady_clock::now() - end < std::chrono::microseconds(200)) {
      }
    }
    ++histogram[std::min<std::size_t>(static_cast<std::size_t>(took.count() * 10.0), 10000)];
  }
  store->Flush();

  auto percentile = [&](double fraction) {
    const auto wanted = static_cast<std::int64_t>(fraction * static_cast<double>(state.iterations()));
    std::int64_t seen = 0;
    for (std::size_t i = 0; i < histogram.size(); ++i) {
      if ((seen += histogram[i]) > wanted) return static_cast<double>(i) / 10.0;
    }
    return 1000.0;
  };
  state.counters["p50_us"] = percentile(0.5);
  state.counters["p99_us"] = percentile(0.99);
  state.counters["p99.9_us"] = percentile(0.999);
  state.counters["over_20us"] = static_cast<double>(
      std::accumulate(histogram.begin() + 200, histogram.end(), std::int64_t{0}));
}
BENCHMARK(BM_FrameOfTenWrites)
    ->ArgNames({"file", "paced"})
    ->Args({1, 0})
    ->Args({0, 0})
    ->UseManualTime();
BENCHMARK(BM_FrameOfTenWrites)
    ->ArgNames({"file", "paced"})
    ->Args({1, 1})
    ->Args({0, 1})
    ->UseManualTime()
    ->Iterations(5000);

void BM_GetInt(benchmark::State& state) {
  auto store = df::Store::Open({});
  const auto keys = Keys(64);
  for (const auto& key : keys) store->SetInt(key, 1);
  const bool present = state.range(0) != 0;
  const std::string absent = "NotAKey";
  std::size_t i = 0;
  for (auto _ : state) {
    benchmark::DoNotOptimize(store->GetInt(present ? keys[i++ % keys.size()] : absent, 7));
  }
}
BENCHMARK(BM_GetInt)->ArgName("present")->Arg(1)->Arg(0);

// The writer's side: a frame of 10 writes handed over and committed (one transaction, WAL,
// no fsync per commit). This is background time, shown for scale.
void BM_CommitFrame(benchmark::State& state) {
  BenchFile bench;
  auto store = df::Store::Open(bench.file());
  const auto keys = Keys(10);
  std::int32_t value = 0;
  for (auto _ : state) {
    ++value;
    for (const auto& key : keys) store->SetInt(key, value);
    store->Flush();
  }
}
BENCHMARK(BM_CommitFrame)->UseRealTime();

}  // namespace
