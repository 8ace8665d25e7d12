#include "engine/core/Input.h"

namespace df {

void Input::SetScreenSize(int width, int height) noexcept {
  width_ = width > 0 ? width : 1;
  height_ = height > 0 ? height : 1;
}

void Input::Push(const PointerEvent& e) { queue_.push_back(e); }

void Input::PushKey(Key key, bool down) {
  if (key == Key::kCount) return;
  keyQueue_.push_back({key, down});
}

void Input::Sample(double time) {
  // The source first: a script may push keys of this frame, and a recorder sees the keys the
  // platform pushed since the last frame before they are applied.
  if (source_) source_->Poll(time, queue_);
  keyDown_.fill(false);
  for (const KeyEvent& e : keyQueue_) {
    const std::size_t i = Index(e.key);
    if (e.down && !keyHeld_[i]) keyDown_[i] = true;
    keyHeld_[i] = e.down;
  }
  keyQueue_.clear();
  down_ = false;
  up_ = false;
  for (const PointerEvent& e : queue_) {
    position_ = e.position;
    switch (e.kind) {
      case PointerEvent::Kind::Down:
        if (!held_) down_ = true;
        held_ = true;
        break;
      case PointerEvent::Kind::Up:
        if (held_) up_ = true;
        held_ = false;
        break;
      case PointerEvent::Kind::Move:
        break;
    }
  }
  queue_.clear();
}

void Input::Reset() {
  down_ = held_ = up_ = false;
  multiTouch_ = true;
  position_ = {0, 0};
  width_ = 540;
  height_ = 960;
  safeInsets_ = {0, 0, 0, 0};
  queue_.clear();
  keyDown_.fill(false);
  keyHeld_.fill(false);
  keyQueue_.clear();
  source_ = nullptr;
}

}  // namespace df
