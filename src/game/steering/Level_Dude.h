#pragma once
// Level_Dude sits on the root of each level template and hands the level's path to the
// GameManager when the level is spawned, so the path runner can pick it up.

#include "engine/core/Component.h"
#include "engine/services/SplinePath.h"

namespace df::game {

class Level_Dude : public Component {
 public:
  Ref<SplinePath> path_dude;  // the level's path, set in the template

  void Awake() override;
  [[nodiscard]] bool ReceivesUpdates() const noexcept override { return false; }
};

}  // namespace df::game
