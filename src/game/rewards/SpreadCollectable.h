#pragma once
// The spawner of a burst of flying coins on a panel: Spawn makes spawnCount + 1 copies of
// `spawnObject` (each carrying a UICoin) at the spawner's place, as its children. The coins
// scatter, then fly into `targetObject` (the coin counter's icon, whose Animator has a
// "CollectableScale" state) and pulse it. The burst is decoration only; callers update the
// balance themselves.
//
// At creation `speed` becomes 8 or 9 and `spreadSpeed` 2 or 3 (random, whatever the scene set),
// shared by every coin of every burst of this spawner. Units: `spreadRangeX`/`Y` in the canvas's
// reference units (half-width and half-height of the scatter area), `speed` and `spreadSpeed`
// per second, `startSize` a uniform scale.
//
// Lifetimes: each coin removes itself 2.5 s after its first frame; `targetObject` is a weak
// handle and may be replaced before a burst.

#include "engine/core/Component.h"
#include "engine/core/Object.h"
#include "engine/scene/Template.h"

namespace df {
class GameObject;
}

namespace df::game {

class SpreadCollectable : public Component {
 public:
  Template spawnObject;
  Ref<GameObject> targetObject;
  int spreadRangeX = 0;  // 0 to 500
  int spreadRangeY = 0;  // 0 to 500
  int speed = 0;         // 1 to 15; drawn at creation
  int spreadSpeed = 0;   // 1 to 15; drawn at creation
  float startSize = 0.0f;  // 0 to 2
  int spawnCount = 0;    // one less than the coins of a burst; 0 to kMostSpawnCount
  // Each coin is an object flying for a second or two: a burst past this is a data fault.
  static constexpr int kMostSpawnCount = 200;

  void Awake() override;
  // Starts one burst.
  void Spawn();

  [[nodiscard]] bool ReceivesUpdates() const noexcept override { return false; }
};

}  // namespace df::game
