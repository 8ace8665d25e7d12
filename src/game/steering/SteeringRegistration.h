#pragma once
// Registers the steering classes (path runner, level path, finger steering) with the component
// registry.

namespace df::game {

void RegisterSteeringComponents();

}  // namespace df::game
