/*
 * Ages the piece and turns both arms by a fixed step about one axis in each Update.
 */
#include "game/obstacles/Gar_Rag.h"

#include "engine/core/Time.h"
#include "engine/core/Transform.h"
#include "engine/core/World.h"
#include "engine/render/MeshRenderer.h"

namespace df::game {
namespace {

void Spin(const Ref<MeshRenderer>& arm, Vec3 axis, float degrees) {
  if (MeshRenderer* r = arm.Get()) r->transform().Rotate(axis, degrees, Space::Self);
}

}  // namespace

void Gar_Rag::Update() {
  // With Duration left at 0 the first Update already requests removal.
  Timer += Time::deltaTime();
  // Removed at the end of the frame; this frame's spin still happens.
  if (Timer >= Duration) Destroy(&gameObject());
  // The first flag set wins: with x and y both true, only x counts.
  if (x) {
    Spin(skin_01, math::kRight, rotate_speed);
    Spin(skin_02, math::kRight, rotate_speed);
  } else if (y) {
    Spin(skin_01, math::kUp, rotate_speed);
    Spin(skin_02, math::kUp, -rotate_speed);
  } else if (z) {
    Spin(skin_01, math::kForward, rotate_speed);
    Spin(skin_02, math::kForward, rotate_speed);
  }
}

}  // namespace df::game
