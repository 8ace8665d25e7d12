// The game scene as a replay meets it: the reload (the old scene torn down, the game scene's
// file parsed, built and its level spawned, up to the first frame), and the frames of the
// machine's opening, with the HUD shown and every panel, camera and animator of the scene live.

#include <benchmark/benchmark.h>

#include "engine/anim/AnimRegistration.h"
#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/core/World.h"
#include "engine/physics/PhysicsRegistration.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/render/RenderRegistration.h"
#include "engine/scene/Assets.h"
#include "engine/scene/SceneManager.h"
#include "engine/services/ServiceRegistration.h"
#include "engine/ui/UiRegistration.h"
#include "game/GameRegistration.h"
#include "game/flow/GameManager.h"
#include "game/flow/PanelManager.h"

#include "GameBench.h"

namespace {

using namespace df;
using namespace df::game;
using namespace df::bench;

constexpr int kOpeningFrames = 330;  // 5.5 s: the machine's opening, the release of the run and a little more

struct Run : GameWorld {
  Run() {
    SceneManager::LoadScene("game");
    SceneManager::ApplyPending();
    engine.RunFrame(kFrame);
  }
};

void BM_ReplayReload(benchmark::State& state) {
  static GameBenchSetup setup;
  Run run;
  for (auto _ : state) {
    GameManager::Instance()->SetState(GameState::Replay);
    run.engine.RunFrame(kFrame);  // the reload lands at the end of this frame
    run.engine.RunFrame(kFrame);  // the new scene's Starts, the level's spawn
  }
  state.counters["objects"] = static_cast<double>(run.world.objects().size());
}
BENCHMARK(BM_ReplayReload)->Unit(benchmark::kMillisecond);

void BM_OpeningFrames(benchmark::State& state) {
  static GameBenchSetup setup;
  for (auto _ : state) {
    state.PauseTiming();
    auto run = std::make_unique<Run>();  // on an empty store
    GameManager::Instance()->panelManager->ChangeState(Panels::HomePanel, false, 0.0f);
    GameManager::Instance()->panelManager->ChangeState(Panels::HUDPanel, true, 0.0f);
    state.ResumeTiming();
    for (int f = 0; f < kOpeningFrames; ++f) run->engine.RunFrame(kFrame);
    state.PauseTiming();
    state.counters["released"] = GameManager::Instance()->allow_move ? 1 : 0;
    run.reset();
    state.ResumeTiming();
  }
  state.counters["us_per_frame"] = PerFrame(state, kOpeningFrames);
}
BENCHMARK(BM_OpeningFrames)->Unit(benchmark::kMillisecond);

}  // namespace
