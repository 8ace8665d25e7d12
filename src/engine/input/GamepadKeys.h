#pragma once
// A gamepad played as the keyboard is: its state each frame becomes the game's keys, so the
// pad steers the keyboard's virtual finger (KeyboardPointer) and works the menus with no code
// of its own. One mapping for every platform (the desktop's game controllers, the browser's
// standard gamepads):
//   left stick or d-pad up      Up: holds the finger down, the dude runs
//   left stick or d-pad left    Left, right: Right (the finger moves sideways)
//   left stick or d-pad down    Down
//   A (the bottom face button)  Submit: the panel's main button
//   B (the right face button)   Back: closes the settings or the levels, resumes from pause
//   Start                       Pause
// A stick counts past kDeadZone of its travel.
//
// Units: stick axes -1..1, y up. Main thread; one per pad.

#include <array>
#include <vector>

#include "engine/core/Input.h"

namespace df {

struct GamepadState {
  float leftX = 0.0f, leftY = 0.0f;  // y up
  bool up = false, down = false, left = false, right = false;  // the d-pad
  bool a = false, b = false, start = false;
};

class GamepadKeys {
 public:
  static constexpr float kDeadZone = 0.5f;

  // The keys `state` holds down, by the mapping above.
  [[nodiscard]] static std::array<bool, static_cast<int>(Key::kCount)> Held(const GamepadState& state) noexcept;

  // The key changes since the last Update, in key order: each (key, down) once.
  struct Change {
    Key key;
    bool down;
  };
  void Update(const GamepadState& state, std::vector<Change>& out);
  // Lets go of every key the pad held (the pad was unplugged): the releases to send.
  void Release(std::vector<Change>& out);

 private:
  std::array<bool, static_cast<int>(Key::kCount)> held_{};
};

}  // namespace df
