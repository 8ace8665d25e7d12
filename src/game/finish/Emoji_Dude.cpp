#include "game/finish/Emoji_Dude.h"

#include "engine/anim/Animator.h"
#include "engine/core/GameObject.h"
#include "engine/core/World.h"
#include "engine/render/MeshRenderer.h"
#include "game/dude/Player.h"
#include "game/finish/StatusCheck.h"
#include "game/flow/Cues.h"
#include "game/flow/GameManager.h"
#include "game/flow/PanelManager.h"

namespace df::game {

namespace {

void Show(const Ref<GameObject>& object) {
  if (GameObject* go = object.Get()) go->SetActive(true);
}

void Reveal(const Ref<GameObject>& display, Ref<StatusCheck> GameManager::*icon) {
  Show(display);
  if (GameManager* gm = GameManager::Instance()) {
    if (StatusCheck* s = (gm->*icon).Get()) {
      s->ChangeStatus();
      Cues::Sound(s->status == StatusCheck::Status::Happy ? "icon_happy" : "icon_sad");
    }
  }
}

// Puts the letter's texture on a part of the figure, shown in its own colours (not tinted by
// the part's plain colour); a part without a letter keeps the plain colour it has.
void Dress(const Player& dude, MeshRenderer* part, const std::string& letter) {
  if (!part || !dude.LetterTexture(letter)) return;
  dude.PutLetter(part, letter);
  Material& look = part->material();
  look.color = Vec4(1.0f, 1.0f, 1.0f, look.color.a);
}

}  // namespace

void Emoji_Dude::Awake() { player = FindObjectOfType<Player>(); }

void Emoji_Dude::Head() { Reveal(head, &GameManager::sda_head); }
void Emoji_Dude::Chen() { Reveal(chen, &GameManager::sda_chen); }
void Emoji_Dude::Hand() { Reveal(hand, &GameManager::sda_hand); }
void Emoji_Dude::Leg() { Reveal(leg, &GameManager::sda_leg); }

void Emoji_Dude::Win_Dude() {
  GameManager* gm = GameManager::Instance();
  PanelManager* panels = gm ? gm->panelManager.Get() : nullptr;
  if (!panels) return;
  panels->ChangeState(Panels::HUDPanel, false, kWinPanelDelay);
  panels->ChangeState(Panels::LevelCompletePanel, true, kWinPanelDelay);
}

void Emoji_Dude::End_Light() {
  GameManager* gm = GameManager::Instance();
  if (!gm) return;
  Player* dude = player.Get();
  if (gm->win) {
    Cues::Sting("win");
    if (dude) {
      Show(dude->part_01);
      Show(dude->part_02);
    }
    Win_Dude();
  }
  if (gm->lose) {
    Cues::Sting("lose");
    if (dude) ShowLoseFigure(*dude);
    // Through SetState, so that the lost level is traced like every other change of state.
    gm->SetState(GameState::GameOver);
    if (PanelManager* panels = gm->panelManager.Get()) {
      panels->ChangeState(Panels::HUDPanel, false, 0.0f);
      panels->ChangeState(Panels::GameOverPanel, true, kLosePanelDelay);
    }
  }
}

void Emoji_Dude::ShowLoseFigure(Player& dude) {
  Show(dude.Inst_Dude);
  for (const Ref<Animator>* animator :
       {&dude.fat_feet_animator, &dude.fat_hand_animator, &dude.muscle_feet_animator,
        &dude.muscle_hand_animator, &dude.thin_feet_body_animator}) {
    if (Animator* a = animator->Get()) a->gameObject().SetActive(false);
  }
  // Only the head the dude wears: the last head gate's (a second gate replaced the first),
  // its own starting head when it took none, and none once a magnet took it.
  if (!dude.no_head) {
    const std::string& worn = dude.Head_Mat;
    Show(worn == "A"   ? dude.a_head_ins
         : worn == "B" ? dude.b_head_ins
         : worn == "C" ? dude.c_head_ins
                       : dude.d_head_ins);
  }
  // Hands a magnet took or a tearer tore off are not on the figure either.
  for (const Ref<MeshRenderer>* hand : {&dude.gar_01_ins, &dude.gar_02_ins}) {
    MeshRenderer* r = hand->Get();
    if (r && dude.no_hand) r->SetEnabled(false);
    Dress(dude, r, dude.Hand_Mat);
  }
  Dress(dude, dude.hol_01_ins.Get(), dude.Leg_Mat);
  Dress(dude, dude.hol_02_ins.Get(), dude.Leg_Mat);
  Dress(dude, dude.chen_ins.Get(), dude.Body_Mat);
}

}  // namespace df::game
