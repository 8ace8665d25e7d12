#pragma once
// The common part of hand and leg gates: a type (the first set of leg_fat, leg_thin,
// leg_muscle; the hand gate keeps the `leg_` names) and a letter read from the gate's slot
// (its type_dude, written by the row). The type is applied whatever the letter; a slot without
// a letter then only removes the gate, with no reaction. A "rigid" body makes the gate burst
// with its slot's letter.

#include <string>
#include <string_view>

#include "game/dude/PartGate.h"

namespace df::game {

class GateSlot;

class LimbGate : public BurstGate {
 public:
  bool leg_fat = false;
  bool leg_thin = false;
  bool leg_muscle = false;

  // "fat", "thin" or "muscle", or "" when no type is set.
  [[nodiscard]] std::string_view Type() const;
  [[nodiscard]] std::string Letter() const override;

 protected:
  // The slot the gate belongs to (scene).
  [[nodiscard]] virtual GateSlot* Slot() const = 0;
};

}  // namespace df::game
