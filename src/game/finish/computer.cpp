/*
 * Reveals the machine's display objects step by step, then switches cameras and, after a delay,
 * releases the run. The reveal steps do not depend on one another. Starting_dude begins the
 * coroutine, which shows the HUD parts first and allows movement as its last act.
 */
#include "game/finish/computer.h"

#include "engine/core/GameObject.h"
#include "engine/render/FollowCamera.h"
#include "game/flow/Cues.h"
#include "game/flow/GameManager.h"
#include "game/flow/PanelManager.h"
#include "game/ui/HUDPanel.h"

namespace df::game {

namespace {
void Show(const Ref<GameObject>& object) {
  if (GameObject* go = object.Get()) go->SetActive(true);
}
template <class T>
void SetObjectActive(const Ref<T>& component, bool active) {
  // Switches the whole object that carries the component, not the component alone.
  if (T* c = component.Get()) c->gameObject().SetActive(active);
}
}  // namespace

void computer::Head() {
  Show(head);
  Show(head_clone);
  Cues::Sound("machine");
}

void computer::Hand() {
  Show(hand);
  Show(hand_clone);
  Cues::Sound("machine");
}

void computer::Chen() {
  Show(chen);
  Show(chen_clone);
  Cues::Sound("machine");
}

void computer::Leg() {
  Show(leg);
  Show(leg_clone);
  Cues::Sound("machine");
}

void computer::Starting_dude() {
  if (GameManager* gm = GameManager::Instance()) {
    SetObjectActive(gm->startCamera, false);
    SetObjectActive(gm->followCamera, true);
  }
  // Started with or without a hub, because Starting does its own lookup after the wait.
  StartCoroutine(Starting());
}

Task computer::Starting() {
  co_await WaitSeconds(kReleaseDelay);
  // Fetched after the wait instead of being carried across it, since a pointer taken before could
  // be stale by then.
  GameManager* gm = GameManager::Instance();
  if (!gm) co_return;
  // A missing link in this chain skips only the HUD part; the bars and the release still follow.
  if (PanelManager* panels = gm->panelManager.Get()) {
    if (GameObject* hudObject = panels->hudPanel.Get()) {
      if (auto* hud = hudObject->GetComponent<HUDPanel>()) {
        hud->Player_pos = true;
        Show(hud->tip);
      }
    }
  }
  Show(gm->level_bar);
  Show(gm->coint_bar);
  Show(gm->order_frame);
  Show(gm->order_skin);
  gm->allow_move = true;
}

}  // namespace df::game
