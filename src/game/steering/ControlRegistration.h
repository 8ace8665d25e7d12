#pragma once
// Registers the steering set-ups other than finger steering (the rotating finger controller
// and joystick steering), the camera aids and the development aids (swipe logger, test jump).

namespace df::game {

void RegisterControlComponents();

}  // namespace df::game
