#pragma once
// A row of hand slots or of leg slots, laid out against the customer order so that exactly one
// slot (right_random) offers the ordered letter and the ordered type and every other slot
// offers a letter and a type that no other slot of the row has.
//
// It waits, frame by frame, until the order is drawn (Order::Now_Play), then lays the row out
// once: leg_slots when Leg is set, else hand_slots when Hand is set, else nothing. Every slot's
// six renderers wear the letter's texture taken from the right slot's own textures. Each slot
// shows the gate of its type and hides the other two.
//
// A row holds one to three slots: there are three letters and three types. Slots beyond the
// third have nothing left to offer; their gates are hidden and an error is logged.
//
// Letter codes 0 A, 1 B, 2 C; type codes 0 fat, 1 thin, 2 muscle.

#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Object.h"

namespace df::game {

class GateSlot;
class Hand_Slot;
class Leg_Slot;

class Legs : public Component {
 public:
  bool Leg = false;
  bool Hand = false;  // used only when Leg is false
  std::vector<Ref<Leg_Slot>> leg_slots;
  std::vector<Ref<Hand_Slot>> hand_slots;
  int right_random = 0;     // the slot that matches the order
  std::vector<int> types;   // type codes given so far
  std::vector<int> mats;    // letter codes given so far
  bool once = false;        // laid out

  void Update() override;

 private:
  void LayOut(const std::vector<GateSlot*>& slots, const std::string& letter,
              const std::string& type);
};

}  // namespace df::game
