#pragma once
// The way into the chest room, on the level-complete panel: every won level earns one key
// (the stored "Key" grows by one when the panel is shown), and the panel's continue button
// (Continue) opens the chest room once kKeysToOpen keys are held, hiding the level-complete
// panel; otherwise it asks the hub for the replay as the plain replay button does. The room
// clears "Key" to 0 when it is left.

#include "engine/core/Component.h"

namespace df::game {

class ChestRoomDoor : public Component {
 public:
  static constexpr int kKeysToOpen = 3;

  void OnEnable() override;
  void Continue();

  [[nodiscard]] bool ReceivesUpdates() const noexcept override { return false; }

 private:
  bool opened_ = false;  // the room is already on its way; a second press must not replay
};

}  // namespace df::game
