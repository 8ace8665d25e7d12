#pragma once
// Where the desktop window sits, kept between runs: fullscreen or not, and its windowed size
// and position (in the desktop's points), stored as keys of the persistent store:
// "WindowFullscreen" (0 or 1), "WindowX", "WindowY", "WindowWidth", "WindowHeight". Nothing is
// stored until a desktop run ends (and not traced), and a run that finds nothing keeps the
// window's own place.
//
// A stored place is checked against the displays there are now: a window that would show on
// none of them (a screen unplugged since) goes to the centre of the first display, and one
// larger than every display is made to fit the first one.

#include <optional>
#include <vector>

namespace df::app {

struct ScreenArea {
  int x = 0, y = 0, width = 0, height = 0;
  friend bool operator==(const ScreenArea&, const ScreenArea&) = default;
};

struct WindowPlacement {
  ScreenArea area;  // the windowed rectangle (also while fullscreen)
  bool fullscreen = false;
  friend bool operator==(const WindowPlacement&, const WindowPlacement&) = default;
};

// The stored place; nullopt when none was stored or a stored size is not positive.
[[nodiscard]] std::optional<WindowPlacement> StoredPlacement();
void StorePlacement(const WindowPlacement& placement);

// `wanted` made to show on `displays` (usable areas, the first the main one), by the rules
// above. No displays: `wanted` as it is.
[[nodiscard]] WindowPlacement FitPlacement(WindowPlacement wanted, const std::vector<ScreenArea>& displays);

}  // namespace df::app
