#pragma once
// Registers the leg sculpt (Fat_Leg) and its debug companion (Test_Sculpt_Dude).

namespace df::game {

void RegisterSculptComponents();

}  // namespace df::game
