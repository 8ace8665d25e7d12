// A level of the real game scene played with a gamepad on the desktop window: SDL's virtual
// game controller presses A on the home panel and holds the stick up through the run, to the
// verdict at the finish.
#include <gtest/gtest.h>

#include <SDL.h>

#include <cstdlib>

#include "app/Session.h"
#include "desktop/Window.h"
#include "engine/core/Application.h"
#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/core/Input.h"
#include "engine/core/Log.h"
#include "engine/core/Random.h"
#include "engine/core/Time.h"
#include "engine/core/World.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/scene/Assets.h"
#include "engine/scene/SceneManager.h"
#include "engine/store/Prefs.h"
#include "engine/core/Transform.h"
#include "game/dude/Player.h"
#include "game/flow/GameManager.h"
#include "game/flow/PanelManager.h"

namespace df::game {
namespace {

bool Active(const Ref<GameObject>& go) { return go && go->activeInHierarchy(); }

TEST(GamepadRun, AVirtualControllerPlaysALevelToItsVerdict) {
  ::setenv("SDL_VIDEODRIVER", "offscreen", 1);
  // The offscreen window never has the keyboard's focus, and SDL holds back a stick's motion
  // from a window without it.
  SDL_SetHint(SDL_HINT_JOYSTICK_ALLOW_BACKGROUND_EVENTS, "1");
  static const bool registered = [] {
    app::RegisterComponents();
    return true;
  }();
  (void)registered;
  Log::SetStderrLevel(LogLevel::Silent);
  Assets::SetRoot(DF_ASSETS_DIR);
  Random::Seed(2);
  Time::Reset();
  Input::Reset();
  Application::Reset();
  Prefs::Use(nullptr);
  Prefs::DeleteAll();
  std::string error;
  std::unique_ptr<desktop::Window> window = desktop::Window::Open(540, 960, error);
  ASSERT_TRUE(window) << error;

  World world;
  Engine engine(world);
  PhysicsWorld physics;
  physics.Attach(engine);
  SceneManager::Install(engine);
  SceneManager::SetBackgroundLoads(false);
  SceneManager::LoadScene("game");
  SceneManager::ApplyPending();

  const int device = SDL_JoystickAttachVirtual(SDL_JOYSTICK_TYPE_GAMECONTROLLER, SDL_CONTROLLER_AXIS_MAX,
                                               SDL_CONTROLLER_BUTTON_MAX, 0);
  ASSERT_GE(device, 0) << SDL_GetError();
  SDL_Joystick* pad = SDL_JoystickOpen(device);
  ASSERT_NE(pad, nullptr) << SDL_GetError();
  auto frame = [&] {
    window->PollEvents();
    engine.RunFrame(1.0f / 60);
  };
  auto frames = [&](int n) {
    for (int i = 0; i < n; ++i) frame();
  };
  GameManager* gm = GameManager::Instance();
  ASSERT_NE(gm, nullptr);
  PanelManager* panels = gm->panelManager.Get();

  frames(60);  // the home panel reveals its play button
  SDL_JoystickSetVirtualButton(pad, SDL_CONTROLLER_BUTTON_A, 1);
  frames(3);
  SDL_JoystickSetVirtualButton(pad, SDL_CONTROLLER_BUTTON_A, 0);
  frames(70);
  ASSERT_TRUE(Active(panels->hudPanel)) << "A pressed the play button";

  // The run starts on a press once the machine has opened: push the stick, let go, again.
  for (int tries = 0; tries < 20 && !gm->CheckState(GameState::Play); ++tries) {
    SDL_JoystickSetVirtualAxis(pad, SDL_CONTROLLER_AXIS_LEFTY, -32767);
    frames(30);
    if (gm->CheckState(GameState::Play)) break;
    SDL_JoystickSetVirtualAxis(pad, SDL_CONTROLLER_AXIS_LEFTY, 0);
    frames(10);
  }
  ASSERT_TRUE(gm->CheckState(GameState::Play)) << "the stick pushed up ran the dude";
  ASSERT_TRUE(gm->player);
  const float start = gm->player->transform().position().z;
  int ran = 0;
  while (ran++ < 60 * 120 && !Active(panels->levelCompletePanel) && !Active(panels->gameOverPanel)) frame();
  EXPECT_TRUE(Active(panels->levelCompletePanel) || Active(panels->gameOverPanel)) << "the level came to its end";
  EXPECT_TRUE(gm->win || gm->lose || gm->CheckState(GameState::GameOver));
  ASSERT_TRUE(gm->player);
  EXPECT_GT(gm->player->transform().position().z, start + 20.0f) << "the dude ran on";

  SDL_JoystickClose(pad);
  SDL_JoystickDetachVirtual(device);
  world.Clear();
  SceneManager::Reset();
  window.reset();
  Input::Reset();
  Input::SetScreenSize(540, 960);
  Application::Reset();
  Prefs::DeleteAll();
}

}  // namespace
}  // namespace df::game
