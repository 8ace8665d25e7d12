#pragma once
// A row of body gates, laid out against the customer order: it waits, frame by frame, until the
// order is drawn (Order::Now_Play), then once gives gate right_random the ordered letter and
// every other gate a letter no other gate of the row has. Each gate wears its own texture of
// its letter on skin_01 and skin_02 and gets the letter's flag.
//
// A row holds one to three gates; gates beyond the third have no letter left, are hidden and
// an error is logged. Letter codes 0 A, 1 B, 2 C.

#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Object.h"

namespace df::game {

class Body;

class Body_Dudes : public Component {
 public:
  std::vector<Ref<Body>> body;
  int right_random = 0;   // the gate that matches the order
  std::vector<int> mats;  // letter codes given so far
  bool once = false;      // laid out

  void Update() override;

 private:
  void LayOut(const std::string& letter);
};

}  // namespace df::game
