#pragma once
// Registers the finish and judging classes.

namespace df::game {

void RegisterFinishComponents();

}  // namespace df::game
