#include "engine/scene/SceneManager.h"

#include <optional>
#include <utility>

#include "engine/core/Engine.h"
#include "engine/core/EngineContext.h"
#include "engine/core/Log.h"
#include "engine/core/Platform.h"
#include "engine/core/Trace.h"
#include "engine/core/World.h"
#include "engine/scene/Assets.h"
#include "engine/scene/LoadError.h"
#include "engine/scene/SceneBuilder.h"
#include "engine/scene/SceneFile.h"
#include "engine/scene/Template.h"

namespace df {
namespace {

using State = EngineContext::ScenesState;

State& state() { return EngineContext::Current().scenes; }

// Logs a bad index under the caller's name and returns false, so callers can simply give up. With
// the two default scenes, 0 and 1 pass while -1 and 2 fail.
bool ValidIndex(int index, const char* what) {
  if (index >= 0 && index < static_cast<int>(state().order.size())) return true;
  Log::Error(std::string(what) + ": there is no scene " + std::to_string(index) +
             " in the build order");
  return false;
}

// Logs a load failure's one line and passes it on.
[[noreturn]] void Rethrow(const std::exception_ptr& error) {
  try {
    std::rethrow_exception(error);
  } catch (LoadError& e) {
    Log::Error(e.what());
    e.logged = true;
    throw;
  } catch (const std::exception& e) {
    Log::Error(e.what());
    throw;
  }
}

}  // namespace

// --- AsyncLoad --------------------------------------------------------------------------------

AsyncLoad::AsyncLoad(int buildIndex, std::string file, bool background, bool readAhead)
    : buildIndex_(buildIndex), shared_(std::make_shared<Shared>()) {
  // The worker only parses: no World, no Object is touched off the main thread. In the
  // background it also reads the files of the scene's deferred templates (its level list), so
  // that the frame that plays one does not parse it on the main thread.
  // The worker reads the asset folder of the context that starts it.
  auto parse = [shared = shared_, file = std::move(file), readAhead,
                context = &EngineContext::Current()] {
    const Assets::ThreadScope assets(*context);
    try {
      DeferredTemplateReadAhead deferred;
      // The parse fills 0 to 0.85; 0.9 is kept for "parsed and read ahead", which is only
      // reported once `finished` is set, so whoever sees 0.9 may activate at once.
      shared->scene = LoadSceneFile(
          file, [&shared](float fraction) { shared->progress.store(0.85 * fraction); });
      if (readAhead) deferred.ReadAll();
      shared->finished.store(true, std::memory_order_release);
      shared->progress.store(0.9);
    } catch (...) {
      shared->error = std::current_exception();
      shared->finished.store(true, std::memory_order_release);
    }
  };
  // Without background loads (or threads) the parse runs here, inside the call.
  if (background) {
    worker_ = std::thread(std::move(parse));
  } else {
    parse();
  }
}

AsyncLoad::~AsyncLoad() {
  // Destroying a std::thread that is still joinable terminates the program.
  if (worker_.joinable()) worker_.join();
}

// --- SceneManager -----------------------------------------------------------------------------

void SceneManager::SetBuildOrder(std::vector<BuildEntry> order) {
  state().order = std::move(order);
}

const std::vector<SceneManager::BuildEntry>& SceneManager::BuildOrder() { return state().order; }

int SceneManager::IndexOf(std::string_view name) {
  const auto& order = state().order;
  for (std::size_t i = 0; i < order.size(); ++i) {
    if (order[i].name == name) return static_cast<int>(i);
  }
  return -1;
}

void SceneManager::SetBackgroundLoads(bool on) { state().backgroundLoads = on && kHasThreads; }

void SceneManager::Install(Engine& engine) {
  engine.hooks.sceneChange = [] { ApplyPending(); };
}

void SceneManager::LoadScene(std::string_view name) {
  const int index = IndexOf(name);
  if (index < 0) {
    Log::Error("LoadScene: there is no scene '" + std::string(name) + "' in the build order");
    return;
  }
  LoadScene(index);
}

void SceneManager::LoadScene(int buildIndex) {
  // There is a single slot, so requesting 0 and then 1 in one frame loads only 1.
  if (ValidIndex(buildIndex, "LoadScene")) state().requested = buildIndex;
}

std::shared_ptr<AsyncLoad> SceneManager::LoadSceneAsync(int buildIndex) {
  if (!ValidIndex(buildIndex, "LoadSceneAsync")) return nullptr;
  // The constructor is private, which rules out make_shared. Read-ahead follows the background
  // setting: a parse inside the call leaves deferred templates to their first use.
  auto load = std::shared_ptr<AsyncLoad>(
      new AsyncLoad(buildIndex, state().order[buildIndex].file, state().backgroundLoads, state().backgroundLoads));
  state().loads.push_back(load);
  return load;
}

std::shared_ptr<AsyncLoad> SceneManager::LoadSceneAsync(std::string_view name) {
  const int index = IndexOf(name);
  if (index < 0) {
    Log::Error("LoadSceneAsync: there is no scene '" + std::string(name) + "' in the build order");
    return nullptr;
  }
  return LoadSceneAsync(index);
}

SceneManager::Scene SceneManager::ActiveScene() { return state().active; }

void SceneManager::ApplyPending() {
  State& s = state();
  if (s.requested) {
    const int index = *s.requested;
    // Cleared before loading, so a file that fails is not tried again every frame.
    s.requested.reset();
    std::shared_ptr<const SceneDef> scene;
    try {
      scene = LoadSceneFile(s.order[index].file);
    } catch (...) {
      Rethrow(std::current_exception());
    }
    Activate(index, *scene);
    return;
  }
  for (auto it = s.loads.begin(); it != s.loads.end(); ++it) {
    AsyncLoad& load = **it;
    // Unfinished loads are passed over, not waited for, so a newer load that is ready can go
    // first.
    if (!load.shared_->finished.load(std::memory_order_acquire)) continue;
    if (load.shared_->error) {
      // Copied out because erasing may free the load that owns it.
      const std::exception_ptr error = load.shared_->error;
      s.loads.erase(it);
      Rethrow(error);
    }
    if (!load.allowSceneActivation) continue;
    // Keeps the load alive once the list drops it; the caller may have discarded its own pointer.
    const std::shared_ptr<AsyncLoad> keep = *it;
    s.loads.erase(it);
    // The worker stores 0.9 after setting finished. Joining first keeps that late store from
    // overwriting the 1.0 below.
    if (keep->worker_.joinable()) keep->worker_.join();
    Activate(keep->buildIndex_, *keep->shared_->scene);
    keep->shared_->progress.store(1.0);
    keep->done_ = true;
    return;
  }
}

void SceneManager::Activate(int buildIndex, const SceneDef& scene) {
  World* world = World::Current();
  if (!world) {
    Log::Error("cannot activate a scene: there is no current World");
    return;
  }
  State& s = state();
  world->Clear();
  // Set before BuildScene, so an Awake or OnEnable that asks for ActiveScene gets the new scene.
  s.active = {s.order[buildIndex].name, buildIndex};
  Trace::Emit("scene", {{"name", s.active.name}});
  BuildScene(scene, *world);
}

// Build order and the background setting survive a reset.
void SceneManager::Reset() {
  State& s = state();
  for (const auto& load : s.loads) {
    if (load->worker_.joinable()) load->worker_.join();
  }
  s.loads.clear();
  s.requested.reset();
  s.active = {};
}

}  // namespace df
