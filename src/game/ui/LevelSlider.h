#pragma once
// The HUD's progress bar: fills as the dude nears the finish. The distance from the dude to
// the finish is measured once, the first frame both exist; in Play the bar's fill is the part
// of that distance covered so far (straight-line distances, world units), never below 0. Out
// of Play the bar keeps its last value.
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

  void Update() override;
  // 1 - (distance now / totalDistance), at least 0.
  [[nodiscard]] float Progress() const;

 private:
  [[nodiscard]] bool CheckTargetsExist() const;
};

}  // namespace df::game
