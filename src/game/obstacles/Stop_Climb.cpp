/*
 * Ends a hang by writing straight into the Player, which is looked up by type rather than taken
 * from the entering collider.
 */
#include "game/obstacles/Stop_Climb.h"

#include "engine/core/GameObject.h"
#include "engine/core/Trace.h"
#include "engine/core/World.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Rigidbody.h"
#include "game/dude/Player.h"

namespace df::game {

void Stop_Climb::Awake() { player = FindObjectOfType<Player>(); }

void Stop_Climb::OnTriggerEnter(Collider& other) {
  if (other.gameObject().tag != "Player") return;
  if (!player) player = FindObjectOfType<Player>();
  Player* p = player.Get();
  if (!p) return;
  p->hang = false;
  if (Rigidbody* body = p->rb.Get()) body->useGravity = true;
  p->SetAnimatorsBool("hang_stop", true);
  // Destroy needs the handle, so it is cleared only afterwards; the other order would leave the
  // bar in the scene.
  if (GameObject* bar = p->turba_dude.Get()) Destroy(bar);
  p->turba_dude = nullptr;
  if (Trace::IsOpen()) Trace::Emit("hazard", {{"tag", "Stop_Climb"}, {"effect", "release"}});
}

}  // namespace df::game
