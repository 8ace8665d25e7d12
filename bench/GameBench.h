#pragma once
// What the game's benchmarks share: the components registered, the shipped assets and an
// in-memory store (GameBenchSetup, kept in a function-local static before the clock starts),
// the fresh engine a run plays in (GameWorld), and the time per frame as a counter (PerFrame).

#include <benchmark/benchmark.h>

#include "engine/anim/AnimRegistration.h"
#include "engine/core/Log.h"
#include "engine/physics/PhysicsRegistration.h"
#include "engine/render/RenderRegistration.h"
#include "engine/scene/Assets.h"
#include "engine/services/ServiceRegistration.h"
#include "engine/store/Prefs.h"
#include "engine/ui/UiRegistration.h"
#include "game/GameRegistration.h"
#include "tests/EngineHost.h"

namespace df::bench {

constexpr float kFrame = 1.0f / 60;  // one frame at 60 frames per second

// Registers every engine and game component class, reads assets from the shipped folder, keeps
// the store in memory and logs errors only.
struct GameBenchSetup {
  GameBenchSetup() {
    Log::SetStderrLevel(LogLevel::Error);
    RegisterPhysicsComponents();
    RegisterAnimComponents();
    RegisterRenderComponents();
    RegisterServiceComponents();
    RegisterUiComponents();
    game::RegisterGameComponents();
    Assets::SetRoot(DF_ASSETS_DIR);
    Prefs::Use(nullptr);
  }
};

// A fresh engine for one run (tests/EngineHost.h: its own clock, pointer, store and scene
// manager, a World with its Engine and a PhysicsWorld attached), reading the shipped assets,
// with scene loads in step with the frames. The world's objects are cleared before the
// physics world and the engine go.
struct GameWorld : test::EngineHost {
  GameWorld() {
    Assets::SetRoot(DF_ASSETS_DIR);
    SceneManager::SetBackgroundLoads(false);
  }
};

// A counter that reports the wall time of one frame, from the timed frames of each iteration.
inline benchmark::Counter PerFrame(const benchmark::State& state, int framesPerIteration) {
  return benchmark::Counter(
      static_cast<double>(framesPerIteration) * static_cast<double>(state.iterations()),
      benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}

}  // namespace df::bench
