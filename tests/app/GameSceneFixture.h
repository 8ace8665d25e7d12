#pragma once
// The game's scenes set up in the test's own process the way the app sets them up, for tests
// that drive frames one by one: every class the app registers, the built-in assets, a fixed
// seed, and a fresh engine (EngineHost: its own clocks, pointer on a 540 x 960 screen, empty
// in-memory store, and a World with its Engine and PhysicsWorld under the scene manager), which
// loads in step with the frames. Unless the options say otherwise nothing is loaded yet and the
// test loads what it plays. The engine goes with the set-up.

#include <gtest/gtest.h>

#include <cstdint>
#include <functional>

#include "app/Session.h"
#include "engine/audio/Audio.h"
#include "engine/core/Input.h"
#include "engine/core/Log.h"
#include "engine/core/Random.h"
#include "engine/scene/Assets.h"
#include "engine/scene/SceneManager.h"
#include "engine/ui/Localization.h"
#include "engine/ui/Text.h"
#include "tests/EngineHost.h"

namespace df::app::test {

// What a test's set-up differs in; the defaults are the plain set-up above.
struct GameSceneOptions {
  std::uint64_t seed = 1;
  int screenWidth = 540, screenHeight = 960;
  bool resetAudio = false;        // the mixer's volumes and sounds afresh, before
  bool resetText = false;         // language and text size back to the defaults after
  // Runs on the empty store before anything loads (keys the scene reads at its load, a trace
  // to open).
  std::function<void()> beforeLoad = {};
  bool loadGame = false;  // the game scene loaded and in place when the set-up is done
};

// The set-up on its own, for a test that builds more than one run of the game.
class GameSceneSetup : public df::test::EngineHost {
 public:
  explicit GameSceneSetup(const GameSceneOptions& options = {}) : options_(options) {
    static const bool registered = [] {
      RegisterComponents();
      return true;
    }();
    (void)registered;
    Log::SetStderrLevel(LogLevel::Silent);
    Assets::SetRoot(DF_ASSETS_DIR);
    Random::Seed(options.seed);
    Input::SetScreenSize(options.screenWidth, options.screenHeight);
    if (options.resetAudio) Audio::Reset();
    if (options.beforeLoad) options.beforeLoad();
    SceneManager::SetBackgroundLoads(false);
    if (options.loadGame) LoadGame();
  }
  ~GameSceneSetup() {
    Input::SetSource(nullptr);
    world.Clear();
    if (options_.resetText) {
      Localization::Reset();
      Text::SetScale(1.0f);
    }
  }
  GameSceneSetup(const GameSceneSetup&) = delete;
  GameSceneSetup& operator=(const GameSceneSetup&) = delete;

  // Loads the game scene and puts it in place at once, as its first frame would.
  static void LoadGame() {
    SceneManager::LoadScene("game");
    SceneManager::ApplyPending();
  }

 private:
  GameSceneOptions options_;
};

class GameSceneFixture : public ::testing::Test, protected GameSceneSetup {
 protected:
  explicit GameSceneFixture(const GameSceneOptions& options = {}) : GameSceneSetup(options) {}
};

}  // namespace df::app::test
