#pragma once
// The desktop run: the real-time loop in a window, around the run's FrameRunner. Each frame
// takes the window's events (pointer events go to Input), steps the runner with the real time
// since the last frame (clamped, so a hitch or a paused debugger does not throw the game
// forward), which draws into the window, presents, and waits for the next frame: the
// display's refresh when vsync is on, else a cap at the game's target frame rate. While
// recording, the game's screen space stays at the default size, which is what the replay
// uses. --screenshot and F12 save frames as PNG files (F12 into the data folder). Esc or
// closing the window ends the run.

#include "app/CommandLine.h"

namespace df::app {
class DesktopWindow;
class Session;
}  // namespace df::app

namespace df::app {

// Longest and shortest frame time the desktop loop hands the game, in seconds.
inline constexpr float kMaxDesktopFrameTime = 0.1f;
inline constexpr float kMinDesktopFrameTime = 1e-4f;

// Whether the display's refresh should pace the frames (vsync on) for the game's target frame
// rate: yes when there is no target, the refresh is unknown, or it is no faster than the target
// (a 59.94 or 61 Hz display included). A faster display paces nothing but the frame cap: with
// both, a frame that the cap holds back past a refresh waits for the next one, and a 70 Hz
// display would show 35 frames a second.
[[nodiscard]] bool VsyncPaces(int targetFps, int refreshHz);

// Runs until a quit request, the limit of --frames / --seconds / --levels, or an error;
// returns the exit code. `window` is open and ready to draw.
[[nodiscard]] int RunDesktop(const Options& options, Session& session, DesktopWindow& window);

}  // namespace df::app
