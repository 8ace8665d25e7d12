// Start-up in-process, from the real assets with nothing cached: the loading scene is loaded
// and the frames run until the game scene is up with its level (the run's first frame), as a
// headless start does after the command line and the store. The file caches are emptied before
// each start, so every file is read and parsed again. The process as a whole (loading the
// shared libraries, opening the store) is timed from outside.

#include <benchmark/benchmark.h>

#include <thread>

#include "app/Demo.h"
#include "engine/anim/AnimRegistration.h"
#include "engine/anim/AnimatorController.h"
#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/core/World.h"
#include "engine/physics/PhysicsRegistration.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/render/RenderRegistration.h"
#include "engine/scene/Assets.h"
#include "engine/scene/SceneFile.h"
#include "engine/scene/SceneManager.h"
#include "engine/services/ServiceRegistration.h"
#include "engine/ui/UiRegistration.h"
#include "game/GameRegistration.h"
#include "game/flow/GameManager.h"
#include "game/flow/LevelManager.h"

#include "GameBench.h"

namespace {

using namespace df;
using namespace df::game;
using namespace df::bench;

constexpr int kMostFrames = 10;  // a start that takes longer than this has failed

// As the app registers them: the game's components and the demo's.
struct Setup : GameBenchSetup {
  Setup() { app::RegisterDemoComponents(); }
};

// One start on a fresh engine: the loading scene, then frames until the game scene's hub
// exists and has run a frame. Returns the frames it took.
int Start(Engine& engine, bool cold) {
  if (cold) {
    ClearLoadedFiles();
    AnimatorController::ClearCache();
  }
  SceneManager::LoadScene(0);
  SceneManager::ApplyPending();
  int frames = 0;
  while (frames < kMostFrames) {
    engine.RunFrame(kFrame);
    ++frames;
    if (GameManager::Instance()) break;
  }
  engine.RunFrame(kFrame);  // the game scene's first frame: its Starts, the level's spawn
  return frames + 1;
}

void StartUp(benchmark::State& state, bool cold) {
  static Setup setup;
  int frames = 0;
  std::size_t objects = 0;
  int listed = 0, parsed = 0;  // the level files the game scene lists, and those parsed
  for (auto _ : state) {
    GameWorld run;
    World& world = run.world;
    frames = Start(run.engine, cold);
    state.PauseTiming();
    objects = world.objects().size();
    listed = parsed = 0;
    if (const auto* levels = world.FindObjectOfType<LevelManager>(true)) {
      for (const auto* list : {&levels->levels, &levels->bonusLevels}) {
        for (const Template& level : *list) {
          ++listed;
          if (level.loaded()) ++parsed;
        }
      }
    }
    world.Clear();
    state.ResumeTiming();
  }
  state.counters["frames"] = frames;
  state.counters["objects"] = static_cast<double>(objects);
  state.counters["levels_listed"] = listed;
  state.counters["levels_parsed"] = parsed;
  state.counters["cores"] = std::thread::hardware_concurrency();
}

// Nothing cached: what the process pays at its start.
void BM_StartCold(benchmark::State& state) { StartUp(state, true); }
BENCHMARK(BM_StartCold)->Unit(benchmark::kMillisecond);

// The files already parsed: what building the scenes costs on its own.
void BM_StartWarm(benchmark::State& state) { StartUp(state, false); }
BENCHMARK(BM_StartWarm)->Unit(benchmark::kMillisecond);

}  // namespace
