#pragma once
// What input sources hand the engine: keys, pointer events and the sources that produce them
// over time. Input (Input.h) turns them into the pointer and keys the game reads each frame.

#include <vector>

#include "engine/core/Math.h"

namespace df {

// The keys the game reads. Submit is Space or Enter; Up, Left, Right, Down also stand for
// W, A, D, S. Back is a gamepad's B: it steps out like Escape but never quits. The platform
// maps its key codes onto these.
enum class Key { Escape, Pause, Submit, Up, Down, Left, Right, Back, kCount };

// One change of a key, as the platform reports it.
struct KeyEvent {
  Key key;
  bool down;
};

struct PointerEvent {
  enum class Kind { Down, Move, Up };
  Kind kind;
  Vec2 position;  // screen pixels, y up
};

// Something that produces pointer events over time (a script, a recording, a bot). Polled once
// per frame with the frame's game time, before the frame's events are applied.
class InputSource {
 public:
  virtual ~InputSource() = default;
  virtual void Poll(double time, std::vector<PointerEvent>& out) = 0;
};

}  // namespace df
