#pragma once
// Brings the scene's judging view to this level's finish. The judging camera, its dolly track
// and cart live in the game scene, while every level puts its finish somewhere else; when the
// finish starts, the dolly track (GameManager::dollyCart's path) takes the pose of `track`, and
// the judging camera (GameManager::followCamera02) looks at `focus`. The cart then rides the
// moved track, so the camera circles the dude at the machine once the finish line speeds it up.
//
// Lifetimes: both references are weak handles into the level template; an unset one, or an
// unset camera or cart on the hub, leaves that part of the view where the scene put it.

#include "engine/core/Component.h"
#include "engine/core/Object.h"

namespace df {
class Transform;
}

namespace df::game {

class JudgingStage : public Component {
 public:
  Ref<Transform> track;
  Ref<Transform> focus;

  void Start() override;
};

}  // namespace df::game
