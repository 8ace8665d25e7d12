#pragma once
// Registers the engine's touch controls (the swipe detector and the on-screen joystick) with
// the component registry, so scene files can place them.

namespace df {

void RegisterInputComponents();

}  // namespace df
