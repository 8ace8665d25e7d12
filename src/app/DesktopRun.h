#pragma once
// The desktop run: the real-time loop in a window. Each frame takes the window's events
// (pointer events go to Input), runs Engine::RunFrame with the real time since the last frame
// (clamped, so a hitch or a paused debugger does not throw the game forward), draws, and waits
// for the next frame: the display's refresh when vsync is on, else a cap at the game's target
// frame rate. --record writes the frame times and pointer events, so a headless replay
// reproduces the run; while recording, the game's screen space stays at the default size,
// which is what the replay uses. --screenshot and F12 save frames as PNG files (F12 into the
// data folder). Esc or closing the window ends the run.

#include "app/CommandLine.h"

namespace df {
class Engine;
namespace gl {
class Window;
}
}  // namespace df

namespace df::app {

// Longest and shortest frame time the desktop loop hands the game, in seconds.
inline constexpr float kMaxDesktopFrameTime = 0.1f;
inline constexpr float kMinDesktopFrameTime = 1e-4f;

// Runs until a quit request, the limit of --frames / --seconds / --levels, or an error;
// returns the exit code. `window` is open, its context current.
[[nodiscard]] int RunDesktop(const Options& options, Engine& engine, gl::Window& window);

}  // namespace df::app
