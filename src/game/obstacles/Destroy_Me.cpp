/*
 * Schedules the object's own removal at creation, kLifetime seconds ahead.
 */
#include "game/obstacles/Destroy_Me.h"

#include "engine/core/World.h"

namespace df::game {

void Destroy_Me::Awake() { Destroy(&gameObject(), kLifetime); }

}  // namespace df::game
