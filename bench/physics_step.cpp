// Cost of the physics world on a level-shaped scene: a 300 m curved path of static colliders
// (ground pieces, props and, one in 7.5, trigger volumes such as gates and coins) with one
// dynamic capsule carried along the path by its holder, as the runner carries the dude.
//
//   BM_PhysicsStep/N     one PhysicsWorld::Step with N static colliders
//   BM_FrameWithPhysics  one headless frame of 1/60 s (FixedUpdate, the step, the updates)
#include <benchmark/benchmark.h>

#include <cmath>
#include <memory>

#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/core/Time.h"
#include "engine/core/Transform.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/CapsuleCollider.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/physics/Rigidbody.h"
#include "tests/EngineHost.h"

namespace df {
namespace {

constexpr float kPathLength = 300.0f;
constexpr float kRunSpeed = 8.0f;  // m/s

// The path: forward along +Z, swinging 10 m to each side.
Vec3 PathPoint(float distance) { return {10.0f * std::sin(distance / 50.0f), 0.0f, distance}; }

// Moves its object along the path each physics step, back to the start at the end.
class PathRunner : public Component {
 public:
  float travelled = 0.0f;
  void FixedUpdate() override {
    travelled += kRunSpeed * Time::kFixedStep;
    if (travelled > kPathLength - 5.0f) travelled = 0.0f;
    transform().SetPosition(PathPoint(travelled));
  }
};

struct Level : df::test::EngineHost {
  explicit Level(int statics) {
    Log::SetStderrLevel(LogLevel::Error);
    GameObject* root = world.CreateObject("Level");
    // Of every 300 colliders: 30 ground pieces end to end, 40 triggers across the path (gates
    // and coins) and 230 props beside it.
    const int grounds = statics / 10;
    const int triggers = statics * 40 / 300;
    const int props = statics - grounds - triggers;
    auto add = [&](int count, auto&& place) {
      for (int i = 0; i < count; ++i) {
        const float at = kPathLength * (static_cast<float>(i) + 0.5f) / static_cast<float>(count);
        GameObject* go = world.CreateObject("Item", &root->transform());
        place(*go, *go->AddComponent<BoxCollider>(), at, i);
      }
    };
    add(grounds, [&](GameObject& go, BoxCollider& box, float at, int) {
      go.transform().SetPosition(PathPoint(at) - Vec3(0, 0.5f, 0));
      box.SetSize({24, 1, kPathLength / static_cast<float>(grounds) + 0.5f});
    });
    add(triggers, [](GameObject& go, BoxCollider& box, float at, int) {
      go.transform().SetPosition(PathPoint(at) + Vec3(0, 1, 0));
      box.SetSize({2, 2, 0.2f});
      box.SetIsTrigger(true);
    });
    add(props, [](GameObject& go, BoxCollider&, float at, int i) {
      go.transform().SetPosition(PathPoint(at) + Vec3(i % 2 ? 4.0f : -4.0f, 0.5f, 0));
    });
    holder = world.CreateObject("HolderPlayer");
    holder->AddComponent<PathRunner>();
    GameObject* dude = world.CreateObject("Dude", &holder->transform());
    dude->transform().SetLocalPosition({0, 1, 0});
    auto* rb = dude->AddComponent<Rigidbody>();
    rb->freezeRotation = true;
    dude->AddComponent<CapsuleCollider>();
    // Settle: the dude lands and every collider is placed.
    for (int i = 0; i < 60; ++i) engine.RunFrame(1.0f / 60.0f);
  }

  GameObject* holder = nullptr;
};

void BM_PhysicsStep(benchmark::State& state) {
  Level level(static_cast<int>(state.range(0)));
  auto* runner = level.holder->GetComponent<PathRunner>();
  for (auto _ : state) {
    runner->FixedUpdate();  // the holder moves, so the dude's pose is pushed each step
    level.physics.Step(Time::kFixedStep);
  }
  state.counters["colliders"] = static_cast<double>(level.physics.colliderCount());
  state.counters["pairs"] = static_cast<double>(level.physics.touchingPairCount());
}
BENCHMARK(BM_PhysicsStep)->Arg(150)->Arg(300)->Arg(600)->Unit(benchmark::kMicrosecond);

void BM_FrameWithPhysics(benchmark::State& state) {
  Level level(300);
  for (auto _ : state) level.engine.RunFrame(1.0f / 60.0f);
}
BENCHMARK(BM_FrameWithPhysics)->Unit(benchmark::kMicrosecond);

}  // namespace
}  // namespace df
