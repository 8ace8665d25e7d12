#pragma once
// SwipeLogger, a development aid, writes each swipe that any swipe detector in the scene
// recognises to the information log as "Swipe in Direction: " and the direction's name (Up,
// Down, Left or Right). It listens from creation until it is first disabled; enabling it again
// does not bring it back.

#include "engine/core/Component.h"

namespace df {
struct SwipeData;
}

namespace df::game {

class SwipeLogger : public Component {
 public:
  void Awake() override;
  void OnDisable() override;

  void SwipeDetect(const SwipeData& data);
};

}  // namespace df::game
