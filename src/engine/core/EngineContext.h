#pragma once
// One run's engine state: the clock, the pointer and keys, what the application was asked,
// the random generator, the trace, the notices, the asset folder, the scene manager, the store
// the game's Prefs go to, the haptics counters, and the World, Engine and PhysicsWorld the
// static helpers act on. The game never sees this class: it calls the static facades (Time,
// Input, Application, Random, Trace, Notices, Assets, SceneManager, Prefs, Haptics,
// World::Current, ...), and each reads its part of the current context. The parts below are
// the facades' own; nothing else writes them.
//
// The app's Session owns the context of a run and makes it current while it is open; a test
// host (tests/EngineHost.h) makes a fresh one per test. With none installed the facades use a
// default context, made on first use and kept until the process ends, so a tool or a test
// that sets nothing up still reads defaults.
//
// What stays process-wide, on purpose, outside any context:
//  - tables filled once from the code itself: the component registry, the object type table,
//    execution orders, state behaviours, the built-in meshes, textures and fonts;
//  - caches of parsed files, keyed by the resolved path of the file, so they hold whatever
//    context reads them (scene, template, clip and controller files, textures, fonts);
//  - counts that only grow and name a state across every World (World::shapeCount,
//    Transform writes, the number behind Time::resetCount): a fresh context must not repeat
//    an old value;
//  - the lists some classes keep of their live components, of every World (cameras, canvases,
//    follow cameras, sight targets): an entry comes and goes with its component, so a list
//    never holds one of another run that is gone;
//  - the static events (Event<>) and the game's own statics, whose subscribers outlive scene
//    loads by design and remove themselves;
//  - the log (its counts, stderr level and error sink), the data folder, audio, the text size
//    and language, and the analytics client's handlers: they speak for the process and its one
//    player (its stderr, its crash file, its sound device), not for one run.
//
// Threads: the current context is set on the main thread while no other thread of the engine
// runs (the store's writer and scene parses are started and joined within one context). A
// background scene parse reads the asset folder of the context that started it.

#include <array>
#include <atomic>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <deque>
#include <filesystem>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <unordered_map>
#include <vector>

#include "engine/core/InputEvents.h"
#include "engine/core/Math.h"
#include "engine/core/Platform.h"

namespace df {

class AsyncLoad;
class Engine;
class PhysicsWorld;
class Store;
class World;
enum class HapticKind : std::int32_t;

// A scene of the build order (SceneManager::BuildEntry).
struct SceneBuildEntry {
  std::string name;  // "game"
  std::string file;  // asset path, "scenes/game.json"
};
// The active scene (SceneManager::Scene).
struct ActiveSceneInfo {
  std::string name;     // empty before the first scene
  int buildIndex = -1;  // -1 before the first scene
};

class EngineContext {
 public:
  EngineContext();
  ~EngineContext();
  EngineContext(const EngineContext&) = delete;
  EngineContext& operator=(const EngineContext&) = delete;

  // For a new run on the same platform: takes over what the platform set up in `before` ahead
  // of the run (the open trace, the input so far with the screen size and insets, headless,
  // focus and a pending quit, the haptics motor and settings, notices not yet shown). `before`
  // is left with a closed trace and fresh input. Everything else starts fresh.
  void AdoptPlatformState(EngineContext& before);

  // The context the facades read: the one made current last, or the default one.
  [[nodiscard]] static EngineContext& Current() noexcept {
    EngineContext* c = current_;
    return c ? *c : Default();
  }
  // Makes `context` current (nullptr: the default one); returns the one current before
  // (nullptr for the default), for whoever gives it back when done.
  static EngineContext* MakeCurrent(EngineContext* context) noexcept;
  [[nodiscard]] bool isCurrent() const noexcept { return &Current() == this; }
  // Clears the World, Engine or PhysicsWorld at `object` from every context that has it as
  // its current one (each calls this as it is destroyed, whichever context is current then).
  static void Forget(const void* object) noexcept;

  struct TimeState {
    float deltaTime = 0.0f;
    double time = 0.0;
    double fixedTime = 0.0;
    std::int64_t frameCount = 0;
    bool inFixedStep = false;
    bool paused = false;
    float unscaledDeltaTime = 0.0f;
    int targetFrameRate = -1;
    unsigned epoch = 0;  // Time::resetCount(): this context's number, unique in the process
  };
  struct InputState {
    static constexpr std::size_t kKeys = static_cast<std::size_t>(Key::kCount);
    std::array<bool, kKeys> keyDown{}, keyHeld{};
    std::vector<KeyEvent> keyQueue;
    bool down = false, held = false, up = false, multiTouch = true;
    Vec2 position{0, 0};
    int width = 540, height = 960;
    Vec4 safeInsets{0, 0, 0, 0};
    std::vector<PointerEvent> queue;
    InputSource* source = nullptr;
  };
  struct ApplicationState {
    std::atomic<bool> quitRequested{false};  // lock-free on every target we build
    bool headless = true;
    bool focused = true;
    long long focusLosses = 0;
  };
  struct RandomState {
    std::uint64_t s[4];  // xoshiro256**, seeded with 0 until Random::Seed
  };
  struct TraceState {
    std::mutex mutex;
    std::FILE* file = nullptr;
    bool owned = false;  // the file is ours to close (stdout is not)
  };
  struct AssetsState {
    std::mutex mutex;
    std::filesystem::path root = "assets";
    std::filesystem::path resolvedRoot;  // empty until first needed after SetRoot
    std::unordered_map<std::string, std::filesystem::path> accepted;
    // Folders inside the root ("templates/level"), with links resolved: the assets of one
    // folder share the work of resolving it. Only folders that exist are kept.
    std::unordered_map<std::string, std::filesystem::path> folders;
  };
  struct ScenesState {
    std::vector<SceneBuildEntry> order = {{"loading", "scenes/loading.json"},
                                          {"game", "scenes/game.json"}};
    ActiveSceneInfo active;
    std::optional<int> requested;
    std::vector<std::shared_ptr<AsyncLoad>> loads;  // oldest first, until active or failed
    bool backgroundLoads = kHasThreads;
  };
  struct PrefsState {
    Store* installed = nullptr;
    std::shared_ptr<Store> fallback;  // in memory, made on first use without an installed one
  };
  struct HapticsState {
    std::int64_t count = 0;
    HapticKind lastKind{9};  // HapticKind::None
    double lastTime = -1.0;
    bool enabled = true;
    bool softCue = false;
    void (*motor)(HapticKind) = nullptr;
  };

  TimeState time;
  InputState input;
  ApplicationState application;
  RandomState random;
  TraceState trace;
  std::deque<std::string> notices;  // oldest first; a handful at most
  AssetsState assets;
  ScenesState scenes;
  PrefsState prefs;
  HapticsState haptics;
  World* world = nullptr;          // World::Current()
  Engine* engine = nullptr;        // Engine::Current()
  PhysicsWorld* physics = nullptr;  // PhysicsWorld::Current()

 private:
  static EngineContext& Default() noexcept;
  static EngineContext* current_;
};

}  // namespace df
