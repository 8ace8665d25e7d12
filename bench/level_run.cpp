// A whole level played headless by the autopilot: the frames of one run along a level file's
// path (level_01, about 29 s at the run speed) with the game's dude template: physics, the
// dude's reactions and five animators, steering, the gates, coins and finish the level holds,
// and the autopilot's decisions; with the argument 10, in a scene holding nine more copies of
// the level under it. The scene is built before the clock starts. Reported as wall time per run and per frame.
// BM_LevelRunWithCamera plays the same with a main camera riding behind and above the dude
// (where the game's run camera sits), so the work that follows the view runs too: the
// see-through occluders' checks of the lines to the dude and of the camera's foreground.
// BM_LongLevelRun plays that on level_01 laid 1, 5 or 10 times end to end.

#include <benchmark/benchmark.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <thread>

#include <nlohmann/json.hpp>

#include "app/Autopilot.h"
#include "engine/anim/AnimRegistration.h"
#include "engine/core/Engine.h"
#include "engine/core/Input.h"
#include "engine/core/Log.h"
#include "engine/core/World.h"
#include "engine/physics/PhysicsRegistration.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/render/Camera.h"
#include "engine/render/RenderRegistration.h"
#include "engine/scene/Assets.h"
#include "engine/scene/SceneFile.h"
#include "engine/scene/Template.h"
#include "engine/services/ServiceRegistration.h"
#include "engine/ui/UiRegistration.h"
#include "game/GameRegistration.h"
#include "game/dude/Order.h"
#include "game/dude/Player.h"
#include "game/flow/GameManager.h"
#include "game/steering/ControllerFollowFinger.h"
#include "game/steering/Movement.h"

#include "GameBench.h"

namespace {

using namespace df;
using namespace df::game;
using namespace df::bench;

constexpr int kFrames = 1800;  // 30 s at 60 frames per second

// The run's scene as the game scene arranges it: the hub in Play with the run released, and
// runner → HolderPlayer → {Steered (finger steering) → the dude template, Indicator}; then
// the level.
// `copies` - 1 more copies of the level lie under it, 100 units apart, for a scene with that
// many times the objects; they are placed first, so the dude runs the last one.
void BuildRun(World& world, const Template& dudeTemplate, const Template& level, int copies, bool camera) {
  World::ActivationBatch batch(world);
  auto* gm = world.CreateObject("GameManager")->AddComponent<GameManager>();
  GameObject* runner = world.CreateObject("Runner");
  auto* movement = runner->AddComponent<Movement>();
  movement->speed = 6.0f;
  movement->crawl_speed = 3.0f;
  GameObject* holder = world.CreateObject("HolderPlayer", &runner->transform());
  GameObject* steered = world.CreateObject("Steered", &holder->transform());
  GameObject* indicator = world.CreateObject("Indicator", &holder->transform());
  indicator->transform().SetLocalPosition({0, 0, 2});
  auto* steering = steered->AddComponent<ControllerFollowFinger>();
  steering->moveStepUnit = {7, 10};
  steering->indicatorChild = indicator;
  GameObject* dude = Instantiate(dudeTemplate, &steered->transform());
  dude->transform().SetLocalPosition({0, 0.05f, 0});
  gm->movement = movement;
  gm->horder = steering;
  gm->player = dude->GetComponent<Player>();
  // The level's order, as in the game scene: gate rows lay out against it, and without one
  // every row would look for it again each frame.
  world.CreateObject("Order")->AddComponent<Order>();
  if (camera) {
    GameObject* lens = world.CreateObject("Main Camera", &runner->transform());
    lens->tag = "MainCamera";
    lens->AddComponent<Camera>()->fieldOfView = 60.0f;
    lens->transform().SetLocalPosition({0, 6.5f, -8});
    lens->transform().LookAt(runner->transform().TransformPoint({0, 1, 2}));
  }
  batch.Close();
  for (int k = copies - 1; k >= 1; --k) {
    (void)Instantiate(level, Vec3{0, -100.0f * static_cast<float>(k), 0}, math::kIdentity);
  }
  (void)Instantiate(level, Vec3{0, 0, 0}, math::kIdentity);
  gm->allow_move = true;
  gm->SetState(GameState::Play);
}

// kFrames of `level` (`copies` copies of it in the scene) played by the autopilot, each round in
// a fresh world; the counters say how far the dude got and whether it came through unhurt.
void PlayLevel(benchmark::State& state, const Template& level, int copies, bool camera) {
  const Template dude = LoadTemplate("templates/dude.json");
  for (auto _ : state) {
    state.PauseTiming();
    auto run = std::make_unique<GameWorld>();
    app::Autopilot autopilot;
    Input::SetSource(&autopilot);
    BuildRun(run->world, dude, level, copies, camera);
    state.ResumeTiming();
    for (int f = 0; f < kFrames; ++f) run->engine.RunFrame(kFrame);
    state.PauseTiming();
    auto* gm = GameManager::Instance();
    state.counters["distance"] = gm && gm->movement ? gm->movement->distanceTravelled : 0.0;
    // 1 while the dude still has its legs and the level was not lost to a saw (it may have
    // reached the finish): the autopilot passed every saw.
    state.counters["unhurt"] = gm && !gm->CheckState(GameState::GameOver) && gm->player &&
                               !gm->player->no_leg;
    Input::SetSource(nullptr);
    run.reset();
    state.ResumeTiming();
  }
  state.counters["frames"] = kFrames;
  state.counters["us_per_frame"] = PerFrame(state, kFrames);
  state.counters["cores"] = std::thread::hardware_concurrency();
}
void LevelRun(benchmark::State& state, bool camera) {
  static GameBenchSetup setup;
  PlayLevel(state, LoadTemplate("levels/level_01.json"), static_cast<int>(state.range(0)), camera);
}
void BM_LevelRun(benchmark::State& state) { LevelRun(state, false); }
void BM_LevelRunWithCamera(benchmark::State& state) { LevelRun(state, true); }
// 1: the level as it is; 10: ten copies of it in the scene.
BENCHMARK(BM_LevelRun)->Arg(1)->Arg(10)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_LevelRunWithCamera)->Arg(1)->Arg(10)->Unit(benchmark::kMillisecond);

// level_01 laid `copies` times end to end along one path (each copy's path, strips and items
// moved on by the level's length; one finish, at the end), written to a scratch file: a level
// that many times as long, of which the same first 30 s are played.
std::filesystem::path LongLevel(int copies) {
  std::ifstream in(std::string(DF_ASSETS_DIR) + "/levels/level_01.json");
  const nlohmann::json level = nlohmann::json::parse(in);
  const auto& points = level["path"]["points"];
  const double length = points.back()[2].get<double>();
  nlohmann::json out = level;
  out["path"]["points"] = nlohmann::json::array();
  out["items"] = nlohmann::json::array();
  for (int k = 0; k < copies; ++k) {
    const double shift = length * k;
    for (std::size_t i = k > 0 ? 1 : 0; i < points.size(); ++i) {
      nlohmann::json p = points[i];
      p[2] = p[2].get<double>() + shift;
      out["path"]["points"].push_back(p);
    }
    for (const auto& item : level["items"]) {
      if (item.value("name", "") == "Finish" && k + 1 < copies) continue;
      nlohmann::json moved = item;
      moved["at"] = item["at"].get<double>() + shift;
      out["items"].push_back(moved);
    }
  }
  for (auto& strip : out["strips"]) strip["to"] = strip["to"].get<double>() + length * (copies - 1);
  const std::filesystem::path file = std::filesystem::temp_directory_path() /
                                     ("df_bench_long_level_" + std::to_string(copies) + ".json");
  std::ofstream(file) << out.dump();
  return file;
}

// The frames of BM_LevelRunWithCamera on a level 1, 5 or 10 times as long: what is far along
// the path should cost next to nothing, so the three should cost about the same a frame.
void BM_LongLevelRun(benchmark::State& state) {
  static GameBenchSetup setup;
  const std::filesystem::path file = LongLevel(static_cast<int>(state.range(0)));
  const Template level = LoadTemplateFile(file);
  std::filesystem::remove(file);
  PlayLevel(state, level, 1, true);
}
BENCHMARK(BM_LongLevelRun)->Arg(1)->Arg(5)->Arg(10)->Unit(benchmark::kMillisecond);

}  // namespace
