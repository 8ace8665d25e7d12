// The window's input: mouse and touch events become the game's one pointer, in the game's
// screen space (y up, letterbox bars cut off), and keys become quit and screenshot requests.
// The window is real, on SDL's offscreen video driver, with synthetic SDL events.
#include <gtest/gtest.h>

#include <SDL.h>

#include <cstdlib>

#include "engine/core/Input.h"
#include "desktop/Window.h"
#include "tests/EngineHost.h"

namespace df::desktop {
namespace {

class WindowTest : public ::testing::Test, protected df::test::ContextHost {
 protected:
  void SetUp() override {
    ::setenv("SDL_VIDEODRIVER", "offscreen", 1);
    std::string error;
    window = Window::Open(540, 960, error);
    ASSERT_TRUE(window) << error;
    ASSERT_EQ(Input::screenWidth(), 540);
    SDL_PumpEvents();
    SDL_FlushEvents(SDL_FIRSTEVENT, SDL_LASTEVENT);
  }
  void TearDown() override { window.reset(); }

  static void Mouse(Uint32 type, int x, int y, Uint32 which = 0) {
    SDL_Event e{};
    e.type = type;
    if (type == SDL_MOUSEMOTION) {
      e.motion.x = x;
      e.motion.y = y;
      e.motion.which = which;
    } else {
      e.button.x = x;
      e.button.y = y;
      e.button.button = SDL_BUTTON_LEFT;
      e.button.which = which;
    }
    SDL_PushEvent(&e);
  }
  static void Finger(Uint32 type, SDL_FingerID id, float x, float y) {
    SDL_Event e{};
    e.type = type;
    e.tfinger.fingerId = id;
    e.tfinger.x = x;  // 0..1 across the window
    e.tfinger.y = y;
    SDL_PushEvent(&e);
  }
  static void Key(SDL_Keycode key, bool down = true, Uint16 mod = KMOD_NONE) {
    SDL_Event e{};
    e.type = down ? SDL_KEYDOWN : SDL_KEYUP;
    e.key.keysym.sym = key;
    e.key.keysym.mod = mod;
    SDL_PushEvent(&e);
  }
  // Hands the window's events to Input, as one frame does.
  Window::Requests Frame() {
    const Window::Requests r = window->PollEvents();
    Input::Sample(0.0);
    return r;
  }

  std::unique_ptr<Window> window;
};

TEST_F(WindowTest, TheMouseIsThePointerWithYUp) {
  Mouse(SDL_MOUSEBUTTONDOWN, 100, 900);
  Frame();
  EXPECT_TRUE(Input::PointerDown());
  EXPECT_EQ(Input::PointerPosition(), Vec2(100, 60));
  Mouse(SDL_MOUSEMOTION, 300, 480);
  Frame();
  EXPECT_TRUE(Input::PointerHeld());
  EXPECT_EQ(Input::PointerPosition(), Vec2(300, 480));
  Mouse(SDL_MOUSEBUTTONUP, 300, 480);
  Frame();
  EXPECT_TRUE(Input::PointerUp());
  EXPECT_FALSE(Input::PointerHeld());
  // Touch events that SDL also reports as mouse events are not counted twice.
  Mouse(SDL_MOUSEBUTTONDOWN, 10, 10, SDL_TOUCH_MOUSEID);
  Frame();
  EXPECT_FALSE(Input::PointerDown());
}

TEST_F(WindowTest, OnlyTheFirstFingerCounts) {
  Finger(SDL_FINGERDOWN, 1, 0.5f, 0.5f);
  Finger(SDL_FINGERDOWN, 2, 0.1f, 0.1f);
  Frame();
  EXPECT_TRUE(Input::PointerDown());
  EXPECT_EQ(Input::PointerPosition(), Vec2(270, 480));
  Finger(SDL_FINGERMOTION, 2, 0.2f, 0.2f);
  Finger(SDL_FINGERUP, 2, 0.2f, 0.2f);
  Frame();
  EXPECT_TRUE(Input::PointerHeld()) << "the second finger's lift is not the pointer's";
  EXPECT_EQ(Input::PointerPosition(), Vec2(270, 480));
  Finger(SDL_FINGERMOTION, 1, 0.75f, 0.25f);
  Finger(SDL_FINGERUP, 1, 0.75f, 0.25f);
  Frame();
  EXPECT_TRUE(Input::PointerUp());
  EXPECT_EQ(Input::PointerPosition(), Vec2(405, 720));
  // With the first finger gone, the next one down is the pointer.
  Finger(SDL_FINGERDOWN, 2, 0.5f, 1.0f);
  Frame();
  EXPECT_TRUE(Input::PointerDown());
  EXPECT_EQ(Input::PointerPosition(), Vec2(270, 0));
}

// Switching away from the window mid-hold lifts the finger, so the next press is a press.
TEST_F(WindowTest, LosingFocusLiftsAHeldPointer) {
  for (const bool touch : {false, true}) {
    SCOPED_TRACE(touch ? "finger" : "mouse");
    if (touch) {
      Finger(SDL_FINGERDOWN, 7, 0.5f, 0.5f);
    } else {
      Mouse(SDL_MOUSEBUTTONDOWN, 270, 480);
    }
    Frame();
    ASSERT_TRUE(Input::PointerDown());
    SDL_Event e{};
    e.type = SDL_WINDOWEVENT;
    e.window.event = SDL_WINDOWEVENT_FOCUS_LOST;
    SDL_PushEvent(&e);
    Frame();
    EXPECT_TRUE(Input::PointerUp());
    EXPECT_EQ(Input::PointerPosition(), Vec2(270, 480));
    Mouse(SDL_MOUSEBUTTONDOWN, 100, 900);
    Frame();
    EXPECT_TRUE(Input::PointerDown()) << "the press after coming back counts";
    Mouse(SDL_MOUSEBUTTONUP, 100, 900);
    Frame();
  }
}

TEST_F(WindowTest, AWideWindowKeepsTheGameAreaAndIgnoresPressesOnTheBars) {
  SDL_SetWindowSize(SDL_GL_GetCurrentWindow(), 1000, 960);
  Frame();
  EXPECT_EQ(window->gameArea(), (gl::Viewport{230, 0, 540, 960}));
  EXPECT_EQ(Input::screenWidth(), 540);
  Mouse(SDL_MOUSEBUTTONDOWN, 50, 480);  // on the left bar
  Frame();
  EXPECT_FALSE(Input::PointerDown());
  Mouse(SDL_MOUSEBUTTONDOWN, 500, 480);
  Frame();
  EXPECT_TRUE(Input::PointerDown());
  EXPECT_EQ(Input::PointerPosition(), Vec2(270, 480));
  Mouse(SDL_MOUSEMOTION, 990, 0);  // dragged onto the right bar: held at the area's corner
  Frame();
  EXPECT_EQ(Input::PointerPosition(), Vec2(540, 960));

  // A pinned screen keeps its size; the pointer is scaled into it.
  window->PinScreenSize(Vec2(1080, 1920));
  EXPECT_EQ(Input::screenWidth(), 1080);
  Mouse(SDL_MOUSEMOTION, 500, 480);
  Frame();
  EXPECT_EQ(Input::PointerPosition(), Vec2(540, 960));
}

// F12 asks for a screenshot; the game's keys reach Input, and Esc no longer quits by itself
// (the game decides: it pauses a run, quits from the home panel).
TEST_F(WindowTest, KeysGoToTheGameAndF12AsksForAScreenshot) {
  Key(SDLK_F12);
  Window::Requests r = Frame();
  EXPECT_TRUE(r.screenshot);
  EXPECT_FALSE(r.quit);
  const struct {
    SDL_Keycode sym;
    df::Key key;
  } keys[] = {{SDLK_ESCAPE, df::Key::Escape}, {SDLK_p, df::Key::Pause},   {SDLK_SPACE, df::Key::Submit},
              {SDLK_RETURN, df::Key::Submit}, {SDLK_KP_ENTER, df::Key::Submit}, {SDLK_w, df::Key::Up},
              {SDLK_DOWN, df::Key::Down},     {SDLK_a, df::Key::Left},    {SDLK_RIGHT, df::Key::Right}};
  for (const auto& k : keys) {
    Key(k.sym);
    r = Frame();
    EXPECT_TRUE(Input::KeyDown(k.key)) << SDL_GetKeyName(k.sym);
    EXPECT_FALSE(r.quit) << SDL_GetKeyName(k.sym);
    Key(k.sym, false);
    Frame();
    EXPECT_FALSE(Input::KeyHeld(k.key)) << SDL_GetKeyName(k.sym);
  }
  Key(SDLK_RETURN, true, KMOD_LALT);
  Frame();
  EXPECT_FALSE(Input::KeyDown(df::Key::Submit)) << "Alt+Enter is the fullscreen key, not Enter";
}

// Holding Up presses a virtual finger that Left and Right move; letting go lifts it.
TEST_F(WindowTest, UpAndTheArrowsPlayAsAFinger) {
  Key(SDLK_UP);
  Frame();
  EXPECT_TRUE(Input::PointerDown());
  const float x = Input::PointerPosition().x;
  Key(SDLK_RIGHT);
  SDL_Delay(50);
  Frame();
  SDL_Delay(50);
  Frame();
  EXPECT_TRUE(Input::PointerHeld());
  EXPECT_GT(Input::PointerPosition().x, x);
  Key(SDLK_RIGHT, false);
  Key(SDLK_UP, false);
  Frame();
  EXPECT_TRUE(Input::PointerUp());
}

}  // namespace
}  // namespace df::desktop

namespace df::desktop {
namespace {

// A game controller made by SDL itself (its virtual joystick), plugged in while the window is
// open: its stick and buttons become the game's keys, and unplugging it lets go of them.
TEST_F(WindowTest, AGamepadPluggedInWhileRunningPlaysThroughTheGameKeys) {
  // The offscreen window never has the keyboard's focus, and SDL holds back a stick's motion
  // from a window without it.
  SDL_SetHint(SDL_HINT_JOYSTICK_ALLOW_BACKGROUND_EVENTS, "1");
  const int device = SDL_JoystickAttachVirtual(SDL_JOYSTICK_TYPE_GAMECONTROLLER, SDL_CONTROLLER_AXIS_MAX,
                                               SDL_CONTROLLER_BUTTON_MAX, 0);
  ASSERT_GE(device, 0) << SDL_GetError();
  SDL_Joystick* stick = SDL_JoystickOpen(device);
  ASSERT_NE(stick, nullptr) << SDL_GetError();
  Frame();  // the window sees the controller arrive and opens it

  auto press = [&](SDL_GameControllerButton b, bool down) {
    SDL_JoystickSetVirtualButton(stick, b, down ? 1 : 0);
    Frame();
  };
  press(SDL_CONTROLLER_BUTTON_A, true);
  EXPECT_TRUE(Input::KeyDown(df::Key::Submit)) << "A is the panel's main button";
  press(SDL_CONTROLLER_BUTTON_A, false);
  press(SDL_CONTROLLER_BUTTON_START, true);
  EXPECT_TRUE(Input::KeyDown(df::Key::Pause));
  press(SDL_CONTROLLER_BUTTON_START, false);
  press(SDL_CONTROLLER_BUTTON_B, true);
  EXPECT_TRUE(Input::KeyDown(df::Key::Back)) << "B goes back";
  press(SDL_CONTROLLER_BUTTON_B, false);

  // The stick pushed up holds the virtual finger down; pushed right it steers it right.
  SDL_JoystickSetVirtualAxis(stick, SDL_CONTROLLER_AXIS_LEFTY, -32767);
  Frame();
  EXPECT_TRUE(Input::PointerDown()) << "the finger goes down: the dude runs";
  const Vec2 pressed = Input::PointerPosition();
  SDL_JoystickSetVirtualAxis(stick, SDL_CONTROLLER_AXIS_LEFTX, 32767);
  for (int i = 0; i < 10; ++i) {
    SDL_Delay(5);
    Frame();
  }
  EXPECT_TRUE(Input::PointerHeld());
  EXPECT_GT(Input::PointerPosition().x, pressed.x) << "steered right";
  SDL_JoystickSetVirtualAxis(stick, SDL_CONTROLLER_AXIS_LEFTX, 8000);  // inside the dead zone
  press(SDL_CONTROLLER_BUTTON_DPAD_LEFT, true);
  Frame();
  EXPECT_TRUE(Input::KeyHeld(df::Key::Left)) << "the d-pad steers too";

  // Unplugged with the stick still pushed: the finger lifts.
  SDL_JoystickClose(stick);
  ASSERT_EQ(SDL_JoystickDetachVirtual(device), 0) << SDL_GetError();
  Frame();
  Frame();
  EXPECT_FALSE(Input::PointerHeld());
  EXPECT_FALSE(Input::KeyHeld(df::Key::Left));
}

}  // namespace
}  // namespace df::desktop
