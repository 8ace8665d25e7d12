/*
 * Turns held keys into pointer events: SetKey only stores key state, and Tick reads it and appends
 * at most one event, so a press or release frame carries no movement.
 */
#include "engine/input/KeyboardPointer.h"

#include <algorithm>

namespace df {

void KeyboardPointer::SetKey(Key key, bool down) noexcept {
  if (key == Key::Up) up_ = down;
  if (key == Key::Left) left_ = down;
  if (key == Key::Right) right_ = down;
}

void KeyboardPointer::Tick(float seconds, Vec2 size, bool blocked, std::vector<PointerEvent>& out) {
  if (!down_) {
    if (!up_ || blocked) return;
    down_ = true;
    position_ = {size.x * kPressAt.x, size.y * kPressAt.y};
    out.push_back({PointerEvent::Kind::Down, position_});
    return;
  }
  if (!up_) {
    down_ = false;
    out.push_back({PointerEvent::Kind::Up, position_});
    return;
  }
  const float direction = (right_ ? 1.0f : 0.0f) - (left_ ? 1.0f : 0.0f);
  if (direction == 0.0f) return;
  // On a screen 540 wide, Right held for 0.1 s moves x from 270 to 334.8; at an edge the clamp
  // holds x and no event follows.
  const float x = std::clamp(position_.x + direction * kWidthsPerSecond * size.x * seconds, 0.0f, size.x - 1.0f);
  if (x == position_.x) return;
  position_.x = x;
  out.push_back({PointerEvent::Kind::Move, position_});
}

}  // namespace df
