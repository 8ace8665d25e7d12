#pragma once
// Registers the game-flow classes (GameManager and its managers) with the component registry.

namespace df::game {

void RegisterFlowComponents();

}  // namespace df::game
