#pragma once
// A row of three head slots. At creation, without waiting for the order, it gives each slot in
// turn a letter no other slot has (so heads A, B and C are each offered once, the ordered one
// among them) and shows that slot's head gate of the letter, hiding the other two. Slots beyond
// the third have no letter left: their gates are hidden and an error is logged.

#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Object.h"

namespace df::game {

class Slots;

class Header : public Component {
 public:
  std::vector<Ref<Slots>> slot;
  std::vector<int> numbers;  // letter codes given so far (0 A, 1 B, 2 C)

  void Awake() override;
  [[nodiscard]] bool ReceivesUpdates() const noexcept override { return false; }
};

}  // namespace df::game
