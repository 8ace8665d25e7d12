/*
 * Moves the shared dolly path onto this level's finish and aims the judging camera there, as two
 * independent steps, so a missing piece of one does not stop the other.
 */
#include "game/finish/JudgingStage.h"

#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "engine/render/FollowCamera.h"
#include "engine/services/DollyCart.h"
#include "engine/services/SplinePath.h"
#include "game/flow/GameManager.h"

namespace df::game {

void JudgingStage::Start() {
  GameManager* gm = GameManager::Instance();
  if (!gm) return;
  DollyCart* cart = gm->dollyCart.Get();
  if (const Transform* place = track.Get(); place && cart) {
    if (SplinePath* path = cart->path.Get()) {
      path->transform().SetPositionAndRotation(place->position(), place->rotation());
      // Has to follow the move: placed earlier, the cart would be set against the path's old pose.
      cart->Place();
    }
  }
  if (FollowCamera* camera = gm->followCamera02.Get()) {
    if (Transform* target = focus.Get()) camera->lookAt = target;
  }
}

}  // namespace df::game
