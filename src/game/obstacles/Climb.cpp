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
  if (Trace::IsOpen()) Trace::Emit("hazard", {{"tag", "Climb"}, {"effect", "bar"}});
}

void Climb::Update() {
  Transform* dude = target_player.Get();
  GameObject* bar = turba.Get();
  if (!dude || !bar) return;
  Transform& b = bar->transform();
  // The volume's own axes: as a level places it, x runs across the path and z along it.
  const Quat frame = transform().rotation();
  // The point on the line through the bar along `axis` that is in line with the dude.
  auto inLineOn = [&](Vec3 axis) {
    const Vec3 at = b.position();
    return at + axis * glm::dot(dude->position() - at, axis);
  };
  // Both axes take their step this frame even when the first is already in line; the bar is
  // fixed to the dude as soon as either is.
  bool inLine = false;
  if (x) inLine = SlideTo(b, inLineOn(frame * math::kRight));
  if (z) inLine = SlideTo(b, inLineOn(frame * math::kForward)) || inLine;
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
