// A level of the real game scene played with a gamepad on the desktop window: SDL's virtual
// game controller presses A on the home panel and holds the stick up through the run, to the
// verdict at the finish.
#include <gtest/gtest.h>

#include <SDL.h>

#include <cstdlib>

#include "desktop/Window.h"
#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "game/dude/Player.h"
#include "game/flow/GameManager.h"
#include "game/flow/PanelManager.h"
#include "tests/app/GameSceneFixture.h"

namespace df::game {
namespace {

bool Active(const Ref<GameObject>& go) { return go && go->activeInHierarchy(); }

// The game set up in this process; the test opens the window before it loads the game scene.
class GamepadRun : public app::test::GameSceneFixture {
 protected:
  GamepadRun() : GameSceneFixture({.seed = 2}) {}
};

TEST_F(GamepadRun, AVirtualControllerPlaysALevelToItsVerdict) {
  ::setenv("SDL_VIDEODRIVER", "offscreen", 1);
  // The offscreen window never has the keyboard's focus, and SDL holds back a stick's motion
  // from a window without it.
  SDL_SetHint(SDL_HINT_JOYSTICK_ALLOW_BACKGROUND_EVENTS, "1");
  std::string error;
  std::unique_ptr<desktop::Window> window = desktop::Window::Open(540, 960, error);
  ASSERT_TRUE(window) << error;
  LoadGame();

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
}

}  // namespace
}  // namespace df::game
