/*
 * Turns one snapshot per frame of the browser's pads into key changes and pointer moves for Input.
 * Each slot has its own GamepadKeys, while the changes of all slots feed one shared
 * KeyboardPointer; both persist between frames.
 */
#include "web/WebGamepad.h"

#include <emscripten/html5.h>

#include <array>
#include <string_view>
#include <vector>

#include "engine/core/Input.h"
#include "engine/input/GamepadKeys.h"
#include "engine/input/KeyboardPointer.h"

namespace df::web {
namespace {

constexpr int kMostPads = 4;

// Buttons and axes of the standard mapping.
constexpr int kA = 0, kB = 1, kStart = 9, kUp = 12, kDown = 13, kLeft = 14, kRight = 15;

struct Pads {
  std::array<GamepadKeys, kMostPads> keys;
  KeyboardPointer finger;
};
Pads gPads;

// A disconnected pad, or one without the standard mapping, reads as neutral, because the button
// indices above hold only for that mapping.
GamepadState Read(const EmscriptenGamepadEvent& g) {
  GamepadState s;
  if (!g.connected || std::string_view(g.mapping) != "standard") return s;
  // A button past the pad's reported count reads as not pressed.
  auto button = [&](int b) { return b < g.numButtons && g.digitalButton[b]; };
  s.leftX = g.numAxes > 0 ? static_cast<float>(g.axis[0]) : 0.0f;
  s.leftY = g.numAxes > 1 ? -static_cast<float>(g.axis[1]) : 0.0f;  // the API's y is down
  s.up = button(kUp);
  s.down = button(kDown);
  s.left = button(kLeft);
  s.right = button(kRight);
  s.a = button(kA);
  s.b = button(kB);
  s.start = button(kStart);
  return s;
}

}  // namespace

void WebGamepad::Poll(float seconds, bool pointerHeld) {
  // No Gamepad API (or none allowed on this page): no pads.
  if (emscripten_sample_gamepad_data() != EMSCRIPTEN_RESULT_SUCCESS) return;
  const int count = emscripten_get_num_gamepads();
  std::vector<GamepadKeys::Change> changes;
  for (int i = 0; i < kMostPads; ++i) {
    EmscriptenGamepadEvent g{};
    const bool there = i < count && emscripten_get_gamepad_status(i, &g) == EMSCRIPTEN_RESULT_SUCCESS;
    // Empty slots are updated too, with a neutral state, so a pad that vanished releases its keys.
    gPads.keys[static_cast<std::size_t>(i)].Update(there ? Read(g) : GamepadState{}, changes);
  }
  for (const GamepadKeys::Change& c : changes) {
    Input::PushKey(c.key, c.down);
    gPads.finger.SetKey(c.key, c.down);
  }
  std::vector<PointerEvent> moves;
  const Vec2 screen(static_cast<float>(Input::screenWidth()), static_cast<float>(Input::screenHeight()));
  // Ticked after the loop above, so the finger already knows this frame's presses and releases.
  gPads.finger.Tick(seconds, screen, pointerHeld, moves);
  for (const PointerEvent& e : moves) Input::Push(e);
}

}  // namespace df::web
