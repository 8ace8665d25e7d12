#pragma once

namespace df::game {

// Registers the coin pickups and the flying coins with the component registry.
void RegisterRewardComponents();

}  // namespace df::game
