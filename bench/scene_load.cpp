// Scene loading costs: parsing a level-sized scene file (about 150 objects with fields,
// references and template instances), building it into a World, and instantiating a template
// during play.

#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <string>

#include <benchmark/benchmark.h>

#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/core/World.h"
#include "engine/scene/Assets.h"
#include "engine/scene/Registry.h"
#include "engine/scene/SceneBuilder.h"
#include "engine/scene/SceneFile.h"
#include "engine/scene/Template.h"

namespace {

using namespace df;

// The `target` reference is what the generated props point at the Level object, so building a
// scene has references to resolve.
struct Spin : Component {
  float speed = 0;
  Vec3 axis{0, 1, 0};
  Ref<GameObject> target;
};
struct Pickup : Component {
  int value = 1;
  std::string kind;
  Ref<Spin> spin;
};

// A temporary asset folder with one template, removed at exit.
struct BenchAssets {
  // The process id keeps the folders of two runs at the same time apart.
  std::filesystem::path root =
      std::filesystem::temp_directory_path() / ("df-bench-scene-" + std::to_string(::getpid()));
  BenchAssets() {
    Registry::Class<Spin>("BenchSpin")
        .Field("speed", &Spin::speed)
        .Field("axis", &Spin::axis)
        .Field("target", &Spin::target);
    Registry::Class<Pickup>("BenchPickup")
        .Field("value", &Pickup::value)
        .Field("kind", &Pickup::kind)
        .Field("spin", &Pickup::spin);
    // An ofstream doesn't create missing folders, so this has to come before the template is
    // written.
    std::filesystem::create_directories(root / "templates");
    // The stream is a temporary, so the file is flushed and closed when this statement ends,
    // before a benchmark reads it.
    std::ofstream(root / "templates/coin.json") << R"({"object": {"name": "Coin", "components": [
        {"class": "BenchPickup", "fields": {"value": 1, "kind": "coin", "spin": {"ref": 1}}}],
        "children": [{"name": "Mesh", "components": [{"class": "BenchSpin", "id": 1,
        "fields": {"speed": 90, "axis": [0, 1, 0]}}]}]}})";
    Assets::SetRoot(root);
    Log::SetStderrLevel(LogLevel::Error);
  }
  ~BenchAssets() {
    // With an error code, a failed removal is reported here instead of thrown; an exception
    // leaving a destructor would end the process.
    std::error_code ec;
    std::filesystem::remove_all(root, ec);
  }
};

const BenchAssets& Setup() {
  // Built on the first call only, so the classes are registered once however many benchmarks run;
  // its destructor runs at normal exit.
  static BenchAssets assets;
  return assets;
}

// `count` objects: every third a coin instance with an override, the rest plain objects with
// two components referring to each other and to the first object.
std::string LevelText(int count) {
  std::string s = R"({"objects": [{"id": 1, "name": "Level", "children": [)";
  for (int i = 0; i < count; ++i) {
    if (i) s += ",";
    const std::string n = std::to_string(i);
    // Unique per prop and clear of the Level's id 1: i = 1 gives 12, i = 2 gives 14.
    const std::string id = std::to_string(10 + 2 * i);
    // For a count of 150 this makes 50 coins (i = 0, 3, ... 147) and 100 props.
    if (i % 3 == 0) {
      s += R"({"template": "templates/coin.json", "position": [0, 0, )" + n +
           R"(], "fields": {"BenchPickup": {"value": )" + n + "}}}";
    } else {
      s += R"({"name": "Prop)" + n + R"(", "position": [1, 0, )" + n + R"(], "rotation": [0, 45, 0],
          "components": [{"class": "BenchSpin", "id": )" +
           id +
           R"(, "fields": {"speed": 30, "target": {"ref": 1}}},
          {"class": "BenchPickup", "fields": {"kind": "prop", "spin": {"ref": )" +
           id + "}}}]}";
    }
  }
  // Closes the children array, the Level object, the objects array and the document, in that
  // order.
  return s + "]}]}";
}

void BM_ParseScene(benchmark::State& state) {
  Setup();
  const std::string text = LevelText(static_cast<int>(state.range(0)));
  (void)ParseSceneFile(text, "level.json");  // the template is cached from here on
  for (auto _ : state) benchmark::DoNotOptimize(ParseSceneFile(text, "level.json"));
  state.SetItemsProcessed(state.iterations() * state.range(0));
}
BENCHMARK(BM_ParseScene)->Arg(150)->Arg(600)->Unit(benchmark::kMicrosecond);

void BM_BuildScene(benchmark::State& state) {
  Setup();
  const auto scene = ParseSceneFile(LevelText(static_cast<int>(state.range(0))), "level.json");
  World world;
  // Declared after the world, so it is destroyed before it.
  Engine engine(world);
  for (auto _ : state) {
    BuildScene(*scene, world);
    // Clearing stays out of the measured time, and each build starts from an emptied world.
    state.PauseTiming();
    world.Clear();
    state.ResumeTiming();
  }
  state.SetItemsProcessed(state.iterations() * state.range(0));
}
BENCHMARK(BM_BuildScene)->Arg(150)->Arg(600)->Unit(benchmark::kMicrosecond);

void BM_InstantiateTemplate(benchmark::State& state) {
  Setup();
  const Template coin = LoadTemplate("templates/coin.json");
  World world;
  Engine engine(world);
  int made = 0;
  for (auto _ : state) {
    benchmark::DoNotOptimize(Instantiate(coin, {0, 0, 1}, math::kIdentity));
    // Clearing in batches bounds the world at 1000 coins, each with its Mesh child, and spreads
    // the cost of pausing the timer, which would swamp a single instantiation.
    if (++made == 1000) {
      state.PauseTiming();
      world.Clear();
      made = 0;
      state.ResumeTiming();
    }
  }
}
BENCHMARK(BM_InstantiateTemplate);

}  // namespace
