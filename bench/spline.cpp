// What a path costs: building the arc-length table of a level-sized path, and the lookups a
// runner and a dolly cart make every step (point and rotation at a distance).
#include <benchmark/benchmark.h>

#include <cmath>
#include <random>
#include <vector>

#include "engine/core/Engine.h"
#include "engine/core/Transform.h"
#include "engine/services/SplinePath.h"

namespace {

using df::Vec3;

// A winding, rolling path of `count` points, like a level's.
std::vector<Vec3> LevelPoints(int count) {
  std::mt19937 rng(42);
  std::uniform_real_distribution<float> turn(-0.8f, 0.8f), step(4.0f, 12.0f), climb(-0.5f, 0.5f);
  std::vector<Vec3> points{{0, 0, 0}};
  float heading = 0.0f;
  for (int i = 1; i < count; ++i) {
    heading += turn(rng);
    const float len = step(rng);
    points.push_back(points.back() + Vec3(std::sin(heading) * len, climb(rng), std::cos(heading) * len));
  }
  return points;
}

std::vector<float> Distances(float length, bool sequential) {
  std::vector<float> out(4096);
  std::mt19937 rng(7);
  std::uniform_real_distribution<float> any(-length, 2.0f * length);
  for (std::size_t i = 0; i < out.size(); ++i) {
    // A runner's distances climb by a step's worth (8 units/s × 0.02 s); others jump anywhere.
    out[i] = sequential ? 0.16f * static_cast<float>(i) : any(rng);
  }
  return out;
}

void BM_BuildCurve50(benchmark::State& state) {
  const auto points = LevelPoints(50);
  for (auto _ : state) {
    df::SplineCurve curve(points, false);
    benchmark::DoNotOptimize(curve.length());
  }
  state.counters["table"] = static_cast<double>(df::SplineCurve(points, false).tableSize());
}
BENCHMARK(BM_BuildCurve50);

void BM_CurvePointAt50(benchmark::State& state) {
  const df::SplineCurve curve(LevelPoints(50), false);
  const auto distances = Distances(curve.length(), state.range(0) != 0);
  std::size_t i = 0;
  for (auto _ : state) {
    benchmark::DoNotOptimize(curve.PointAt(distances[i++ & 4095]));
  }
}
BENCHMARK(BM_CurvePointAt50)->Arg(0)->Arg(1)->ArgNames({"sequential"});

// The component, as the runner calls it: world space through the path object's transform.
class PathFixture : public benchmark::Fixture {
 public:
  void SetUp(const benchmark::State&) override {
    world = std::make_unique<df::World>();
    engine = std::make_unique<df::Engine>(*world);
    df::GameObject* go = world->CreateObject("Path");
    go->transform().SetPositionAndRotation({3, 0, 5}, df::math::Euler(0, 30, 0));
    path = go->AddComponent<df::SplinePath>();
    path->points = df::PathPoints(LevelPoints(50));
    path->Rebuild();
  }
  void TearDown(const benchmark::State&) override {
    engine.reset();
    world.reset();
  }
  std::unique_ptr<df::World> world;
  std::unique_ptr<df::Engine> engine;
  df::SplinePath* path = nullptr;
};

BENCHMARK_DEFINE_F(PathFixture, PointAt50)(benchmark::State& state) {
  const auto distances = Distances(path->length(), state.range(0) != 0);
  std::size_t i = 0;
  for (auto _ : state) benchmark::DoNotOptimize(path->PointAt(distances[i++ & 4095]));
}
BENCHMARK_REGISTER_F(PathFixture, PointAt50)->Arg(0)->Arg(1)->ArgNames({"sequential"});

BENCHMARK_DEFINE_F(PathFixture, RotationAt50)(benchmark::State& state) {
  const auto distances = Distances(path->length(), state.range(0) != 0);
  std::size_t i = 0;
  for (auto _ : state) benchmark::DoNotOptimize(path->RotationAt(distances[i++ & 4095]));
}
BENCHMARK_REGISTER_F(PathFixture, RotationAt50)->Arg(0)->Arg(1)->ArgNames({"sequential"});

}  // namespace
