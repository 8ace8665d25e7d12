#pragma once
// What the program needs from the desktop backend (window, OpenGL drawing, screenshots). The
// backend is a module loaded at run time (BackendModule), so a headless run never maps the
// window and GL libraries: only a desktop run or a run that takes screenshots loads it.
//
// The module is built with the same compiler and resolves the engine's functions and state
// (Input, the World it draws) from the program itself, so these classes cross the boundary as
// ordinary C++ objects. Lifetimes: the module stays loaded until the process ends; a window or
// offscreen target keeps its GL context current on the creating thread for its whole life.

#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "app/WindowPlacement.h"
#include "engine/core/Math.h"

namespace df {
class World;
}

namespace df::app {

// Something the game is drawn into: the window's back buffer or an offscreen framebuffer.
class DrawTarget {
 public:
  virtual ~DrawTarget() = default;
  // Draws `world` as the game's camera and UI show it, into the whole game area.
  virtual void Draw(World& world) = 0;
  // Writes the frame just drawn (before it is presented) as a PNG file, creating its folder;
  // false with `error` naming the file.
  virtual bool SaveFrame(const std::filesystem::path& file, std::string& error) = 0;
};

// The desktop window, ready to draw into once Draw is first called. Its events become the
// game's input (see the window's own documentation in the module).
class DesktopWindow : public DrawTarget {
 public:
  // What the player asked for during a PollEvents.
  struct Requests {
    bool quit = false;
    bool screenshot = false;
  };
  // Handles every pending event; pointer events go to Input.
  virtual Requests PollEvents() = 0;
  // Shows the frame drawn since the last Present.
  virtual void Present() = 0;
  // Sleeps until an event arrives or `milliseconds` pass (the game is paused); true when an
  // event is waiting.
  virtual bool WaitEvents(int milliseconds) = 0;
  // Keeps the game's screen space at `size` whatever the window's size; nullopt follows the
  // window again.
  virtual void PinScreenSize(std::optional<Vec2> size) = 0;
  virtual void SetVsync(bool on) = 0;
  // The refresh rate of the window's display in Hz, 0 when unknown.
  [[nodiscard]] virtual int refreshRate() const = 0;
  // Where the window is now: its windowed rectangle in points (the one it goes back to, while
  // fullscreen) and whether it is fullscreen.
  [[nodiscard]] virtual WindowPlacement placement() const = 0;
  // Moves and sizes the window to `p` and makes it fullscreen or not.
  virtual void Place(const WindowPlacement& p) = 0;
  // The usable areas of the displays, in points; the main display first.
  [[nodiscard]] virtual std::vector<ScreenArea> displays() const = 0;
};

class Backend {
 public:
  virtual ~Backend() = default;
  // Opens the window of `width` × `height` points with everything needed to draw into it. Null,
  // with `error` saying why, when there is no usable display or no way to draw.
  [[nodiscard]] virtual std::unique_ptr<DesktopWindow> OpenWindow(int width, int height, std::string& error) = 0;
  // An offscreen `width` × `height` pixel target that needs no display. Null with `error`.
  [[nodiscard]] virtual std::unique_ptr<DrawTarget> OpenOffscreen(int width, int height, std::string& error) = 0;
};

}  // namespace df::app

// The module's one entry point: its backend, owned by the module and alive until the process
// ends. Returns null only when the module cannot work at all.
extern "C" df::app::Backend* DfDesktopBackend();
