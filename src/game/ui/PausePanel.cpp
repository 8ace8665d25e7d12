/*
 * Forwards each button press to the PauseControl, looked up afresh every time, so the panel stores
 * no handle. Without a GameManager or a PauseControl a press does nothing.
 */
#include "game/ui/PausePanel.h"

#include "engine/core/GameObject.h"
#include "game/flow/GameManager.h"
#include "game/flow/PauseControl.h"

namespace df::game {
namespace {

PauseControl* Control() {
  GameManager* gm = GameManager::Instance();
  return gm ? gm->GetComponent<PauseControl>() : nullptr;
}

}  // namespace

void PausePanel::Resume() {
  if (PauseControl* c = Control()) c->Resume();
}
void PausePanel::Settings() {
  if (PauseControl* c = Control()) c->OpenSettings();
}
void PausePanel::Home() {
  if (PauseControl* c = Control()) c->Home();
}

}  // namespace df::game
