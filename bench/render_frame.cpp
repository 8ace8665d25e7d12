// Desktop frame cost under software rendering, drawn offscreen at 540 x 960: the showcase scene
// and the game's scene (whole frames: game update, drawing, and waiting for the pixels), and
// the drawing alone of a busy scene of 300 objects (boxes, spheres, capsules and cylinders, some textured, some
// see-through, some moving bodies with shadows), and the drawing of every frame of a whole
// level played by the autopilot. Each reports the median and the 99th percentile frame in
// milliseconds. The target is 60 FPS on 2 cores:
//   taskset -c 0,1 ./build/bench/bench_render_frame

#include <algorithm>
#include <chrono>
#include <ctime>
#include <vector>

#include <GL/glcorearb.h>
#include <benchmark/benchmark.h>

#include "app/Autopilot.h"
#include "app/Demo.h"
#include "engine/core/Engine.h"
#include "engine/core/Input.h"
#include "engine/core/Log.h"
#include "engine/core/Random.h"
#include "engine/core/Transform.h"
#include "engine/anim/AnimRegistration.h"
#include "engine/physics/PhysicsRegistration.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/physics/Rigidbody.h"
#include "engine/physics/SphereCollider.h"
#include "engine/render/Camera.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/RenderRegistration.h"
#include "engine/scene/Assets.h"
#include "engine/scene/SceneManager.h"
#include "engine/services/ServiceRegistration.h"
#include "engine/ui/UiRegistration.h"
#include "game/GameRegistration.h"
#include "tests/EngineHost.h"
#include "desktop/OffscreenContext.h"
#include "gl/Renderer.h"

namespace {

using namespace df;
using Clock = std::chrono::steady_clock;

constexpr int kWidth = 540, kHeight = 960;
constexpr int kWarmUpFrames = 10;

struct Gpu {
  std::unique_ptr<desktop::OffscreenContext> context;
  std::unique_ptr<gl::Renderer> renderer;
  Gpu() {
    std::string error;
    context = desktop::OffscreenContext::Create(kWidth, kHeight, error);
    if (context) renderer = gl::Renderer::Create(error);
    if (!renderer) std::fprintf(stderr, "bench_render_frame: %s\n", error.c_str());
    if (renderer) renderer->WarmUp();  // as the desktop does before its first frame
  }
  void Draw(World& world) {
    context->Bind();
    renderer->Draw(world, context->viewport(), Vec2(kWidth, kHeight));
    glFinish();  // software rendering: the frame is done when the pixels are
  }
};

Gpu& SharedGpu() {
  static Gpu gpu;
  return gpu;
}

// CPU time of the whole process (every rasteriser thread too), in milliseconds: what a frame
// costs the machine, whatever else runs on it.
double ProcessCpuMs() {
  timespec t{};
  clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &t);
  return static_cast<double>(t.tv_sec) * 1e3 + static_cast<double>(t.tv_nsec) * 1e-6;
}

void Report(benchmark::State& state, std::vector<double>& ms, double cpuMs) {
  if (ms.empty()) return;
  state.counters["cpu_ms_per_frame"] = cpuMs / static_cast<double>(ms.size());
  double sum = 0.0;
  for (const double m : ms) sum += m;
  state.counters["mean_ms"] = sum / static_cast<double>(ms.size());
  std::sort(ms.begin(), ms.end());
  state.counters["median_ms"] = ms[ms.size() / 2];
  state.counters["p90_ms"] = ms[std::min(ms.size() - 1, ms.size() * 90 / 100)];
  state.counters["p99_ms"] = ms[std::min(ms.size() - 1, ms.size() * 99 / 100)];
  state.counters["max_ms"] = ms.back();
}

void RegisterEverything() {
  static const bool registered = [] {
    RegisterPhysicsComponents();
    RegisterAnimComponents();
    RegisterRenderComponents();
    RegisterServiceComponents();
    RegisterUiComponents();
    app::RegisterDemoComponents();
    game::RegisterGameComponents();
    return true;
  }();
  (void)registered;
}

// Whole frames (game update, drawing, the pixels done) of scene 1 of an asset folder.
void RunScene(benchmark::State& state, const std::filesystem::path& assets) {
  Gpu& gpu = SharedGpu();
  if (!gpu.renderer) return state.SkipWithError("no offscreen OpenGL");
  RegisterEverything();
  Log::SetStderrLevel(LogLevel::Error);
  test::EngineHost host;
  World& world = host.world;
  Engine& engine = host.engine;
  Assets::SetRoot(assets);
  SceneManager::SetBackgroundLoads(false);
  try {
    SceneManager::LoadScene(1);
    SceneManager::ApplyPending();
  } catch (const std::exception& e) {
    return state.SkipWithError(e.what());
  }
  engine.hooks.draw = [&] { gpu.Draw(world); };
  // The first frames compile the rasteriser's shader variants; the figures are of play.
  for (int i = 0; i < kWarmUpFrames; ++i) engine.RunFrame(1.0f / 60.0f);
  std::vector<double> ms;
  const double cpuStart = ProcessCpuMs();
  for (auto _ : state) {
    const auto start = Clock::now();
    engine.RunFrame(1.0f / 60.0f);
    ms.push_back(std::chrono::duration<double, std::milli>(Clock::now() - start).count());
  }
  Report(state, ms, ProcessCpuMs() - cpuStart);
  state.counters["draw_calls"] = gpu.renderer->lastStats().drawCalls;
  engine.hooks.draw = nullptr;
}

void BM_ShowcaseFrame(benchmark::State& state) { RunScene(state, std::filesystem::path(DF_ASSETS_DIR) / "showcase"); }
BENCHMARK(BM_ShowcaseFrame)->Unit(benchmark::kMillisecond)->Iterations(600);

// The game's own scene from its start (the home panel over the level), for comparison.
void BM_GameSceneFrame(benchmark::State& state) { RunScene(state, DF_ASSETS_DIR); }
BENCHMARK(BM_GameSceneFrame)->Unit(benchmark::kMillisecond)->Iterations(600);

void BM_Draw300Objects(benchmark::State& state) {
  Gpu& gpu = SharedGpu();
  if (!gpu.renderer) return state.SkipWithError("no offscreen OpenGL");
  test::EngineHost host;
  World& world = host.world;
  Random::Seed(3);
  auto* cam = world.CreateObject("Main Camera");
  cam->AddComponent<Camera>();
  cam->transform().SetPositionAndRotation({0, 6, -8}, math::Euler({22, 0, 0}));
  auto* ground = world.CreateObject("Ground");
  ground->transform().SetPositionAndRotation({0, -0.5f, 40}, Quat(1, 0, 0, 0));
  ground->transform().SetLocalScale({12, 1, 100});
  ground->AddComponent<MeshRenderer>()->mesh = Mesh::Primitive(MeshKind::Box);
  const MeshKind kinds[] = {MeshKind::Box, MeshKind::Sphere, MeshKind::Capsule, MeshKind::Cylinder};
  const char* letters[] = {"gen:letter_A", "gen:letter_B", "gen:letter_C"};
  for (int i = 0; i < 300; ++i) {
    auto* go = world.CreateObject("Object " + std::to_string(i));
    const float z = 2.0f + static_cast<float>(i) * 0.3f;
    go->transform().SetPositionAndRotation({Random::Range(-5.0f, 5.0f), 0.5f, z},
                                           math::Euler({0, Random::Range(0.0f, 360.0f), 0}));
    go->transform().SetLocalScale(Vec3(Random::Range(0.4f, 1.0f)));
    auto* mr = go->AddComponent<MeshRenderer>();
    mr->mesh = Mesh::Primitive(kinds[i % 4]);
    mr->material().color = Vec4(Random::Range(0.3f, 1.0f), Random::Range(0.3f, 1.0f), Random::Range(0.3f, 1.0f),
                                i % 10 == 0 ? 0.5f : 1.0f);
    if (i % 3 == 0) mr->material().mainTexture = Texture::Load(letters[i % 9 / 3]);
    if (i % 10 == 5) {
      go->AddComponent<SphereCollider>();
      go->AddComponent<Rigidbody>()->useGravity = false;
      mr->castsShadow = true;
    }
  }
  for (int i = 0; i < kWarmUpFrames; ++i) gpu.Draw(world);
  std::vector<double> ms;
  const double cpuStart = ProcessCpuMs();
  for (auto _ : state) {
    const auto start = Clock::now();
    gpu.Draw(world);
    ms.push_back(std::chrono::duration<double, std::milli>(Clock::now() - start).count());
  }
  Report(state, ms, ProcessCpuMs() - cpuStart);
  state.counters["draw_calls"] = gpu.renderer->lastStats().drawCalls;
}
BENCHMARK(BM_Draw300Objects)->Unit(benchmark::kMillisecond)->Iterations(600);

// Every frame of the game's first level, drawn on its own: the game scene from its home panel,
// the autopilot tapping Play and running level_01 to the machine's verdict and the level's end
// panel (40 s of game time at 60 frames per second; the judging turns the camera at about
// 37 s). The game runs with drawing off; after each frame the frame is drawn three times and
// the quickest counts, so a frame's figure is what drawing it costs rather than what else the
// machine was doing meanwhile. judging_max_ms is the slowest frame from 36 s on.
void BM_LevelFrames(benchmark::State& state) {
  Gpu& gpu = SharedGpu();
  if (!gpu.renderer) return state.SkipWithError("no offscreen OpenGL");
  RegisterEverything();
  Log::SetStderrLevel(LogLevel::Error);
  constexpr int kFrames = 2400;
  constexpr int kJudgingFrom = 36 * 60;
  constexpr int kDrawings = 3;
  for (auto _ : state) {
    test::EngineHost host;
    World& world = host.world;
    Engine& engine = host.engine;
    Assets::SetRoot(DF_ASSETS_DIR);
    Random::Seed(1);
    app::Autopilot autopilot(0.0f, 1);
    Input::SetSource(&autopilot);
    SceneManager::SetBackgroundLoads(false);
    try {
      SceneManager::LoadScene(1);
      SceneManager::ApplyPending();
    } catch (const std::exception& e) {
      Input::SetSource(nullptr);
      return state.SkipWithError(e.what());
    }
    std::vector<double> ms;
    double judgingMax = 0.0, cpuMs = 0.0;
    int maxTriangles = 0, maxDrawCalls = 0;
    for (int f = 0; f < kFrames; ++f) {
      engine.RunFrame(1.0f / 60.0f);
      double best = 1e9;
      for (int k = 0; k < kDrawings; ++k) {
        const double cpuStart = ProcessCpuMs();
        const auto start = Clock::now();
        gpu.Draw(world);
        best = std::min(best, std::chrono::duration<double, std::milli>(Clock::now() - start).count());
        if (k == 0) cpuMs += ProcessCpuMs() - cpuStart;
      }
      if (f < kWarmUpFrames) continue;  // the first frames upload the scene's meshes and textures
      ms.push_back(best);
      if (f >= kJudgingFrom) judgingMax = std::max(judgingMax, best);
      maxTriangles = std::max(maxTriangles, gpu.renderer->lastStats().triangles);
      maxDrawCalls = std::max(maxDrawCalls, gpu.renderer->lastStats().drawCalls);
    }
    Report(state, ms, cpuMs);
    state.counters["judging_max_ms"] = judgingMax;
    state.counters["max_triangles"] = maxTriangles;
    state.counters["max_draw_calls"] = maxDrawCalls;
    Input::SetSource(nullptr);
  }
}
BENCHMARK(BM_LevelFrames)->Unit(benchmark::kMillisecond)->Iterations(1);

}  // namespace
