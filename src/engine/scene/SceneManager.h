#pragma once
// The scene manager: which scene is active, and replacing it.
//
// Scenes are named in the build order, a list of (name, asset file); by default
//   0 "loading" scenes/loading.json     1 "game" scenes/game.json
// A scene change never happens in the middle of a frame: LoadScene asks for it and the change
// is made at the end of the frame, by ApplyPending, which the frame loop's sceneChange hook
// calls (Install wires it). A change empties the World (every old component gets OnDisable and
// OnDestroy; timed sequences end), builds the new scene (Awake and OnEnable of all its
// components, in execution order), and its Starts run at the next frame's Start phase. Static
// events keep their subscriber lists across a change. A `scene` {name} trace event marks the
// moment a scene becomes active.
//
// LoadSceneAsync parses the scene on a worker thread while the old scene keeps running, and
// reports progress from 0 up to 0.9. There it holds until allowSceneActivation is true; the
// change is then made at the next end of frame, and the load reports 1 and isDone().
//
// Bad scene files: ApplyPending logs the LoadError's line and throws the LoadError out of the
// frame (Engine::RunFrame), so the app can stop with exit code 2. The old scene is left as it
// was. An async load's error is thrown at the first end of frame after the worker found it.
//
// The state is the current EngineContext's. Main thread only, except the worker it starts.

#include <atomic>
#include <exception>
#include <memory>
#include <string>
#include <string_view>
#include <thread>
#include <vector>

#include "engine/core/EngineContext.h"

namespace df {

class Engine;
struct SceneDef;

// One background scene load, shared by the manager and whoever started it.
class AsyncLoad {
 public:
  ~AsyncLoad();  // waits for the worker (it has finished by the time anything lets go)
  AsyncLoad(const AsyncLoad&) = delete;
  AsyncLoad& operator=(const AsyncLoad&) = delete;

  // Below 0.9 while parsing, 0.9 once parsed and ready (and while held), 1 once the scene is
  // active.
  // A double, so that a check against 0.9 holds whether it is written 0.9 or 0.9f.
  [[nodiscard]] double progress() const noexcept { return shared_->progress.load(); }
  // True once the new scene is active.
  [[nodiscard]] bool isDone() const noexcept { return done_; }
  [[nodiscard]] int buildIndex() const noexcept { return buildIndex_; }

  // While false the load holds at 0.9 and the old scene stays. True by default.
  bool allowSceneActivation = true;

 private:
  friend class SceneManager;
  struct Shared {
    std::atomic<double> progress{0.0};
    std::atomic<bool> finished{false};  // the worker is done: `scene` or `error` is set
    std::shared_ptr<const SceneDef> scene;
    std::exception_ptr error;
  };
  AsyncLoad(int buildIndex, std::string file, bool background, bool readAhead);

  int buildIndex_;
  std::shared_ptr<Shared> shared_;
  std::thread worker_;
  bool done_ = false;
};

class SceneManager {
 public:
  using BuildEntry = SceneBuildEntry;  // {name "game", asset path "scenes/game.json"}
  using Scene = ActiveSceneInfo;       // {name, build index}; "" and -1 before the first scene

  static void SetBuildOrder(std::vector<BuildEntry> order);
  [[nodiscard]] static const std::vector<BuildEntry>& BuildOrder();
  // The build index of a scene name, or -1.
  [[nodiscard]] static int IndexOf(std::string_view name);

  // Makes the frame loop's scene change call ApplyPending.
  static void Install(Engine& engine);

  // With background loads off, LoadSceneAsync parses before it returns (the load reports 0.9
  // at once), so a run's frames never depend on how fast a worker thread was. Headless runs
  // switch it off: the same input must give the same run. On by default, where the platform
  // has threads.
  static void SetBackgroundLoads(bool on);

  // Replaces the active scene at the end of this frame (a later request in the same frame
  // wins). An unknown name or index is logged and ignored.
  static void LoadScene(std::string_view name);
  static void LoadScene(int buildIndex);
  // Starts parsing the scene on a worker; see the top of this file. nullptr (logged) for an
  // unknown index.
  static std::shared_ptr<AsyncLoad> LoadSceneAsync(int buildIndex);
  static std::shared_ptr<AsyncLoad> LoadSceneAsync(std::string_view name);

  [[nodiscard]] static Scene ActiveScene();

  // Makes a requested change now: a LoadScene request, else the first async load that is
  // parsed and allowed. At most one change per call. Throws LoadError for a bad scene file.
  static void ApplyPending();

  // Forgets the active scene, requests and loads (waiting for their workers). For tests and
  // shutdown; the World is not touched.
  static void Reset();

 private:
  static void Activate(int buildIndex, const SceneDef& scene);
};

}  // namespace df
