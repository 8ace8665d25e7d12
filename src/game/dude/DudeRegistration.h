#pragma once
// Registers the dude's classes (Player, Ragdoll_Leg, LinkedRenderer), the dude's state
// behaviour, and the GameManager's reference to the Player. Call once at start-up, on the main
// thread, before loading scenes.

namespace df::game {

void RegisterDudeComponents();

}  // namespace df::game
