#pragma once
// The desktop window: an SDL2 window with an OpenGL 3.3 core context, portrait 9:16, resizable
// with black bars that keep the game area's aspect (Letterbox), and its events turned into the
// game's input. The mouse's left button and the first finger on a touch screen are the one
// pointer; their positions are converted to the game's screen space (pixels, y up, origin at
// the game area's bottom-left) and pushed to Input. Input's screen size follows the game area.
//
// Keys: closing the window asks to quit, F11 and Alt+Enter toggle fullscreen, F12 asks for a
// screenshot. Esc, P, Space/Enter, the arrows and W/A/S/D go to Input as the game's keys (the
// game decides what Esc does); Up/W with Left/Right/A/D also drive a virtual finger
// (KeyboardPointer), so a run can be played without a mouse. Game controllers (SDL's game
// controller API, plugged in before or while the game runs) are played through the same keys
// (GamepadKeys): stick or d-pad to run and steer, A the main button, B back, Start pause. Lifetime: one window at a time; its context is current on the creating thread
// until the window goes.

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "engine/core/Math.h"
#include "engine/input/GamepadKeys.h"
#include "engine/input/KeyboardPointer.h"
#include "gl/Letterbox.h"

struct SDL_Window;

namespace df::desktop {

class Window {
 public:
  // What the player asked for during a PollEvents.
  struct Requests {
    bool quit = false;
    bool screenshot = false;
  };

  // Opens a window of `width` × `height` points. Null, with `error` saying why, when there is
  // no usable display or no OpenGL 3.3.
  [[nodiscard]] static std::unique_ptr<Window> Open(int width, int height, std::string& error);
  ~Window();
  Window(const Window&) = delete;
  Window& operator=(const Window&) = delete;

  // Handles every pending event; pointer events go to Input::Push, keys to Input::PushKey.
  Requests PollEvents();
  // Sleeps until an event arrives or `milliseconds` pass; true when an event is waiting.
  bool WaitEvents(int milliseconds);
  // Binds the window's framebuffer and clears it, bars included.
  void BeginFrame();
  // Shows the frame drawn since BeginFrame.
  void Present();
  void ToggleFullscreen();

  // A rectangle in the desktop's points, and for a window whether it is fullscreen.
  struct Place {
    int x = 0, y = 0, width = 0, height = 0;
    bool fullscreen = false;
  };
  // The windowed rectangle (the one fullscreen goes back to) and the fullscreen flag.
  [[nodiscard]] Place place() const;
  void SetPlace(const Place& p);
  // The displays' usable areas, the main display first.
  [[nodiscard]] static std::vector<Place> Displays();

  // The game area in drawable pixels (what the renderer draws into): the whole window from
  // 9:16 to 9:22, bars beyond (gl::GameArea); 9:16 while the screen is pinned.
  [[nodiscard]] gl::Viewport gameArea() const;
  // The game's screen space in pixels, as Input reports it.
  [[nodiscard]] Vec2 screenSize() const;
  // Keeps the game's screen space at `size` whatever the window's size (the pointer is scaled
  // into it); nullopt follows the game area again. A recorded run uses this, so that its replay
  // sees the screen size it saw.
  void PinScreenSize(std::optional<Vec2> size);
  // True when presenting waits for the display's refresh.
  [[nodiscard]] bool vsync() const noexcept { return vsync_; }
  void SetVsync(bool on);
  // The refresh rate of the window's display in Hz, 0 when unknown.
  [[nodiscard]] int refreshRate() const;

 private:
  Window() = default;
  void UpdateScreenSize();
  // The window's icon, from the game's asset folder, the first time it is known.
  void SetIconOnce();
  [[nodiscard]] Vec2 ToScreen(float windowX, float windowY, bool* inside) const;
  [[nodiscard]] gl::Viewport Area(int width, int height) const;

  SDL_Window* window_ = nullptr;
  void* context_ = nullptr;  // SDL_GLContext
  bool vsync_ = false;
  bool iconSet_ = false;
  bool pointerDown_ = false;
  long long finger_ = -1;        // the touch that is the pointer, -1 for none
  Vec2 lastPointer_{0, 0};       // where the pointer was last reported, screen pixels
  std::optional<Vec2> pinned_;
  // The windowed rectangle, kept while fullscreen (SDL reports the fullscreen one then).
  Place windowed_;
  void RememberWindowed();
  // Game controllers: opened as they come, read once a poll, released as they go.
  struct Pad {
    void* controller = nullptr;  // SDL_GameController
    int instance = -1;           // its joystick instance id
    GamepadKeys keys;
  };
  std::vector<Pad> pads_;
  void OpenPad(int deviceIndex);
  void ClosePad(int instance);
  void ReadPads();
  void PushPadKeys(const std::vector<GamepadKeys::Change>& changes);
  KeyboardPointer keyboard_;
  std::uint64_t lastPoll_ = 0;  // SDL ticks of the last PollEvents, 0 before the first
};

}  // namespace df::desktop
