#pragma once
// A head gate: gives the dude head A, B or C (its first set flag). The dude's head flag of that
// letter turns true (the others stay as they were), no_head false, only that head's two
// renderers are shown (the other heads, the head-less look and head D hidden) and Head_Mat
// takes the letter; then the common reaction (PartGate). A gate with no flag set only removes
// itself. A "rigid" body makes it burst once for every flag that is set.

#include <string>

#include "game/dude/PartGate.h"

namespace df::game {

class Head : public BurstGate {
 public:
  bool head_A = false;
  bool head_B = false;
  bool head_C = false;

  [[nodiscard]] std::string Letter() const override;
  void OnTriggerEnter(Collider& other) override;

 private:
  void Give(Player& player, const std::string& letter);
};

}  // namespace df::game
