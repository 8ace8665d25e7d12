// Cost of one frame of the frame loop with N objects that each have an Update, and how it grows.
#include <benchmark/benchmark.h>

#include "engine/core/Engine.h"
#include "engine/core/Time.h"
#include "tests/EngineHost.h"

namespace {

class Spin : public df::Component {
 public:
  float angle = 0;
  void Update() override { angle += 90.0f * df::Time::deltaTime(); }
};

void BM_FrameLoop(benchmark::State& state) {
  df::test::WorldHost host;
  df::World& world = host.world;
  df::Engine& engine = host.engine;
  const auto n = static_cast<int>(state.range(0));
  for (int i = 0; i < n; ++i) world.CreateObject("o")->AddComponent<Spin>();
  engine.RunFrame(1.0f / 60);  // Starts
  for (auto _ : state) engine.RunFrame(1.0f / 60);
  state.SetItemsProcessed(state.iterations() * n);
  state.counters["ns_per_object"] = benchmark::Counter(
      static_cast<double>(state.iterations() * n), benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}
BENCHMARK(BM_FrameLoop)->Arg(100)->Arg(1000)->Arg(10000)->Unit(benchmark::kMicrosecond);

// A frame with transform work in the updates: each object moves along +Z in world space.
class Mover : public df::Component {
 public:
  void Update() override {
    auto& t = transform();
    t.SetPosition(t.position() + df::Vec3(0, 0, 5.0f * df::Time::deltaTime()));
  }
};

void BM_FrameLoopMovers(benchmark::State& state) {
  df::test::WorldHost host;
  df::World& world = host.world;
  df::Engine& engine = host.engine;
  const auto n = static_cast<int>(state.range(0));
  df::GameObject* root = world.CreateObject("root");
  for (int i = 0; i < n; ++i) world.CreateObject("o", &root->transform())->AddComponent<Mover>();
  engine.RunFrame(1.0f / 60);
  for (auto _ : state) engine.RunFrame(1.0f / 60);
  state.SetItemsProcessed(state.iterations() * n);
}
BENCHMARK(BM_FrameLoopMovers)->Arg(100)->Arg(1000)->Arg(10000)->Unit(benchmark::kMicrosecond);

}  // namespace
