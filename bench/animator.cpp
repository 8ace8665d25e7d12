// One frame of animators: each plays a two-state controller whose clips move, turn and scale
// two children and fire an event; a bool flips every half second, so the animators switch
// states as they would in a level. The figure is the cost of a whole frame (the engine's
// frame loop with nothing but the animators in the world).
#include <benchmark/benchmark.h>

#include <string>

#include "engine/anim/AnimRegistration.h"
#include "engine/anim/Animator.h"
#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/core/Time.h"
#include "engine/scene/Registry.h"
#include "tests/EngineHost.h"

namespace {

// Sits on the same object as the animator and receives the clips' events: its method is registered
// under the operation name "Tick", which both clips use. The handler is a bare increment, so it
// adds next to nothing to the measured frame.
class Beat : public df::Component {
 public:
  void Tick() { ++ticks; }
  int ticks = 0;
};

// Track paths are relative to the animator's object, so the objects built below must be named Body
// and, under it, Head. The two transitions test the same bool in opposite senses, so each flip of
// "run" leads to the other state.
const char* kController = R"({
  "parameters": [{"name": "run", "type": "bool"}],
  "states": [
    {"name": "Idle", "loop": true, "clip": {"length": 1, "tracks": [
      {"path": "Body", "property": "localPosition",
       "keys": [{"time": 0, "value": [0, 0, 0]}, {"time": 0.5, "value": [0, 0.2, 0]},
                {"time": 1, "value": [0, 0, 0]}]},
      {"path": "Body/Head", "property": "localRotation",
       "keys": [{"time": 0, "value": [0, -10, 0]}, {"time": 1, "value": [0, 10, 0]}]}],
      "events": [{"time": 0.5, "operation": "Tick"}]}},
    {"name": "Run", "loop": true, "clip": {"length": 0.5, "tracks": [
      {"path": "Body", "property": "localPosition",
       "keys": [{"time": 0, "value": [0, 0, 0]}, {"time": 0.25, "value": [0, 0.4, 0]},
                {"time": 0.5, "value": [0, 0, 0]}]},
      {"path": "Body", "property": "localScale",
       "keys": [{"time": 0, "value": [1, 1, 1]}, {"time": 0.25, "value": [1.1, 0.9, 1.1]},
                {"time": 0.5, "value": [1, 1, 1]}]},
      {"path": "Body/Head", "property": "localRotation",
       "keys": [{"time": 0, "value": [10, 0, 0]}, {"time": 0.5, "value": [-10, 0, 0]}]}],
      "events": [{"time": 0.25, "operation": "Tick"}]}}],
  "transitions": [
    {"from": "Idle", "to": "Run", "conditions": [{"param": "run", "mode": "if"}]},
    {"from": "Run", "to": "Idle", "conditions": [{"param": "run", "mode": "ifNot"}]}]})";

void BM_AnimatorFrame(benchmark::State& state) {
  df::Log::SetStderrLevel(df::LogLevel::Error);
  df::RegisterAnimComponents();
  // The operation name must match the "operation" of the clips' events.
  df::Registry::Class<Beat>("BenchBeat").Op("Tick", &Beat::Tick);
  // Parsed once ahead of the timed loop and assigned to each animator, so no parsing is measured.
  const auto controller = df::AnimatorController::Parse(kController, "bench.json");

  df::test::WorldHost host;
  df::World& world = host.world;
  df::Engine& engine = host.engine;
  std::vector<df::Animator*> animators;
  for (int i = 0; i < state.range(0); ++i) {
    df::GameObject* go = world.CreateObject("Dude" + std::to_string(i));
    go->AddComponent<Beat>();
    df::GameObject* body = world.CreateObject("Body", &go->transform());
    world.CreateObject("Head", &body->transform());
    auto* a = go->AddComponent<df::Animator>();
    a->controller = controller;
    animators.push_back(a);
  }
  constexpr float kDt = 1.0f / 60;
  // One untimed frame first, so the work of the objects' first frame stays out of the figure.
  engine.RunFrame(kDt);

  int frame = 0;
  for (auto _ : state) {
    // 30 frames of 1/60 s make the half second. At frame 30 the quotient is 1, odd, so run turns
    // on; at 60 it is 2 and run turns off; at 90 it turns on again.
    if (++frame % 30 == 0) {
      const bool run = (frame / 30) % 2 == 1;
      for (df::Animator* a : animators) a->SetBool("run", run);
    }
    engine.RunFrame(kDt);
  }
  // Items are animator-frames: 1000 iterations with 200 animators count as 200,000, so the item
  // rate can be compared between the two sizes, while the time shown is for a whole frame.
  state.SetItemsProcessed(state.iterations() * state.range(0));
  state.counters["animators"] = static_cast<double>(state.range(0));
}
BENCHMARK(BM_AnimatorFrame)->Arg(50)->Arg(200)->Unit(benchmark::kMicrosecond);

}  // namespace
