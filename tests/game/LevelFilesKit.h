#pragma once
// What a test needs to load the game's real level files: every class a level file may name
// (physics, animation, rendering, services and the game's own) registered, and the built-in
// assets as the root the files and their templates are found under.

#include "engine/anim/AnimRegistration.h"
#include "engine/physics/PhysicsRegistration.h"
#include "engine/render/RenderRegistration.h"
#include "engine/scene/Assets.h"
#include "engine/services/ServiceRegistration.h"
#include "game/GameRegistration.h"

namespace df::game::test {

inline void UseLevelFiles() {
  RegisterPhysicsComponents();
  RegisterAnimComponents();
  RegisterRenderComponents();
  RegisterServiceComponents();
  RegisterGameComponents();
  Assets::SetRoot(DF_ASSETS_DIR);
}

}  // namespace df::game::test
