#pragma once
// The way into the chest room, on the level-complete panel: every won level earns one key
// (the stored "Key" grows by one when the panel is shown; a replay from the levels panel
// earns none), and the panel's continue button
// (Continue) opens the chest room once kKeysToOpen keys are held, hiding the level-complete
// panel; otherwise it asks the hub for the replay as the plain replay button does. Opening the
// room spends the keys ("Key" back to 0) in the same frame, and so in the same store commit:
// a quit inside the room loses its unopened chests and never grants the room a second time.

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
