#include "game/obstacles/Climb.h"

#include "engine/core/GameObject.h"
#include "engine/core/Math.h"
#include "engine/core/Time.h"
#include "engine/core/Trace.h"
#include "engine/core/Transform.h"
#include "engine/core/World.h"
#include "engine/physics/Collider.h"
#include "game/dude/Player.h"

namespace df::game {

void Climb::OnTriggerEnter(Collider& other) {
  GameObject& entering = other.gameObject();
  if (entering.tag != "Player") return;
  Player* player = entering.GetComponentInParent<Player>();
  if (!player || player->no_hand) return;
  target_player = &entering.transform();
  player->turba_dude = turba;
  Trace::Emit("hazard", {{"tag", "Climb"}, {"effect", "bar"}});
}

void Climb::Update() {
  Transform* dude = target_player.Get();
  GameObject* bar = turba.Get();
  if (!dude || !bar) return;
  Transform& b = bar->transform();
  // Both axes take their step this frame even when the first is already in line; the bar is
  // fixed to the dude as soon as either is.
  bool inLine = false;
  if (x) {
    const Vec3 at = b.position();
    inLine = SlideTo(b, {dude->position().x, at.y, at.z});
  }
  if (z) {
    const Vec3 at = b.position();
    inLine = SlideTo(b, {at.x, at.y, dude->position().z}) || inLine;
  }
  if (!inLine) return;
  b.SetParent(dude, true);
  target_player = nullptr;
  Destroy(&gameObject());
}

bool Climb::SlideTo(Transform& bar, Vec3 point) {
  bar.SetPosition(math::MoveTowards(bar.position(), point, speed * Time::deltaTime()));
  return glm::distance(bar.position(), point) < kInLine;
}

}  // namespace df::game
