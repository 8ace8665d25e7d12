#pragma once
// The game area of a window: all of it when it is portrait between 9:16 and 9:22 (a phone's
// tall screen is filled: the camera sees more above and below, the UI reaches the edges),
// else the largest such rectangle centred in it (bars on the sides of a wider window, at the
// top and bottom of a taller one); and the mapping of window points onto the game's screen.
// Pure arithmetic, no window or GL, so it is shared by drawing, input and tests.

#include "engine/core/Math.h"

namespace df::gl {

// A rectangle of pixels, origin bottom-left (OpenGL's viewport convention).
struct Viewport {
  int x = 0;
  int y = 0;
  int width = 0;
  int height = 0;
  friend bool operator==(const Viewport&, const Viewport&) = default;
};

// The portrait aspect the game is laid out for.
inline constexpr int kAspectWidth = 9;
inline constexpr int kAspectHeight = 16;

// The tallest portrait shape the game area takes: 9 wide, this high.
inline constexpr int kTallestAspectHeight = 22;

// The centred 9:16 area of an `outerWidth` × `outerHeight` surface, at least 1 × 1 (a screen
// pinned to 9:16, as a recording keeps it).
[[nodiscard]] Viewport Letterbox(int outerWidth, int outerHeight);
// The game area of an `outerWidth` × `outerHeight` surface: the whole of it from 9:16 to 9:22,
// else the centred rectangle of the nearer of those shapes, at least 1 × 1.
[[nodiscard]] Viewport GameArea(int outerWidth, int outerHeight);

// The size a window of `width` × `height` opens at on a screen whose usable area (without
// panels and docks) is `usableWidth` × `usableHeight`: as asked when it fits with room for the
// title bar, else the largest 9:16 size that does (a small laptop screen shows the whole game).
// An unknown usable area (0 or less) keeps the size asked for.
inline constexpr int kWindowFrameHeight = 64;  // pixels left for a title bar and frame
struct WindowSize {
  int width = 0;
  int height = 0;
  friend bool operator==(const WindowSize&, const WindowSize&) = default;
};
[[nodiscard]] WindowSize FitWindow(int width, int height, int usableWidth, int usableHeight);

// Where a window point (`x`, `y` in the same units as `area`, y down from the window's top)
// lands in a game screen of `screenSize` pixels (y up), given the window's height. Points on
// the bars are clamped to the area's edge; `inside` says whether the point was in the area.
[[nodiscard]] Vec2 WindowToScreen(Vec2 windowPoint, int windowHeight, const Viewport& area, Vec2 screenSize,
                                  bool* inside = nullptr);

}  // namespace df::gl
