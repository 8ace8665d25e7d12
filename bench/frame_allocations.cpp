// Heap allocations per frame in each phase of a played level: the game scene as a headless
// start builds it, played by the autopilot through the pointer: the home panel (until Play is
// pressed), the machine's opening (until the run is released; the scene's load and first frames are left out) and the run itself (from a
// second after the release until the level ends). Every malloc, calloc and realloc of the
// program is counted while a frame runs (operator new comes down to malloc). A steady running
// frame should allocate nothing: its lists keep their room from frame to frame.
//
// Reported per phase: allocations per frame (mean), the most in one frame and the frames
// that allocated at all. The wall time is that of the whole played level.

#include <benchmark/benchmark.h>

#include <algorithm>
#include <atomic>
#include <cstddef>
#include <cstdlib>

#include "app/Autopilot.h"
#include "app/Demo.h"
#include "engine/core/Engine.h"
#include "engine/core/Input.h"
#include "engine/scene/SceneManager.h"
#include "engine/core/GameObject.h"
#include "engine/core/World.h"
#include "game/flow/GameManager.h"

#include "GameBench.h"

// Counting allocator: forwards to glibc's own functions and counts while `counting` is on.
extern "C" {
void* __libc_malloc(std::size_t size);
void* __libc_calloc(std::size_t count, std::size_t size);
void* __libc_realloc(void* p, std::size_t size);
void __libc_free(void* p);
}

namespace {
std::atomic<bool> counting{false};
std::atomic<long> allocations{0};
void Count() {
  if (counting.load(std::memory_order_relaxed)) allocations.fetch_add(1, std::memory_order_relaxed);
}
}  // namespace

extern "C" {
void* malloc(std::size_t size) {
  Count();
  return __libc_malloc(size);
}
void* calloc(std::size_t count, std::size_t size) {
  Count();
  return __libc_calloc(count, size);
}
void* realloc(void* p, std::size_t size) {
  Count();
  return __libc_realloc(p, size);
}
void free(void* p) { __libc_free(p); }
}

namespace {

using namespace df;
using namespace df::game;
using namespace df::bench;

constexpr int kMostFrames = 60 * 90;  // a level that has not ended by then has failed
constexpr int kSettleFrames = 60;     // the run's first second: what is near fills its lists
constexpr int kLoadFrames = 10;       // the scene's load and its first frames, not counted

struct Setup : GameBenchSetup {
  Setup() { app::RegisterDemoComponents(); }
};

struct Phase {
  long allocations = 0;
  long most = 0;
  int frames = 0;
  int allocating = 0;  // frames with at least one allocation

  void Add(long n) {
    allocations += n;
    most = std::max(most, n);
    ++frames;
    if (n > 0) ++allocating;
  }
};

void BM_FrameAllocations(benchmark::State& state) {
  static Setup setup;
  Phase home, opening, running;
  for (auto _ : state) {
    home = opening = running = {};
    auto run = std::make_unique<GameWorld>();
    app::Autopilot autopilot;
    Input::SetSource(&autopilot);
    SceneManager::LoadScene("game");
    SceneManager::ApplyPending();
    bool released = false;
    int sinceRelease = 0;
    for (int f = 0; f < kMostFrames; ++f) {
      const GameManager* gm = GameManager::Instance();
      const GameObject* homePanel = gm ? run->world.Find("HomePanel") : nullptr;
      const bool atHome = !gm || homePanel;
      if (released && (!gm->allow_move || gm->CheckState(GameState::GameOver) || gm->CheckState(GameState::Completed))) {
        break;  // the level ended
      }
      allocations = 0;
      counting = true;
      run->engine.RunFrame(kFrame);
      counting = false;
      if (atHome) {
        if (f >= kLoadFrames) home.Add(allocations);
      } else if (!gm->allow_move) {
        opening.Add(allocations);
      } else if (released = true; ++sinceRelease > kSettleFrames) {
        running.Add(allocations);
      }
    }
    Input::SetSource(nullptr);
    run.reset();
  }
  auto report = [&state](const char* name, const Phase& p) {
    const std::string n(name);
    state.counters[n + "_frames"] = p.frames;
    state.counters[n + "_allocs_per_frame"] = p.frames ? static_cast<double>(p.allocations) / p.frames : 0.0;
    state.counters[n + "_most"] = static_cast<double>(p.most);
    state.counters[n + "_allocating_frames"] = p.allocating;
  };
  report("home", home);
  report("opening", opening);
  report("running", running);
}
BENCHMARK(BM_FrameAllocations)->Unit(benchmark::kMillisecond)->Iterations(1);

}  // namespace
