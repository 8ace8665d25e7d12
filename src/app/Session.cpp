#include "app/Session.h"

#include <algorithm>
#include <atomic>
#include <csignal>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <exception>
#include <filesystem>
#include <map>
#include <string>

#include <nlohmann/json.hpp>
#include <signal.h>

#include "app/App.h"
#include "app/BuiltInAssets.h"
#include "app/Demo.h"
#include "app/InstallLayout.h"
#include "engine/anim/AnimRegistration.h"
#include "engine/core/Application.h"
#include "engine/core/Engine.h"
#include "engine/core/EngineContext.h"
#include "engine/core/Log.h"
#include "engine/core/Random.h"
#include "engine/core/Trace.h"
#include "engine/core/World.h"
#include "engine/input/InputRegistration.h"
#include "engine/physics/PhysicsRegistration.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/render/RenderRegistration.h"
#include "engine/scene/Assets.h"
#include "engine/scene/SceneFile.h"
#include "engine/scene/SceneManager.h"
#include "engine/services/ServiceRegistration.h"
#include "engine/store/DataFolder.h"
#include "engine/store/Prefs.h"
#include "engine/store/Store.h"
#include "engine/ui/Font.h"
#include "engine/ui/UiRegistration.h"
#include "game/GameRegistration.h"
#include "game/flow/LevelRequest.h"

namespace df::app {
namespace {

// SIGINT and SIGTERM end the run at the next frame, which flushes the store on the way out. A
// second one ends the program at once. Installed without SA_RESTART, so that a system call
// the main thread is waiting in returns instead of being started again.
std::atomic_flag gTerminating = ATOMIC_FLAG_INIT;  // lock-free, so safe in a handler

extern "C" void OnTerminate(int signal) {
  if (gTerminating.test_and_set()) {
    std::signal(signal, SIG_DFL);
    std::raise(signal);
    return;
  }
  Application::Quit();
}

void CatchTerminate() {
  struct sigaction action {};
  action.sa_handler = OnTerminate;
  sigemptyset(&action.sa_mask);
  action.sa_flags = 0;
  for (int signal : {SIGINT, SIGTERM}) sigaction(signal, &action, nullptr);
}

// Opens the store in the data folder; on any failure the game runs on an in-memory store.
// A headless run commits each frame's writes as the frame ends, on the main thread: it runs
// far faster than real time, so a background writer would trail it by several frames and a
// kill would lose them. Paced at 60 frames a second, the desktop's writer is done long before
// the next frame ends.
std::unique_ptr<Store> OpenStore(const Options& options) {
  if (options.scratchStore) return Store::Open({});
  std::string error;
  const auto folder = DataFolder::Prepare(options.dataDir, error);
  if (!folder) {
    Log::Error(error + "; progress will not be kept");
    return Store::Open({});
  }
  DataFolder::SetPersistentDataPath(*folder);
  return Store::Open(DataFolder::StoreFile(),
                     Store::Options{.backgroundWriter = !options.headless});
}

// --dump-prefs: prints the store as one JSON object. A look only: the data folder and the
// store are read as they are, and nothing is created, written or moved (a missing store prints
// {}; an unreadable one is an error, exit code 1).
int DumpPrefs(const Options& options) {
  const char* xdg = std::getenv("XDG_DATA_HOME");
  const char* home = std::getenv("HOME");
  const std::filesystem::path folder =
      DataFolder::Choose(options.dataDir, xdg ? xdg : "", home ? home : "");
  std::map<std::string, std::int32_t> values;
  if (!folder.empty()) {
    std::string error;
    const auto read = Store::ReadFile(folder / DataFolder::kStoreFileName, error);
    if (!read) {
      Log::Error(error);
      return kExitFailure;
    }
    values = *read;
  }
  nlohmann::json all = nlohmann::json::object();
  for (const auto& [key, value] : values) all[key] = value;
  std::printf("%s\n", all.dump().c_str());
  std::fflush(stdout);
  return kExitOk;
}

// --level FILE: the file is loaded (and checked) before the run. A file that exists from the
// working folder is read from there, wherever it is (the person running the game named it);
// else an asset name is taken as one ("levels/level_02.json"), and anything else as a file
// path that errors name as given. Either way, what the level names stays inside the asset
// folder. A LoadError exits with code 2.
Template LevelOverride(const Options& o) {
  if (o.levelFile.empty()) return {};
  std::error_code ec;
  if (std::filesystem::is_regular_file(o.levelFile, ec)) {
    const auto absolute = std::filesystem::absolute(o.levelFile, ec);
    return LoadTemplateFile(ec ? std::filesystem::path(o.levelFile) : absolute);
  }
  if (Assets::Refusal(o.levelFile).empty()) return LoadTemplate(o.levelFile);
  return LoadTemplateFile(o.levelFile);
}

}  // namespace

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

Session::Session() : context_(std::make_unique<EngineContext>()) {
  context_->AdoptPlatformState(EngineContext::Current());
  previous_ = EngineContext::MakeCurrent(context_.get());
}

std::unique_ptr<Session> Session::Open(const Options& o, int& code) {
  std::unique_ptr<Session> s(new Session());
  if (o.dumpPrefs) {
    code = s->Close(DumpPrefs(o));
    return nullptr;
  }
  s->store_ = OpenStore(o);
  Prefs::Use(s->store_.get());

  const std::filesystem::path builtIn = BuiltInAssetFolder(BuiltInAssetsDir());
  const std::filesystem::path assets = o.assetsDir.empty() ? builtIn : std::filesystem::path(o.assetsDir);
  std::error_code ec;
  if (!std::filesystem::is_directory(assets, ec)) {
    std::fprintf(stderr, "dudeforge: --assets: %s is not a folder\n", assets.c_str());
    code = s->Close(kExitBadInput);
    return nullptr;
  }
  Assets::SetRoot(assets);
  Font::SetBuiltInFolder((builtIn / "fonts").string());
  Random::Seed(o.seed);
  RegisterComponents();

  CatchTerminate();

  s->world_ = std::make_unique<World>();
  s->engine_ = std::make_unique<Engine>(*s->world_);
  s->physics_ = std::make_unique<PhysicsWorld>();
  s->physics_->Attach(*s->engine_);
  SceneManager::Install(*s->engine_);
  // A recorded run must not depend on how fast a loader thread was, or its replay would
  // switch scenes in another frame; a headless run, and a platform without threads, loads
  // in step with its frames too.
  SceneManager::SetBackgroundLoads(!o.headless && o.recordFile.empty());
  Store* store = s->store_.get();
  s->engine_->hooks.endOfFrame = [store] { store->EndFrame(); };
  try {
    if (Template level = LevelOverride(o)) {
      s->level_ = std::make_unique<game::OneLevel>(std::move(level));
      // A loaded scene's Starts run at the next frame, so the lists are replaced in time.
      Session* self = s.get();
      s->engine_->hooks.sceneChange = [self] {
        SceneManager::ApplyPending();
        self->ServeLevelOverride();
      };
    }
    // --daily: the day's level is played from the first load of the game scene on.
    if (o.daily != 0) game::PlayDailyLevel(o.daily);
    SceneManager::LoadScene(0);
    SceneManager::ApplyPending();
    s->ServeLevelOverride();
  } catch (...) {
    code = s->Close(ExitCodeOfCaught());
    return nullptr;
  }
  return s;
}

void Session::ServeLevelOverride() {
  if (level_) level_->Serve();
}

int Session::Close(int code) {
  if (closed_) return code;
  closed_ = true;
  if (engine_) {
    if (quitGame_) {
      try {
        engine_->Quit();
      } catch (...) {
        code = ExitCodeOfCaught();
      }
    }
    world_->Clear();
    SceneManager::Reset();  // waits for a background parse that may still run
    physics_.reset();
    engine_.reset();
    world_.reset();
  }
  if (store_) store_->Flush();
  Prefs::Use(nullptr);
  Trace::Emit("quit", {{"code", code}});
  Trace::Close();
  return code;
}

Session::~Session() {
  Close(kExitFailure);
  // What may still log on its way out goes in this run's context; then the one before is back.
  store_.reset();
  level_.reset();
  EngineContext::MakeCurrent(previous_);
}

}  // namespace df::app
