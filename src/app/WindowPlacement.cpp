#include "app/WindowPlacement.h"

#include <algorithm>

#include "engine/store/Prefs.h"

namespace df::app {
namespace {

constexpr const char* kFullscreenKey = "WindowFullscreen";
constexpr const char* kXKey = "WindowX";
constexpr const char* kYKey = "WindowY";
constexpr const char* kWidthKey = "WindowWidth";
constexpr const char* kHeightKey = "WindowHeight";
// How much of the window must lie on a display for it to count as shown there, in points:
// enough of the title bar to grab it.
constexpr int kMinVisible = 48;

bool Shows(const ScreenArea& window, const ScreenArea& display) {
  const int w = std::min(window.x + window.width, display.x + display.width) - std::max(window.x, display.x);
  const int h = std::min(window.y + window.height, display.y + display.height) - std::max(window.y, display.y);
  return w >= std::min(kMinVisible, window.width) && h >= std::min(kMinVisible, window.height);
}

}  // namespace

std::optional<WindowPlacement> StoredPlacement() {
  if (!Prefs::HasKey(kWidthKey) || !Prefs::HasKey(kHeightKey)) return std::nullopt;
  WindowPlacement p;
  p.area = {Prefs::GetInt(kXKey, 0), Prefs::GetInt(kYKey, 0), Prefs::GetInt(kWidthKey, 0), Prefs::GetInt(kHeightKey, 0)};
  p.fullscreen = Prefs::GetInt(kFullscreenKey, 0) != 0;
  if (p.area.width <= 0 || p.area.height <= 0) return std::nullopt;
  return p;
}

void StorePlacement(const WindowPlacement& p) {
  // Not traced: a headless replay of a recorded run has no window to place.
  Store& store = Prefs::Current();
  store.SetIntUntraced(kFullscreenKey, p.fullscreen ? 1 : 0);
  store.SetIntUntraced(kXKey, p.area.x);
  store.SetIntUntraced(kYKey, p.area.y);
  store.SetIntUntraced(kWidthKey, p.area.width);
  store.SetIntUntraced(kHeightKey, p.area.height);
}

WindowPlacement FitPlacement(WindowPlacement wanted, const std::vector<ScreenArea>& displays) {
  if (displays.empty()) return wanted;
  ScreenArea& a = wanted.area;
  const bool fitsOne = std::any_of(displays.begin(), displays.end(), [&](const ScreenArea& d) {
    return a.width <= d.width && a.height <= d.height;
  });
  const ScreenArea& main = displays.front();
  if (!fitsOne) {
    // Keep the window's shape (the game is portrait) while shrinking it onto the main display.
    const double scale = std::min(static_cast<double>(main.width) / a.width, static_cast<double>(main.height) / a.height);
    a.width = std::max(1, static_cast<int>(a.width * scale));
    a.height = std::max(1, static_cast<int>(a.height * scale));
  }
  const bool shown = std::any_of(displays.begin(), displays.end(), [&](const ScreenArea& d) { return Shows(a, d); });
  if (!shown) {
    a.x = main.x + (main.width - a.width) / 2;
    a.y = main.y + (main.height - a.height) / 2;
  }
  return wanted;
}

}  // namespace df::app
