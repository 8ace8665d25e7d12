#pragma once
// Climb sits on a trigger volume ahead of a hang stretch. When a dude with hands enters it, the
// obstacle's bar (`turba`) becomes the bar the dude holds (Player::turba_dude) and, each frame,
// slides along the volume's own x (or z) axis until it lines up with the dude; then it is fixed
// to the dude (keeping its world pose) and the volume removes itself. A level turns the volume
// as the path runs where it stands, so x slides the bar across the path, whichever way the path
// heads there. A dude without hands passes
// through and the bar stays where it was placed.
//
// With both x and z set the bar attaches as soon as either axis is in line; with neither it
// never moves and the volume stays. The bar is re-parented before the volume goes, so it
// survives even when it was placed as a child of the volume.
//
// Units: world units and seconds; `speed` in world units per second.

#include "engine/core/Component.h"
#include "engine/core/Object.h"

namespace df {
class Collider;
class GameObject;
class Transform;
}  // namespace df

namespace df::game {

class Climb : public Component {
 public:
  // Closer than this the bar counts as in line with the dude (world units).
  static constexpr float kInLine = 0.001f;

  Ref<GameObject> turba;         // the bar (scene)
  Ref<Transform> target_player;  // the dude, once it entered (run time)
  float speed = 0.0f;            // sliding speed of the bar (scene)
  bool x = false;                // slide along the volume's own x, in line with the dude (scene)
  bool z = false;                // slide along the volume's own z (scene)

  void OnTriggerEnter(Collider& other) override;
  void Update() override;

 private:
  // Moves the bar towards `point` by one frame's step; true once it is in line there.
  bool SlideTo(Transform& bar, Vec3 point);
};

}  // namespace df::game
