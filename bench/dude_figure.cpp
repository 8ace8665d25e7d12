// The dude's figure on its own: the template spawned on a floor in state Play, running (its
// five animators play the run clip over their rigs, the pieces that follow a named renderer
// check it each frame), for 30 s of frames. Reported as wall time per frame; the figure's share
// of a level's frame budget.

#include <benchmark/benchmark.h>

#include <thread>

#include "engine/anim/AnimRegistration.h"
#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/core/World.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/PhysicsRegistration.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/render/RenderRegistration.h"
#include "engine/scene/Assets.h"
#include "engine/scene/SceneFile.h"
#include "engine/scene/Template.h"
#include "engine/services/ServiceRegistration.h"
#include "game/GameRegistration.h"
#include "game/dude/Player.h"
#include "game/flow/GameManager.h"

#include "GameBench.h"

namespace {

using namespace df;
using namespace df::game;
using namespace df::bench;

constexpr int kFrames = 1800;  // 30 s at 60 frames per second

void BM_DudeFigureRunning(benchmark::State& state) {
  static GameBenchSetup setup;
  const Template dude = LoadTemplate("templates/dude.json");
  for (auto _ : state) {
    state.PauseTiming();
    auto run = std::make_unique<GameWorld>();
    World* world = &run->world;
    auto* gm = world->CreateObject("GameManager")->AddComponent<GameManager>();
    GameObject* floor = world->CreateObject("Ground");
    floor->tag = "Ground";
    floor->transform().SetPosition({0, -0.5f, 0});
    floor->AddComponent<BoxCollider>()->SetSize({20, 1, 20});
    auto* player = Instantiate(dude, {0, 0.05f, 0}, math::kIdentity)->GetComponent<Player>();
    gm->SetState(GameState::Play);
    player->SetAnimatorsBool("stand", false);
    state.ResumeTiming();
    for (int f = 0; f < kFrames; ++f) run->engine.RunFrame(kFrame);
    state.PauseTiming();
    run.reset();
    state.ResumeTiming();
  }
  state.counters["frames"] = kFrames;
  state.counters["us_per_frame"] = PerFrame(state, kFrames);
  state.counters["cores"] = std::thread::hardware_concurrency();
}
BENCHMARK(BM_DudeFigureRunning)->Unit(benchmark::kMillisecond);

}  // namespace
