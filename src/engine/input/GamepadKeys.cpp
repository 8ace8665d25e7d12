/*
 * Turns a pad's state into key presses and releases by comparing the keys it holds now with those
 * remembered from the last call.
 */
#include "engine/input/GamepadKeys.h"

namespace df {

// The stick and the d-pad are joined by "or", and a stick at exactly kDeadZone does not count.
std::array<bool, static_cast<int>(Key::kCount)> GamepadKeys::Held(const GamepadState& s) noexcept {
  std::array<bool, static_cast<int>(Key::kCount)> held{};
  auto set = [&](Key k, bool on) { held[static_cast<int>(k)] = held[static_cast<int>(k)] || on; };
  set(Key::Up, s.up || s.leftY > kDeadZone);
  set(Key::Down, s.down || s.leftY < -kDeadZone);
  set(Key::Left, s.left || s.leftX < -kDeadZone);
  set(Key::Right, s.right || s.leftX > kDeadZone);
  set(Key::Submit, s.a);
  set(Key::Back, s.b);
  set(Key::Pause, s.start);
  return held;
}

void GamepadKeys::Update(const GamepadState& state, std::vector<Change>& out) {
  const auto now = Held(state);
  for (int k = 0; k < static_cast<int>(Key::kCount); ++k) {
    if (now[k] != held_[k]) out.push_back({static_cast<Key>(k), now[k]});
  }
  // Without this, the same changes would be sent again on the next call.
  held_ = now;
}

void GamepadKeys::Release(std::vector<Change>& out) { Update(GamepadState{}, out); }

}  // namespace df
