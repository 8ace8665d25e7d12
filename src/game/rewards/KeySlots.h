#pragma once
// The keys held toward the chest room, on screen: one slot per key, `full[i]` shown while at
// least i + 1 keys are held (the stored "Key"), and `ready` shown once enough are held to open
// the room (ChestRoomDoor::kKeysToOpen), so the room never comes unannounced. It reads the
// store after each frame's updates, so a key earned as the level-complete panel opens shows on
// that panel's first frame.
//
// Lifetimes: the objects are weak handles set in the scene; unset ones are skipped.

#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Object.h"

namespace df {
class GameObject;
}

namespace df::game {

class KeySlots : public Component {
 public:
  std::vector<Ref<GameObject>> full;
  Ref<GameObject> ready;

  void OnEnable() override { shown_ = -1; }
  void LateUpdate() override;

 private:
  int shown_ = -1;  // the count last shown; -1: show again
};

}  // namespace df::game
