/*
 * Runs the SDL window and its OpenGL context, and turns SDL's events into the game's pointer and
 * key input. Mouse, first finger and the keyboard's virtual finger share one pointer state, so a
 * press from one source is refused while another holds it. Keyboard and controller keys both go to
 * Input and to the virtual finger, which moves at the end of each PollEvents. Changes of size,
 * pinning or fullscreen end in UpdateScreenSize, which keeps Input's screen in step with the area
 * drawn. A frame runs from BeginFrame through the drawing to Present, on the thread where the
 * context is current.
 */
#include "desktop/Window.h"

#include <SDL.h>
#include <stb_image.h>
#include <GL/glcorearb.h>

#include <algorithm>
#include <climits>
#include <cstdlib>
#include <optional>
#include <string_view>
#include <vector>

#include "engine/core/Application.h"
#include "engine/core/FileRead.h"
#include "engine/core/Input.h"
#include "engine/scene/Assets.h"
#include "desktop/HeapTuning.h"
#include "gl/Letterbox.h"

namespace df::desktop {
namespace {

#ifndef DF_APP_ID
#define DF_APP_ID "org.dudeforge.dudeforge"
#endif
constexpr const char* kAppId = DF_APP_ID;

// The keys the game reads: Esc, P, Space or Enter, the arrows and W, A, S, D.
std::optional<Key> GameKey(SDL_Keycode sym) {
  // Keycodes follow the keyboard layout, not the physical position, so W, A, S and D are the keys
  // that carry those letters. Keys that give nullopt never reach Input.
  switch (sym) {
    case SDLK_ESCAPE: return Key::Escape;
    case SDLK_p: return Key::Pause;
    case SDLK_SPACE:
    case SDLK_RETURN:
    case SDLK_KP_ENTER: return Key::Submit;
    case SDLK_UP:
    case SDLK_w: return Key::Up;
    case SDLK_DOWN:
    case SDLK_s: return Key::Down;
    case SDLK_LEFT:
    case SDLK_a: return Key::Left;
    case SDLK_RIGHT:
    case SDLK_d: return Key::Right;
    default: return std::nullopt;
  }
}

}  // namespace


std::unique_ptr<Window> Window::Open(int width, int height, std::string& error) {
  KeepHeapBetweenFrames();
  // Touches are handled as touches; without this hint SDL would also send each as a mouse
  // press, and the pointer would see every tap twice.
  SDL_SetHint(SDL_HINT_TOUCH_MOUSE_EVENTS, "0");
  // The same the other way round: a mouse press must not arrive a second time as a finger.
  SDL_SetHint(SDL_HINT_MOUSE_TOUCH_EVENTS, "0");
  // The window's class (X11) and app id (Wayland) are the installed menu entry's name, so the
  // desktop shows the window under the game's entry and icon. A value set outside is kept.
  setenv("SDL_VIDEO_X11_WMCLASS", kAppId, 0);
  setenv("SDL_VIDEO_WAYLAND_WMCLASS", kAppId, 0);
  // Game controllers are a bonus: a system without them still gets its window.
  SDL_InitSubSystem(SDL_INIT_GAMECONTROLLER);
  // SDL reads the class names set above while the video system starts, so they have to be in place
  // before this call.
  if (SDL_InitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS) != 0) {
    error = std::string("cannot start the video system: ") + SDL_GetError();
    return nullptr;
  }
  // Created once the video system is up, because the destructor shuts it down. When a later step
  // fails, returning null destroys this object, which undoes the steps done so far; the error text
  // is copied before that happens.
  std::unique_ptr<Window> w(new Window());
  // These attributes apply to windows and contexts created after them, so they must come before
  // SDL_CreateWindow.
  SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 3);
  SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, 3);
  SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_CORE);
  SDL_GL_SetAttribute(SDL_GL_DOUBLEBUFFER, 1);
  SDL_GL_SetAttribute(SDL_GL_DEPTH_SIZE, 24);
  // SDL's offscreen driver has no screen to fit: its windows keep the size asked for.
  const char* driver = SDL_GetCurrentVideoDriver();
  SDL_Rect usable{};
  // The driver name is tested for null first, as a string_view must not be built from a null
  // pointer. If the display's bounds cannot be read, the requested size stands.
  if (!(driver && std::string_view(driver) == "offscreen") && SDL_GetDisplayUsableBounds(0, &usable) == 0) {
    const gl::WindowSize fit = gl::FitWindow(width, height, usable.w, usable.h);
    width = fit.width;
    height = fit.height;
  }
  w->window_ = SDL_CreateWindow("Dude Forge", SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, width, height,
                                SDL_WINDOW_OPENGL | SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI);
  if (!w->window_) {
    error = std::string("cannot open a window: ") + SDL_GetError();
    return nullptr;
  }
  SDL_SetWindowMinimumSize(w->window_, 90, 160);
  w->context_ = SDL_GL_CreateContext(w->window_);
  if (!w->context_) {
    error = std::string("cannot create an OpenGL 3.3 context: ") + SDL_GetError();
    return nullptr;
  }
  // The swap interval belongs to the current context, which SDL_GL_CreateContext has just set. The
  // two calls after it give Input a screen size before the first poll and give place() a real
  // rectangle even if the window is never moved or resized.
  w->SetVsync(true);
  w->UpdateScreenSize();
  w->RememberWindowed();
  return w;
}

// The order matters: controllers close before their subsystem quits, the context goes before its
// window, and video shuts down last. GL objects made in the context must already be released.
Window::~Window() {
  for (Pad& pad : pads_) SDL_GameControllerClose(static_cast<SDL_GameController*>(pad.controller));
  SDL_QuitSubSystem(SDL_INIT_GAMECONTROLLER);
  if (context_) SDL_GL_DeleteContext(static_cast<SDL_GLContext>(context_));
  if (window_) SDL_DestroyWindow(window_);
  SDL_QuitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS);
}

// Measured in drawable pixels, which on a high-density display outnumber the window's points: a
// window of 450 × 800 points at double scale gives 900 × 1600 here.
gl::Viewport Window::gameArea() const {
  int w = 0, h = 0;
  SDL_GL_GetDrawableSize(window_, &w, &h);
  return Area(w, h);
}

gl::Viewport Window::Area(int width, int height) const {
  // A pinned screen keeps its own shape; else a tall window is filled up to 9:22.
  return pinned_ ? gl::Letterbox(width, height) : gl::GameArea(width, height);
}

Vec2 Window::screenSize() const {
  if (pinned_) return *pinned_;
  const gl::Viewport area = gameArea();
  return {static_cast<float>(area.width), static_cast<float>(area.height)};
}

void Window::PinScreenSize(std::optional<Vec2> size) {
  pinned_ = size;
  UpdateScreenSize();
}

void Window::UpdateScreenSize() {
  const Vec2 size = screenSize();
  Input::SetScreenSize(static_cast<int>(size.x), static_cast<int>(size.y));
}

// Mouse events arrive in window points, so the area is worked out in points here and then scaled
// to the game's screen. At double scale in a 450 × 800 window, the point 225 across and 200 down
// becomes about (450, 1200), as y counts up from the bottom.
Vec2 Window::ToScreen(float windowX, float windowY, bool* inside) const {
  int w = 0, h = 0;
  SDL_GetWindowSize(window_, &w, &h);
  return gl::WindowToScreen({windowX, windowY}, h, Area(w, h), screenSize(), inside);
}

void Window::SetIconOnce() {
  // The asset folder is known only once the game has started, after the window opened.
  if (iconSet_ || Assets::Root().empty()) return;
  // Set before the file is read, so a missing or broken icon is tried once and not again at each
  // poll.
  iconSet_ = true;
  const std::string file = Assets::Path("icons/icon-192.png").string();
  int width = 0, height = 0, channels = 0;
  const FileReadResult read = ReadRegularFile(file, kMaxMediaFileBytes);
  if (!read.ok() || read.bytes.size() > static_cast<std::size_t>(INT_MAX)) return;
  unsigned char* pixels =
      stbi_load_from_memory(reinterpret_cast<const stbi_uc*>(read.bytes.data()),
                            static_cast<int>(read.bytes.size()), &width, &height, &channels, 4);
  if (!pixels) return;  // a custom asset folder without the icon: the window keeps none
  // The surface borrows the pixels without copying them, so they are freed after it. The loader
  // was asked for 4 channels whatever the file holds, hence the row length: 192 pixels take 768
  // bytes.
  SDL_Surface* icon = SDL_CreateRGBSurfaceWithFormatFrom(pixels, width, height, 32, width * 4,
                                                         SDL_PIXELFORMAT_RGBA32);
  if (icon) {
    SDL_SetWindowIcon(window_, icon);  // SDL keeps its own copy
    SDL_FreeSurface(icon);
  }
  stbi_image_free(pixels);
}

// Works in three steps whose order counts: window events first, then the controllers, then the
// virtual finger, which needs the key states the first two have set.
Window::Requests Window::PollEvents() {
  SetIconOnce();
  Requests requests;
  SDL_Event e;
  int w = 0, h = 0;
  // SDL reports finger positions as fractions of the window, so they are multiplied by its size in
  // points: 0.5 across a 450-point window is 225.
  SDL_GetWindowSize(window_, &w, &h);
  // Passes one pointer event on to Input and returns whether it was accepted. A press counts when
  // it lies inside the game area and no pointer is down; a release without a press is dropped.
  // Once a press is accepted the position is no longer tested, so a drag can run onto the bars and
  // still be released there.
  auto push = [&](PointerEvent::Kind kind, float x, float y) {
    bool inside = false;
    const Vec2 p = ToScreen(x, y, &inside);
    if (kind == PointerEvent::Kind::Down) {
      if (!inside || pointerDown_) return false;  // a press on the bars is not a touch
      pointerDown_ = true;
    } else if (!pointerDown_) {
      if (kind == PointerEvent::Kind::Up) return false;
    } else if (kind == PointerEvent::Kind::Up) {
      pointerDown_ = false;
    }
    lastPointer_ = p;
    Input::Push({kind, p});
    return true;
  };
  while (SDL_PollEvent(&e)) {
    switch (e.type) {
      case SDL_QUIT:
        requests.quit = true;
        break;
      case SDL_KEYDOWN:
      case SDL_KEYUP: {
        const bool down = e.type == SDL_KEYDOWN;
        // Auto-repeat of a held key is not a new press.
        if (down && e.key.repeat) break;
        const SDL_Keycode sym = e.key.keysym.sym;
        const bool enter = sym == SDLK_RETURN || sym == SDLK_KP_ENTER;
        // Leaves the switch before GameKey, so Enter pressed with Alt does not also count as
        // Submit. Its key-up is not filtered and reaches Input as a release.
        if (down && enter && (e.key.keysym.mod & KMOD_ALT)) {
          ToggleFullscreen();
          break;
        }
        if (down && sym == SDLK_F11) ToggleFullscreen();
        if (down && sym == SDLK_F12) requests.screenshot = true;
        if (const std::optional<Key> key = GameKey(sym)) {
          Input::PushKey(*key, down);
          keyboard_.SetKey(*key, down);
        }
        break;
      }
      case SDL_CONTROLLERDEVICEADDED:
        // The same field has two meanings: a device index when a controller is added, but a
        // joystick instance id when one is removed. OpenPad therefore looks up the instance id
        // itself.
        OpenPad(e.cdevice.which);
        break;
      case SDL_CONTROLLERDEVICEREMOVED:
        ClosePad(e.cdevice.which);
        break;
      case SDL_WINDOWEVENT:
        if (e.window.event == SDL_WINDOWEVENT_SIZE_CHANGED) UpdateScreenSize();
        if (e.window.event == SDL_WINDOWEVENT_SIZE_CHANGED || e.window.event == SDL_WINDOWEVENT_MOVED) RememberWindowed();
        // A finger held while the window loses focus would never see its release (the next
        // press would be taken for the same hold): lift it where it was.
        if (e.window.event == SDL_WINDOWEVENT_FOCUS_LOST && pointerDown_) {
          pointerDown_ = false;
          finger_ = -1;
          Input::Push({PointerEvent::Kind::Up, lastPointer_});
        }
        // Keys released while the window had no focus send no release: let go of them all.
        if (e.window.event == SDL_WINDOWEVENT_FOCUS_LOST) {
          // A virtual finger that was down has already been lifted by the block above, since
          // pointerDown_ covers it too. Its state can simply be replaced here.
          keyboard_ = KeyboardPointer{};
          for (Pad& pad : pads_) pad.keys = GamepadKeys{};
          for (int k = 0; k < static_cast<int>(Key::kCount); ++k) Input::PushKey(static_cast<Key>(k), false);
        }
        if (e.window.event == SDL_WINDOWEVENT_FOCUS_LOST || e.window.event == SDL_WINDOWEVENT_MINIMIZED) {
          Application::SetFocused(false);
        }
        if (e.window.event == SDL_WINDOWEVENT_FOCUS_GAINED || e.window.event == SDL_WINDOWEVENT_RESTORED) {
          Application::SetFocused(true);
        }
        break;
      case SDL_MOUSEBUTTONDOWN:
        // Mouse events that SDL makes from touches are skipped, and the real mouse is ignored
        // while a finger is the pointer.
        if (e.button.which != SDL_TOUCH_MOUSEID && e.button.button == SDL_BUTTON_LEFT && finger_ < 0) {
          push(PointerEvent::Kind::Down, static_cast<float>(e.button.x), static_cast<float>(e.button.y));
        }
        break;
      case SDL_MOUSEBUTTONUP:
        if (e.button.which != SDL_TOUCH_MOUSEID && e.button.button == SDL_BUTTON_LEFT && finger_ < 0) {
          push(PointerEvent::Kind::Up, static_cast<float>(e.button.x), static_cast<float>(e.button.y));
        }
        break;
      case SDL_MOUSEMOTION:
        if (e.motion.which != SDL_TOUCH_MOUSEID && finger_ < 0 && pointerDown_) {
          push(PointerEvent::Kind::Move, static_cast<float>(e.motion.x), static_cast<float>(e.motion.y));
        }
        break;
      case SDL_FINGERDOWN:
        // The first finger down is the pointer until it lifts; other fingers are ignored.
        if (finger_ < 0 && !pointerDown_ &&
            push(PointerEvent::Kind::Down, e.tfinger.x * static_cast<float>(w), e.tfinger.y * static_cast<float>(h))) {
          // Reached after push has accepted the press. A finger that lands on the bars is not
          // adopted, so its later motion and release match nothing.
          finger_ = static_cast<long long>(e.tfinger.fingerId);
        }
        break;
      case SDL_FINGERMOTION:
        if (static_cast<long long>(e.tfinger.fingerId) == finger_) {
          push(PointerEvent::Kind::Move, e.tfinger.x * static_cast<float>(w), e.tfinger.y * static_cast<float>(h));
        }
        break;
      case SDL_FINGERUP:
        if (static_cast<long long>(e.tfinger.fingerId) == finger_) {
          push(PointerEvent::Kind::Up, e.tfinger.x * static_cast<float>(w), e.tfinger.y * static_cast<float>(h));
          finger_ = -1;
        }
        break;
      default:
        break;
    }
  }
  ReadPads();
  // The keyboard's virtual finger, moved for the time since the last poll.
  const std::uint64_t now = SDL_GetTicks64();
  // Ticks are milliseconds, so 16 of them give 0.016 s. The first poll has no earlier time and
  // moves nothing.
  const float seconds = lastPoll_ ? static_cast<float>(now - lastPoll_) / 1000.0f : 0.0f;
  lastPoll_ = now;
  std::vector<PointerEvent> keyed;
  // pointerDown_ is also set for the virtual finger, so that case is taken out to leave a press by
  // mouse or touch.
  const bool mouseDown = pointerDown_ && !keyboard_.down();
  // The step is capped at 0.1 s, so after a stall of 2 s the finger moves on by a tenth of a
  // second instead of leaping.
  keyboard_.Tick(std::min(seconds, 0.1f), screenSize(), mouseDown, keyed);
  for (const PointerEvent& k : keyed) {
    // These positions are already in screen space, so they bypass push. The shared state is still
    // updated, so that losing focus can lift this finger and a mouse press is refused while it is
    // down.
    pointerDown_ = k.kind != PointerEvent::Kind::Up;
    lastPointer_ = k.position;
    Input::Push(k);
  }
  return requests;
}

// With a null event SDL leaves what arrived in the queue, for the next PollEvents to handle. A
// timeout and an error both give false.
bool Window::WaitEvents(int milliseconds) { return SDL_WaitEventTimeout(nullptr, milliseconds) == 1; }

void Window::BeginFrame() {
  glBindFramebuffer(GL_FRAMEBUFFER, 0);
  int w = 0, h = 0;
  SDL_GL_GetDrawableSize(window_, &w, &h);
  glViewport(0, 0, w, h);
  // glClear ignores the viewport but obeys the scissor box, so a scissor left on by earlier
  // drawing would keep the bars from being cleared.
  glDisable(GL_SCISSOR_TEST);
  glClearColor(0, 0, 0, 1);
  glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
}

void Window::SetVsync(bool on) {
  // Adaptive vsync first (a late frame tears rather than waits a whole refresh), then plain.
  if (on) {
    // An interval of -1 fails where adaptive vsync is not supported, and 1 is tried next. If both
    // are refused, vsync_ is false and the caller can tell that Present does not wait.
    vsync_ = SDL_GL_SetSwapInterval(-1) == 0 || SDL_GL_SetSwapInterval(1) == 0;
  } else {
    SDL_GL_SetSwapInterval(0);
    vsync_ = false;
  }
}

int Window::refreshRate() const {
  SDL_DisplayMode mode;
  const int display = SDL_GetWindowDisplayIndex(window_);
  if (display < 0 || SDL_GetCurrentDisplayMode(display, &mode) != 0) return 0;
  return mode.refresh_rate;
}

void Window::Present() { SDL_GL_SwapWindow(window_); }

void Window::ToggleFullscreen() {
  const bool full = (SDL_GetWindowFlags(window_) & SDL_WINDOW_FULLSCREEN_DESKTOP) != 0;
  if (!full) RememberWindowed();
  SDL_SetWindowFullscreen(window_, full ? 0 : SDL_WINDOW_FULLSCREEN_DESKTOP);
  // Done at once rather than left to the size event, so Input is current as soon as the switch
  // returns.
  UpdateScreenSize();
}

void Window::RememberWindowed() {
  // In these states SDL's rectangle is not the ordinary windowed one, so the last good one stays.
  // A window closed while maximized thus still reports the place it had before.
  if (SDL_GetWindowFlags(window_) & (SDL_WINDOW_FULLSCREEN_DESKTOP | SDL_WINDOW_MINIMIZED | SDL_WINDOW_MAXIMIZED)) return;
  SDL_GetWindowPosition(window_, &windowed_.x, &windowed_.y);
  SDL_GetWindowSize(window_, &windowed_.width, &windowed_.height);
}

void Window::OpenPad(int deviceIndex) {
  SDL_GameController* controller = SDL_GameControllerOpen(deviceIndex);
  if (!controller) return;
  const int instance = SDL_JoystickInstanceID(SDL_GameControllerGetJoystick(controller));
  for (const Pad& pad : pads_) {
    if (pad.instance == instance) {  // the same pad announced twice
      // SDL counts how often a controller is opened, so this gives back the extra open and leaves
      // the stored handle valid.
      SDL_GameControllerClose(controller);
      return;
    }
  }
  pads_.push_back({controller, instance, {}});
}

// The pad's held keys are released before it is closed; otherwise a direction held while the cable
// is pulled would stay down. Returning straight after the erase matters, as the iterator is then
// invalid. An unknown instance id changes nothing.
void Window::ClosePad(int instance) {
  for (auto it = pads_.begin(); it != pads_.end(); ++it) {
    if (it->instance != instance) continue;
    std::vector<GamepadKeys::Change> released;
    it->keys.Release(released);
    PushPadKeys(released);
    SDL_GameControllerClose(static_cast<SDL_GameController*>(it->controller));
    pads_.erase(it);
    return;
  }
}

void Window::ReadPads() {
  std::vector<GamepadKeys::Change> changes;
  for (Pad& pad : pads_) {
    auto* c = static_cast<SDL_GameController*>(pad.controller);
    // Axis values run from -32768 to 32767, so full right is exactly 1 and full left is a hair
    // beyond -1.
    auto axis = [c](SDL_GameControllerAxis a) { return static_cast<float>(SDL_GameControllerGetAxis(c, a)) / 32767.0f; };
    auto button = [c](SDL_GameControllerButton b) { return SDL_GameControllerGetButton(c, b) != 0; };
    GamepadState s;
    s.leftX = axis(SDL_CONTROLLER_AXIS_LEFTX);
    s.leftY = -axis(SDL_CONTROLLER_AXIS_LEFTY);  // SDL's y is down
    s.up = button(SDL_CONTROLLER_BUTTON_DPAD_UP);
    s.down = button(SDL_CONTROLLER_BUTTON_DPAD_DOWN);
    s.left = button(SDL_CONTROLLER_BUTTON_DPAD_LEFT);
    s.right = button(SDL_CONTROLLER_BUTTON_DPAD_RIGHT);
    s.a = button(SDL_CONTROLLER_BUTTON_A);
    s.b = button(SDL_CONTROLLER_BUTTON_B);
    s.start = button(SDL_CONTROLLER_BUTTON_START);
    pad.keys.Update(s, changes);
  }
  PushPadKeys(changes);
}

// Sends controller keys to the same two receivers as keyboard keys, so they can drive the virtual
// finger as well.
void Window::PushPadKeys(const std::vector<GamepadKeys::Change>& changes) {
  for (const GamepadKeys::Change& c : changes) {
    Input::PushKey(c.key, c.down);
    keyboard_.SetKey(c.key, c.down);
  }
}

Window::Place Window::place() const {
  // The stored rectangle's own flag is not kept up to date; the real state is read from SDL below.
  Place p = windowed_;
  p.fullscreen = (SDL_GetWindowFlags(window_) & SDL_WINDOW_FULLSCREEN_DESKTOP) != 0;
  return p;
}

// Fullscreen is left first, so that the size and position apply to the windowed state, and entered
// again last if asked for. The rectangle is stored directly because once the window is fullscreen
// RememberWindowed returns early and would not record it.
void Window::SetPlace(const Place& p) {
  if (SDL_GetWindowFlags(window_) & SDL_WINDOW_FULLSCREEN_DESKTOP) SDL_SetWindowFullscreen(window_, 0);
  SDL_SetWindowSize(window_, p.width, p.height);
  SDL_SetWindowPosition(window_, p.x, p.y);
  windowed_ = {p.x, p.y, p.width, p.height, false};
  if (p.fullscreen) SDL_SetWindowFullscreen(window_, SDL_WINDOW_FULLSCREEN_DESKTOP);
  UpdateScreenSize();
}

std::vector<Window::Place> Window::Displays() {
  std::vector<Place> out;
  // A negative count on error skips the loop and gives an empty list. A display whose bounds
  // cannot be read is left out, so positions in the list may differ from SDL's display indexes.
  const int count = SDL_GetNumVideoDisplays();
  for (int i = 0; i < count; ++i) {
    SDL_Rect r{};
    if (SDL_GetDisplayUsableBounds(i, &r) == 0) out.push_back({r.x, r.y, r.w, r.h, false});
  }
  return out;
}

}  // namespace df::desktop
