/*
 * Closes the judging view through references held by the GameManager.
 */
#include "game/finish/Camera_ui_dude.h"

#include "engine/anim/Animator.h"
#include "engine/core/GameObject.h"
#include "game/flow/GameManager.h"

namespace df::game {

void Camera_ui_dude::false_action() {
  GameManager* gm = GameManager::Instance();
  if (!gm) return;
  // Each reference is tested on its own, so an unset animator still lets both bars return.
  if (Animator* machine = gm->machin_dude_02.Get()) machine->SetBool("ehlel", false);
  if (GameObject* bar = gm->level_bar.Get()) bar->SetActive(true);
  if (GameObject* bar = gm->coint_bar.Get()) bar->SetActive(true);
}

}  // namespace df::game
