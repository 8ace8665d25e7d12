#pragma once
// Registers the customer order, the gate rows and the part gates with the component registry.

namespace df::game {

void RegisterGateComponents();

}  // namespace df::game
