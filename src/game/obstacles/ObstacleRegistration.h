#pragma once
// Registers the obstacle and prop classes. Call once at start-up, on the main thread, before
// loading scenes.

namespace df::game {

void RegisterObstacleComponents();

}  // namespace df::game
