// Generated levels: writing a level file from a seed and a difficulty (the text alone), and
// the whole way to a template ready to spawn (written, parsed, laid out along its path and
// checked by the level loader). The game makes the next level while the level-complete panel
// shows, so a load never waits for either.

#include <cstdint>
#include <string>

#include <benchmark/benchmark.h>

#include "engine/anim/AnimRegistration.h"
#include "engine/core/Log.h"
#include "engine/physics/PhysicsRegistration.h"
#include "engine/render/RenderRegistration.h"
#include "engine/scene/Assets.h"
#include "engine/scene/SceneFile.h"
#include "engine/services/ServiceRegistration.h"
#include "game/GameRegistration.h"
#include "game/flow/LevelGenerator.h"

namespace {

using namespace df;

game::LevelRequest Request(std::uint32_t seed, int difficulty) {
  game::LevelRequest r;
  r.seed = seed;
  r.difficulty = difficulty;
  return r;
}

// The text of a level file: a new seed each time, at the difficulty given.
void BM_GenerateLevelFile(benchmark::State& state) {
  std::uint32_t seed = 1;
  std::size_t bytes = 0;
  for (auto _ : state) {
    const std::string text = game::LevelGenerator::Generate(Request(seed++, static_cast<int>(state.range(0))));
    bytes += text.size();
    benchmark::DoNotOptimize(text.data());
  }
  state.counters["bytes"] = benchmark::Counter(static_cast<double>(bytes) / static_cast<double>(state.iterations()));
}
BENCHMARK(BM_GenerateLevelFile)->Arg(0)->Arg(500)->Arg(1000)->Unit(benchmark::kMicrosecond);

// Written and read into a template, as the game prepares the next level.
void BM_GenerateLevelTemplate(benchmark::State& state) {
  RegisterPhysicsComponents();
  RegisterAnimComponents();
  RegisterRenderComponents();
  RegisterServiceComponents();
  game::RegisterGameComponents();
  Assets::SetRoot(DF_ASSETS_DIR);
  Log::SetStderrLevel(LogLevel::Error);
  std::uint32_t seed = 1;
  for (auto _ : state) {
    const std::string text = game::LevelGenerator::Generate(Request(seed++, static_cast<int>(state.range(0))));
    Template level = ParseTemplateFile(text, "generated/bench.json");
    benchmark::DoNotOptimize(level.root());
  }
}
BENCHMARK(BM_GenerateLevelTemplate)->Arg(0)->Arg(1000)->Unit(benchmark::kMicrosecond);

}  // namespace
