/*
 * Derives a limb gate's type from its flags and its letter from its slot, both read afresh on each
 * call.
 */
#include "game/dude/LimbGate.h"

#include "game/dude/GateSlot.h"

namespace df::game {

std::string_view LimbGate::Type() const {
  if (leg_fat) return "fat";
  if (leg_thin) return "thin";
  if (leg_muscle) return "muscle";
  return "";
}

std::string LimbGate::Letter() const {
  const GateSlot* slot = Slot();
  if (!slot) return "";
  const std::string& letter = slot->type_dude;
  // Any other text counts as no letter, so callers need to test only for empty.
  return letter == "A" || letter == "B" || letter == "C" ? letter : "";
}

}  // namespace df::game
