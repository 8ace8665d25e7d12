#pragma once
// The game's scenes set up in the test's own process the way the app sets them up, for tests
// that drive frames one by one: every class the app registers, the built-in assets, seed 1,
// fresh clocks and pointer on a 540 x 960 screen, an empty in-memory store, and a World with
// its Engine and PhysicsWorld under the scene manager, which loads in step with the frames.
// Nothing is loaded yet; the test loads what it plays. Everything is cleared again after it.

#include <gtest/gtest.h>

#include "app/Session.h"
#include "engine/core/Engine.h"
#include "engine/core/Input.h"
#include "engine/core/Log.h"
#include "engine/core/Random.h"
#include "engine/core/Time.h"
#include "engine/core/World.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/scene/Assets.h"
#include "engine/scene/SceneManager.h"
#include "engine/store/Prefs.h"

namespace df::app::test {

class GameSceneFixture : public ::testing::Test {
 protected:
  GameSceneFixture() {
    static const bool registered = [] {
      RegisterComponents();
      return true;
    }();
    (void)registered;
    Log::SetStderrLevel(LogLevel::Silent);
    Assets::SetRoot(DF_ASSETS_DIR);
    Random::Seed(1);
    Time::Reset();
    Input::Reset();
    Input::SetScreenSize(540, 960);
    Prefs::Use(nullptr);
    Prefs::DeleteAll();
    physics.Attach(engine);
    SceneManager::Install(engine);
    SceneManager::SetBackgroundLoads(false);
  }
  ~GameSceneFixture() override {
    Input::SetSource(nullptr);
    world.Clear();
    SceneManager::Reset();
    Input::Reset();
    Prefs::DeleteAll();
  }

  World world;
  Engine engine{world};
  PhysicsWorld physics;
};

}  // namespace df::app::test
