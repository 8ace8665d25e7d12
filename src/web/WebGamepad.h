#pragma once
// The browser's gamepads (the Gamepad API, pads with the standard mapping), played through
// the game keys by the mapping every platform shares (GamepadKeys): stick or d-pad up holds a
// virtual finger down and left/right move it (KeyboardPointer), A is the panel's main button,
// B goes back, Start pauses. Pads are read once a frame; a pad unplugged lets go of its keys.
//
// Lifetime: one set of pads for the page; main thread.

namespace df::web {

class WebGamepad {
 public:
  // Reads the pads and pushes their key changes and the virtual finger's moves for a frame of
  // `seconds`. `pointerHeld`: a touch or the mouse holds the pointer, which the pads then
  // leave alone.
  static void Poll(float seconds, bool pointerHeld);
};

}  // namespace df::web
