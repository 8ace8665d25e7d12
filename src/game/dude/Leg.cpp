/*
 * Routes a rigid body to Burst and an admitted dude to Give, which works on the Player in stages:
 * posture, then shape, then letter. A gate without a letter stops after the shape and is destroyed
 * without a reaction.
 */
#include "game/dude/Leg.h"

#include "engine/core/GameObject.h"
#include "engine/core/World.h"
#include "engine/physics/Collider.h"
#include "engine/render/MeshRenderer.h"
#include "game/dude/Player.h"

namespace df::game {
namespace {

void Show(const Ref<MeshRenderer>& renderer, bool shown) {
  if (MeshRenderer* r = renderer.Get()) r->SetEnabled(shown);
}

}  // namespace

void Leg::OnTriggerEnter(Collider& other) {
  const std::string& tag = other.gameObject().tag;
  if (tag == "rigid") {
    Burst(Letter());
  } else if (tag == "Player") {
    if (!TakeEntry(other)) return;
    if (Player* p = Dude(other)) Give(*p);
  }
}

void Leg::Give(Player& p) {
  // The animators are told only when the dude had no legs; swapping one pair for another leaves
  // "crawl" untouched.
  if (p.no_leg) {
    p.SetAnimatorsBool("crawl", false);
    p.no_leg = false;
  }
  const std::string_view type = Type();
  // A gate with no type skips this block, so the legs already shown stay, though a letter can
  // still retexture them.
  if (!type.empty()) {
    Show(p.fat_leg_01, type == "fat");
    Show(p.fat_leg_02, type == "fat");
    Show(p.fat_leg_03, type == "fat");
    Show(p.thin_leg_01, type == "thin");
    Show(p.thin_leg_02, type == "thin");
    Show(p.muscle_leg_01, type == "muscle");
    Show(p.muscle_leg_02, type == "muscle");
  }
  const std::string letter = Letter();
  if (letter.empty()) {
    Destroy(&gameObject());
    return;
  }
  // Hidden legs are dressed as well, so whichever type is shown later already wears the last
  // letter given.
  for (const Ref<MeshRenderer>* leg : {&p.fat_leg_01, &p.fat_leg_02, &p.thin_leg_01,
                                       &p.thin_leg_02, &p.muscle_leg_01, &p.muscle_leg_02}) {
    p.PutLetter(leg->Get(), letter);
  }
  (letter == "A" ? p.leg_a : letter == "B" ? p.leg_b : p.leg_c) = true;
  p.Leg_Mat = letter;
  React(p, "leg", type, letter);
}

}  // namespace df::game
