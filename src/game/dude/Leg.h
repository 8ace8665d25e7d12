#pragma once
// A leg gate: gives the dude a pair of legs. A crawling dude stands up first ("crawl" false on
// the five controllers, then no_leg false); only the gate type's leg renderers are shown (the
// fat legs with fat_leg_03). With a letter from its slot, the six textured leg renderers
// (fat_leg_03 is never textured) wear the dude's texture of it, the dude's leg letter flag
// turns true, Leg_Mat takes it, and the common reaction follows (PartGate). The "rigid" burst
// is tested before the dude.

#include "game/dude/Leg_Slot.h"
#include "game/dude/LimbGate.h"

namespace df::game {

class Leg : public LimbGate {
 public:
  Ref<Leg_Slot> my_legslot;

  void OnTriggerEnter(Collider& other) override;

 protected:
  [[nodiscard]] GateSlot* Slot() const override { return my_legslot.Get(); }

 private:
  void Give(Player& player);
};

}  // namespace df::game
