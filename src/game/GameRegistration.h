#pragma once
// Registers every game component class with the component registry, so that scene files,
// templates, animation events and buttons can create them, set their fields and call their
// operations. Called once at start-up, after the engine's own registrations.

namespace df::game {

void RegisterGameComponents();

}  // namespace df::game
