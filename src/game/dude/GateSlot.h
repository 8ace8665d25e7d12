#pragma once
// One slot of a hand or leg row: three gates (one per type, of which the row shows one), the
// renderers that show the offered pair in each type, the three letter textures, and the letter
// the row gave the slot. Leg_Slot and Hand_Slot are this with their own names; a hand slot keeps
// the `leg_` renderer names. No behaviour: the row (Legs) writes it, the slot's gates read it.

#include <memory>
#include <string>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Object.h"

namespace df {
class GameObject;
class MeshRenderer;
class Texture;
}  // namespace df

namespace df::game {

class GateSlot : public Component {
 public:
  // The slot's three gates, one per type (scene).
  Ref<GameObject> fat;
  Ref<GameObject> thin;
  Ref<GameObject> muscle;
  // The look of the offered pair in each type (scene).
  Ref<MeshRenderer> leg_fat_01;
  Ref<MeshRenderer> leg_fat_02;
  Ref<MeshRenderer> leg_thin_01;
  Ref<MeshRenderer> leg_thin_02;
  Ref<MeshRenderer> leg_muscle_01;
  Ref<MeshRenderer> leg_muscle_02;
  std::shared_ptr<const Texture> A_texture;
  std::shared_ptr<const Texture> B_texture;
  std::shared_ptr<const Texture> C_texture;
  // Flat signs on the slot's gates that spell its letter; dressed with the pair (scene).
  std::vector<Ref<MeshRenderer>> letterSigns;
  // The letter the slot offers, "A", "B" or "C"; "" until its row is laid out.
  std::string type_dude;

  [[nodiscard]] bool ReceivesUpdates() const noexcept override { return false; }
};

}  // namespace df::game
