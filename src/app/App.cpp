#include "app/App.h"

#include <algorithm>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <optional>

#include <nlohmann/json.hpp>

#include "app/Autopilot.h"
#include "app/Backend.h"
#include "app/BackendModule.h"
#include "app/Demo.h"
#include "app/LevelCounter.h"
#include "app/DesktopRun.h"
#include "app/ScreenshotPlan.h"
#include "engine/core/Application.h"
#include "engine/core/Engine.h"
#include "engine/core/Input.h"
#include "engine/core/Log.h"
#include "engine/core/Random.h"
#include "engine/core/Time.h"
#include "engine/core/Trace.h"
#include "engine/anim/AnimRegistration.h"
#include "engine/input/InputRegistration.h"
#include "engine/input/ScriptedInput.h"
#include "engine/physics/PhysicsRegistration.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/render/RenderRegistration.h"
#include "engine/scene/Assets.h"
#include "engine/scene/LoadError.h"
#include "engine/scene/SceneFile.h"
#include "engine/scene/SceneManager.h"
#include "engine/scene/Template.h"
#include "engine/services/AnalyticsClient.h"
#include "engine/services/ServiceRegistration.h"
#include "engine/ui/UiRegistration.h"
#include "engine/store/DataFolder.h"
#include "engine/store/Prefs.h"
#include "engine/store/Store.h"
#include "game/GameRegistration.h"
#include "game/flow/GameManager.h"
#include "game/flow/LevelManager.h"

namespace df::app {
namespace {

// Game time a headless run lasts when no limit is given.
constexpr double kDefaultHeadlessSeconds = 60.0;
// With --levels N and no other limit, a run gives up after this much game time per level: a
// run that cannot finish its levels ends as a failure instead of running for ever.
constexpr double kMostSecondsPerLevel = 180.0;
// The desktop window's size at start, in points (portrait 9:16).
constexpr int kWindowWidth = 540;
constexpr int kWindowHeight = 960;

extern "C" void OnTerminate(int) { Application::Quit(); }

void RegisterComponents() {
  RegisterPhysicsComponents();
  RegisterAnimComponents();
  RegisterRenderComponents();
  RegisterServiceComponents();
  RegisterUiComponents();
  RegisterInputComponents();
  RegisterDemoComponents();
  game::RegisterGameComponents();
}

// Opens the store in the data folder; on any failure the game runs on an in-memory store.
std::unique_ptr<Store> OpenStore(const Options& options) {
  std::string error;
  const auto folder = DataFolder::Prepare(options.dataDir, error);
  if (!folder) {
    Log::Error(error + "; progress will not be kept");
    return Store::Open({});
  }
  DataFolder::SetPersistentDataPath(*folder);
  return Store::Open(DataFolder::StoreFile());
}

// How long the run lasts, in frames, for a fixed frame time (nullopt: until quit).
std::optional<long long> FrameLimit(const Options& o) {
  if (o.frames) return *o.frames;
  double seconds = o.seconds ? *o.seconds : (o.autoplay ? -1.0 : kDefaultHeadlessSeconds);
  if (!o.seconds && o.levels > 0) seconds = kMostSecondsPerLevel * o.levels;
  if (seconds < 0) return std::nullopt;
  return static_cast<long long>(std::ceil(seconds * o.fps - 1e-9));
}

int RunHeadless(const Options& o, Engine& engine) {
  std::optional<ScriptedInput> script;
  Autopilot autopilot(o.steerError, o.seed);
  if (!o.inputFile.empty()) {
    script = ScriptedInput::FromFile(o.inputFile);  // a LoadError ends the run with code 2
    Input::SetSource(&*script);
    if (o.autoplay) Log::Info("--input given: the autopilot stays off");
  } else if (o.autoplay) {
    Input::SetSource(&autopilot);
  }
  std::unique_ptr<InputRecorder> recorder;
  if (!o.recordFile.empty()) {
    recorder = std::make_unique<InputRecorder>(o.recordFile, Input::source());
    if (!recorder->ok()) {
      Log::Error("cannot create the record file " + o.recordFile);
      return kExitFailure;
    }
    Input::SetSource(recorder.get());
  }
  // Screenshots: frames are drawn offscreen, only those a screenshot is due in, so drawing
  // costs nothing in between and the run stays the run it would be without them.
  ScreenshotPlan plan(o.screenshots);
  std::unique_ptr<DrawTarget> target;
  if (!plan.empty()) {
    std::string error;
    if (Backend* backend = BackendModule::Load(error)) {
      target = backend->OpenOffscreen(Input::screenWidth(), Input::screenHeight(), error);
    }
    if (!target) {
      Log::Error("--screenshot: cannot draw offscreen: " + error);
      return kExitFailure;
    }
    engine.hooks.draw = [&] {
      if (!plan.Due(Time::frameTime())) return;
      target->Draw(engine.world());
      plan.SaveDue(Time::frameTime(), *target);
    };
  }

  const float fixedDt = static_cast<float>(1.0 / o.fps);
  // A recording carries its own frame times, so it is played as the desktop loop ran it:
  // --seconds counts game time, and with no limit given the replay ends with the recording.
  const bool replay = script && script->HasFrameTimes();
  const auto limit = replay ? (o.frames ? std::optional<long long>(*o.frames) : std::nullopt) : FrameLimit(o);
  LevelCounter levels(o.levels);
  for (long long frame = 0; !limit || frame < *limit; ++frame) {
    if (Application::quitRequested()) break;
    if (replay && o.seconds && Time::frameTime() + 1e-9 >= *o.seconds) break;
    float dt = fixedDt;
    if (script) {
      if (auto recorded = script->NextFrameTime()) {
        dt = *recorded;
      } else if (replay && !o.frames && !o.seconds) {
        break;
      }
    }
    if (recorder) recorder->BeginFrame(dt);
    engine.RunFrame(dt);
    if (levels.Done()) break;
  }
  engine.hooks.draw = nullptr;
  Input::SetSource(nullptr);
  const bool shotsMissed = plan.Finish(Time::frameTime()) != 0;
  if (levels.Short() && !o.frames && !o.seconds && !Application::quitRequested()) {
    Log::Error("--levels " + std::to_string(o.levels) + ": only " +
               std::to_string(levels.finished()) + " finished in the time allowed");
    return kExitFailure;
  }
  return shotsMissed ? kExitFailure : kExitOk;
}

// --level FILE: the file is loaded (and checked) before the run; every load of the game scene
// then plays it in place of the levels its LevelManager lists. The list is filled with copies
// of it up to the stored level index, so the progression still finds its index in the list.
// A file that exists from the working folder is read from there; anything else is taken as an
// asset path ("levels/level_02.json").
Template LevelOverride(const Options& o) {
  if (o.levelFile.empty()) return {};
  std::error_code ec;
  std::string file = o.levelFile;
  if (std::filesystem::is_regular_file(file, ec)) {
    const auto absolute = std::filesystem::absolute(file, ec);
    if (!ec) file = absolute.string();
  }
  return LoadTemplate(file);  // a LoadError exits with code 2
}

// Applies the override to the level manager of a newly loaded game scene (found through its
// hub); `done` remembers the hub already served, so later frames cost one comparison.
void PlayOnly(const Template& level, ObjectId& done) {
  game::GameManager* gm = game::GameManager::Instance();
  if (!level || !gm || gm->objectId() == done) return;
  done = gm->objectId();
  game::LevelManager* manager = gm->levelManager.Get();
  if (!manager) return;
  constexpr int kMostCopies = 1000;
  const int index = std::clamp(manager->GetLevelIndex(), 0, kMostCopies - 1);
  manager->levels.assign(static_cast<std::size_t>(index + 1), level);
  manager->bonusLevels.clear();
  manager->hasBonusLevel = false;
  manager->randomIndex = 0;
}

}  // namespace

bool DisplayAvailable() {
  const char* x = std::getenv("DISPLAY");
  const char* wayland = std::getenv("WAYLAND_DISPLAY");
  return (x && *x) || (wayland && *wayland);
}

int Run(const Options& options) {
  Options o = options;
  if (!o.traceFile.empty() && !Trace::Open(o.traceFile)) {
    std::fprintf(stderr, "dudeforge: --trace: cannot create %s\n", o.traceFile.c_str());
    return kExitBadInput;
  }
  std::unique_ptr<DesktopWindow> window;
  if (!o.headless && !o.dumpPrefs) {
    std::string error;
    if (DisplayAvailable()) {
      // The window and GL libraries are loaded only here, when a window is wanted.
      if (Backend* backend = BackendModule::Load(error)) window = backend->OpenWindow(kWindowWidth, kWindowHeight, error);
      if (!window) Log::Error("cannot open the game window: " + error);
    }
    if (!window) {
      Log::Info(DisplayAvailable() ? "no game window: running headless with the autopilot"
                                   : "no display found: running headless with the autopilot");
      o.autoplay = true;
      // Nobody is watching: stop after the default stretch unless told how long to play.
      if (!o.frames && !o.seconds && o.levels == 0) o.seconds = kDefaultHeadlessSeconds;
      o.headless = true;
    }
  }
  Application::SetHeadless(o.headless);

  std::unique_ptr<Store> store = OpenStore(o);
  Prefs::Use(store.get());
  if (o.dumpPrefs) {
    nlohmann::json all = nlohmann::json::object();
    for (const auto& [key, value] : store->All()) all[key] = value;
    std::printf("%s\n", all.dump().c_str());
    Prefs::Use(nullptr);
    return kExitOk;
  }

  const std::filesystem::path assets = o.assetsDir.empty() ? DF_ASSETS_DIR : o.assetsDir;
  std::error_code ec;
  if (!std::filesystem::is_directory(assets, ec)) {
    std::fprintf(stderr, "dudeforge: --assets: %s is not a folder\n", assets.c_str());
    Prefs::Use(nullptr);
    return kExitBadInput;
  }
  Assets::SetRoot(assets);
  Random::Seed(o.seed);
  Time::Reset();
  RegisterComponents();

  std::signal(SIGINT, OnTerminate);
  std::signal(SIGTERM, OnTerminate);

  int code = kExitOk;
  {
    World world;
    Engine engine(world);
    PhysicsWorld physics;
    physics.Attach(engine);
    SceneManager::Install(engine);
    // A recorded run must not depend on how fast a loader thread was, or its replay would
    // switch scenes in another frame.
    SceneManager::SetBackgroundLoads(!o.headless && o.recordFile.empty());
    engine.hooks.endOfFrame = [&store] { store->EndFrame(); };
    try {
      const Template level = LevelOverride(o);
      ObjectId served{};
      if (level) {
        // A loaded scene's Starts run at the next frame, so the lists are replaced in time.
        engine.hooks.sceneChange = [level, &served] {
          SceneManager::ApplyPending();
          PlayOnly(level, served);
        };
      }
      SceneManager::LoadScene(0);
      SceneManager::ApplyPending();
      PlayOnly(level, served);
      code = window ? RunDesktop(o, engine, *window) : RunHeadless(o, engine);
      engine.Quit();
    } catch (const LoadError& e) {
      if (!e.logged) Log::Error(e.what());
      code = kExitBadInput;
    } catch (const std::exception& e) {
      Log::Error(std::string("the game stopped: ") + e.what());
      AnalyticsClient::ReportCrash(e.what());
      code = kExitFailure;
    }
    world.Clear();
    SceneManager::Reset();  // waits for a background parse that may still run
  }
  store->Flush();
  Prefs::Use(nullptr);
  Trace::Emit("quit", {{"code", code}});
  Trace::Close();
  return code;
}

}  // namespace df::app
