#include "web/WebInput.h"

#include <emscripten/html5.h>

#include "engine/audio/Audio.h"
#include "engine/core/Application.h"
#include "engine/core/Input.h"
#include "web/WebCanvas.h"
#include "web/WebPage.h"

namespace df::web {
namespace {

constexpr const char* kCanvas = "#canvas";

struct Pointer {
  WebCanvas* canvas = nullptr;
  bool down = false;
  bool mouse = false;       // the pointer is the mouse's, not a finger
  long finger = -1;         // the touch that is the pointer
  Vec2 last{0, 0};          // screen pixels
};
Pointer gPointer;

// Pushes a pointer event at a page point in CSS pixels (the canvas fills the page from its
// top-left corner, so page and canvas points are the same); a point on a bar beside the game
// counts at the nearest edge of the game (a thumb that lands just off it still steers). True
// when the event counts.
bool Push(PointerEvent::Kind kind, double cssX, double cssY) {
  const Vec2 p = gPointer.canvas->ToScreen(cssX, cssY, nullptr);
  if (kind == PointerEvent::Kind::Down) {
    // No press while the game cannot be seen (a phone held sideways): it would land once the
    // game goes on.
    if (!Application::focused() || gPointer.down) return false;
    gPointer.down = true;
  } else if (!gPointer.down) {
    return false;
  } else if (kind == PointerEvent::Kind::Up) {
    gPointer.down = false;
  }
  gPointer.last = p;
  Input::Push({kind, p});
  return true;
}

EM_BOOL OnTouch(int type, const EmscriptenTouchEvent* e, void*) {
  for (int i = 0; i < e->numTouches; ++i) {
    const EmscriptenTouchPoint& t = e->touches[i];
    if (!t.isChanged) continue;
    const double x = static_cast<double>(t.clientX), y = static_cast<double>(t.clientY);
    if (type == EMSCRIPTEN_EVENT_TOUCHSTART) {
      Audio::OnUserGesture();  // inside the event, where the browser allows it
      if (Application::focused()) ResumeSound();  // the browser may have stopped it by itself
      if (!gPointer.down && Push(PointerEvent::Kind::Down, x, y)) {
        gPointer.finger = t.identifier;
        gPointer.mouse = false;
      }
    } else if (gPointer.down && !gPointer.mouse && t.identifier == gPointer.finger) {
      const bool lifted = type == EMSCRIPTEN_EVENT_TOUCHEND || type == EMSCRIPTEN_EVENT_TOUCHCANCEL;
      Push(lifted ? PointerEvent::Kind::Up : PointerEvent::Kind::Move, x, y);
      if (lifted) gPointer.finger = -1;
    }
  }
  return EM_TRUE;  // no scrolling, zooming, or mouse events made up from the touch
}

EM_BOOL OnMouse(int type, const EmscriptenMouseEvent* e, void*) {
  const double x = static_cast<double>(e->clientX), y = static_cast<double>(e->clientY);
  switch (type) {
    case EMSCRIPTEN_EVENT_MOUSEDOWN:
      if (e->button != 0 || gPointer.down) return EM_FALSE;
      Audio::OnUserGesture();
      if (Application::focused()) ResumeSound();
      if (Push(PointerEvent::Kind::Down, x, y)) gPointer.mouse = true;
      return EM_TRUE;
    case EMSCRIPTEN_EVENT_MOUSEMOVE:
      if (gPointer.down && gPointer.mouse) Push(PointerEvent::Kind::Move, x, y);
      return EM_FALSE;
    case EMSCRIPTEN_EVENT_MOUSEUP:
      if (e->button == 0 && gPointer.down && gPointer.mouse) Push(PointerEvent::Kind::Up, x, y);
      return EM_FALSE;
    default: return EM_FALSE;
  }
}

}  // namespace

void WebInput::Install(WebCanvas& canvas) {
  gPointer.canvas = &canvas;
  emscripten_set_touchstart_callback(kCanvas, nullptr, EM_TRUE, OnTouch);
  emscripten_set_touchmove_callback(kCanvas, nullptr, EM_TRUE, OnTouch);
  emscripten_set_touchend_callback(kCanvas, nullptr, EM_TRUE, OnTouch);
  emscripten_set_touchcancel_callback(kCanvas, nullptr, EM_TRUE, OnTouch);
  emscripten_set_mousedown_callback(kCanvas, nullptr, EM_TRUE, OnMouse);
  // Moves and the release are followed outside the canvas too, so a drag off it still ends.
  emscripten_set_mousemove_callback(EMSCRIPTEN_EVENT_TARGET_WINDOW, nullptr, EM_TRUE, OnMouse);
  emscripten_set_mouseup_callback(EMSCRIPTEN_EVENT_TARGET_WINDOW, nullptr, EM_TRUE, OnMouse);
}

bool WebInput::held() { return gPointer.down; }

void WebInput::Lift() {
  if (!gPointer.down) return;
  gPointer.down = false;
  gPointer.finger = -1;
  Input::Push({PointerEvent::Kind::Up, gPointer.last});
}

}  // namespace df::web
