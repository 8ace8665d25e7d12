/*
 * Takes the push direction from this object's own transform, not the body's, so turning this
 * object redirects the jump.
 */
#include "game/steering/Test_Jump.h"

#include "engine/core/Transform.h"
#include "engine/physics/Rigidbody.h"

namespace df::game {

void Test_Jump::Jump() {
  if (Rigidbody* body = rb.Get()) body->AddForce(transform().up() * jump_force);
}

void Test_Jump::Stop_Jump() {
  if (Rigidbody* body = rb.Get()) body->SetVelocity(Vec3{0, 0, 0});
}

}  // namespace df::game
