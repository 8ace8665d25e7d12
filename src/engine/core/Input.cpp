#include "engine/core/Input.h"

namespace df {

void Input::SetScreenSize(int width, int height) noexcept {
  EngineContext::InputState& s = state();
  s.width = width > 0 ? width : 1;
  s.height = height > 0 ? height : 1;
}

void Input::Push(const PointerEvent& e) { state().queue.push_back(e); }

void Input::PushKey(Key key, bool down) {
  if (key == Key::kCount) return;
  state().keyQueue.push_back({key, down});
}

void Input::Sample(double time) {
  EngineContext::InputState& s = state();
  // The source first: a script may push keys of this frame, and a recorder sees the keys the
  // platform pushed since the last frame before they are applied.
  if (s.source) s.source->Poll(time, s.queue);
  s.keyDown.fill(false);
  for (const KeyEvent& e : s.keyQueue) {
    const std::size_t i = Index(e.key);
    if (e.down && !s.keyHeld[i]) s.keyDown[i] = true;
    s.keyHeld[i] = e.down;
  }
  s.keyQueue.clear();
  s.down = false;
  s.up = false;
  for (const PointerEvent& e : s.queue) {
    s.position = e.position;
    switch (e.kind) {
      case PointerEvent::Kind::Down:
        if (!s.held) s.down = true;
        s.held = true;
        break;
      case PointerEvent::Kind::Up:
        if (s.held) s.up = true;
        s.held = false;
        break;
      case PointerEvent::Kind::Move:
        break;
    }
  }
  s.queue.clear();
}

}  // namespace df
