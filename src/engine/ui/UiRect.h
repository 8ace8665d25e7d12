#pragma once
// A laid-out UI rectangle in screen pixels: x right, y up, origin bottom-left (the space of
// Input::PointerPosition). (x, y) is the lower-left corner.

#include "engine/core/Math.h"

namespace df {

struct UiRect {
  float x = 0.0f;
  float y = 0.0f;
  float width = 0.0f;
  float height = 0.0f;

  [[nodiscard]] float xMax() const noexcept { return x + width; }
  [[nodiscard]] float yMax() const noexcept { return y + height; }
  [[nodiscard]] Vec2 center() const noexcept { return {x + width * 0.5f, y + height * 0.5f}; }
  // Inside or on the lower/left edge, outside on the upper/right edge, so two rectangles that
  // share an edge never both contain a point on it. An empty rectangle contains nothing.
  [[nodiscard]] bool Contains(Vec2 p) const noexcept {
    return p.x >= x && p.x < x + width && p.y >= y && p.y < y + height;
  }
  friend bool operator==(const UiRect&, const UiRect&) = default;
};

}  // namespace df
