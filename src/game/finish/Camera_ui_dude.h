#pragma once
// A step of the judging view, called by an animation event: false_action ends the second
// machine animation ("ehlel" false on GameManager::machin_dude_02) and brings the level bar and
// the coin bar back. Has no fields; an unset reference on the hub makes its part do nothing.

#include "engine/core/Component.h"

namespace df::game {

class Camera_ui_dude : public Component {
 public:
  void false_action();

  [[nodiscard]] bool ReceivesUpdates() const noexcept override { return false; }
};

}  // namespace df::game
