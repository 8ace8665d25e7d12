#pragma once
// The HUD's progress bar: fills as the dude nears the finish. On a level's path (the runner and
// the path known to the GameManager) it shows the share of the path already run: the runner's
// distance along the path over the finish's, measured along the path once the first frame
// both ends exist, so bends, spirals and U-turns fill it evenly and it never goes back; it is
// full when the dude meets the finish line (kFinishReach before the finish's own place).
// Without a path it falls back to straight-line distances from the dude to the finish. Either
// way it moves only in Play, never below 0 nor above 1, and keeps its last value out of Play.
//
// Lifetimes: the fields are weak handles set in the scene (the target by the finish when it
// starts); while either end is unset or gone the bar neither measures nor moves.

#include "engine/core/Component.h"
#include "engine/core/Object.h"

namespace df {
class GameObject;
class Image;
}  // namespace df

namespace df::game {

class LevelSlider : public Component {
 public:
  Ref<GameObject> player;  // the dude
  Ref<GameObject> target;  // the finish; set by the finish when it starts
  Ref<Image> fill;
  float totalDistance = 0.0f;
  bool once = false;  // totalDistance has been measured
  bool alongPath = false;  // totalDistance is a distance along the level's path

  // The dude meets the finish line this far before the finish's place along the path (its
  // volume's half depth and the dude's radius), in world units.
  static constexpr float kFinishReach = 0.65f;

  void Update() override;
  // The share of the way run, in [0, 1].
  [[nodiscard]] float Progress() const;

 private:
  [[nodiscard]] bool CheckTargetsExist() const;
};

}  // namespace df::game
