#pragma once
// A hand gate: gives the dude a pair of hands. First of all no_hand turns false (also for a
// gate with no type); the type's flag on the dude turns true and only that type's two hand
// renderers are shown. With a letter from its slot, all six hand renderers wear the dude's
// texture of it, the dude's hand letter flag turns true, Hand_Mat takes it, and the common
// reaction follows (PartGate). Flags of other types and letters stay as they were.

#include "game/dude/Hand_Slot.h"
#include "game/dude/LimbGate.h"

namespace df::game {

class Hand : public LimbGate {
 public:
  Ref<Hand_Slot> my_legslot;

  void OnTriggerEnter(Collider& other) override;

 protected:
  [[nodiscard]] GateSlot* Slot() const override { return my_legslot.Get(); }

 private:
  void Give(Player& player);
};

}  // namespace df::game
