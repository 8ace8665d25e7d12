/*
 * Fits fixed-aspect rectangles into a surface with integer arithmetic; GameArea and FitWindow both
 * fall back on Letterbox for the 9:16 case, and WindowToScreen maps points through whichever
 * rectangle its caller passes.
 */
#include "gl/Letterbox.h"

#include <algorithm>

namespace df::gl {

Viewport Letterbox(int outerWidth, int outerHeight) {
  outerWidth = std::max(outerWidth, 1);
  outerHeight = std::max(outerHeight, 1);
  // Integer maths: the taller choice when the window is narrower than 9:16, the wider otherwise.
  int width = outerWidth;
  // Full width is tried first, in 64 bits so the product cannot overflow. For 1920 × 1080 the
  // height comes to 3413, too tall, so the width becomes 607 and x 656.
  int height = static_cast<int>(static_cast<long long>(outerWidth) * kAspectHeight / kAspectWidth);
  if (height > outerHeight) {
    height = outerHeight;
    width = static_cast<int>(static_cast<long long>(outerHeight) * kAspectWidth / kAspectHeight);
  }
  width = std::max(width, 1);
  height = std::max(height, 1);
  return {(outerWidth - width) / 2, (outerHeight - height) / 2, width, height};
}

Viewport GameArea(int outerWidth, int outerHeight) {
  outerWidth = std::max(outerWidth, 1);
  outerHeight = std::max(outerHeight, 1);
  const long long w = outerWidth, h = outerHeight;
  // Cross-multiplying compares the shapes exactly, with no rounded ratio.
  if (w * kAspectHeight > h * kAspectWidth) return Letterbox(outerWidth, outerHeight);  // wider than 9:16
  if (w * kTallestAspectHeight >= h * kAspectWidth) return {0, 0, outerWidth, outerHeight};
  // Full width, bars above and below: 900 × 2400 gives height 2200 and y 100.
  const int height = std::max(1, static_cast<int>(w * kTallestAspectHeight / kAspectWidth));
  return {0, (outerHeight - height) / 2, outerWidth, height};
}

Vec2 WindowToScreen(Vec2 windowPoint, int windowHeight, const Viewport& area, Vec2 screenSize, bool* inside) {
  // Window y runs down but the area's origin is bottom-left, so y is flipped first.
  const float fromBottom = static_cast<float>(windowHeight) - windowPoint.y;
  const float u = (windowPoint.x - static_cast<float>(area.x)) / static_cast<float>(std::max(area.width, 1));
  const float v = (fromBottom - static_cast<float>(area.y)) / static_cast<float>(std::max(area.height, 1));
  // Tested before the clamp below, which would make every point look inside; the edges count as
  // inside.
  if (inside) *inside = u >= 0.0f && u <= 1.0f && v >= 0.0f && v <= 1.0f;
  return {std::clamp(u, 0.0f, 1.0f) * screenSize.x, std::clamp(v, 0.0f, 1.0f) * screenSize.y};
}

WindowSize FitWindow(int width, int height, int usableWidth, int usableHeight) {
  if (usableWidth <= 0 || usableHeight <= 0) return {width, height};
  const int roomHeight = std::max(usableHeight - kWindowFrameHeight, 1);
  if (width <= usableWidth && height <= roomHeight) return {width, height};
  // Asking for 720 × 1280 with 1366 × 768 usable leaves 704 of height, giving 396 × 704.
  const Viewport fit = Letterbox(usableWidth, roomHeight);
  return {fit.width, fit.height};
}

}  // namespace df::gl
