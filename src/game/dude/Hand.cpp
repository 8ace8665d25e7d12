/*
 * Sorts a trigger contact by the other object's tag: a dude goes through TakeEntry and Dude to
 * Give, a rigid body goes to Burst. Give changes the Player directly and ends either in the gate's
 * removal or in React.
 */
#include "game/dude/Hand.h"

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

void Hand::OnTriggerEnter(Collider& other) {
  const std::string& tag = other.gameObject().tag;
  if (tag == "Player") {
    if (!TakeEntry(other)) return;
    if (Player* p = Dude(other)) Give(*p);
  } else if (tag == "rigid") {
    Burst(Letter());
  }
}

void Hand::Give(Player& p) {
  p.no_hand = false;
  const std::string_view type = Type();
  // Type() returns only the three names or an empty string, so once empty is ruled out the last
  // branch of the choice can only mean muscle.
  if (!type.empty()) {
    (type == "fat" ? p.hand_fat : type == "thin" ? p.hand_thin : p.hand_muscle) = true;
    Show(p.fat_hand_01, type == "fat");
    Show(p.fat_hand_02, type == "fat");
    Show(p.thin_hand_01, type == "thin");
    Show(p.thin_hand_02, type == "thin");
    Show(p.muscle_hand_01, type == "muscle");
    Show(p.muscle_hand_02, type == "muscle");
  }
  const std::string letter = Letter();
  if (letter.empty()) {
    Destroy(&gameObject());
    return;
  }
  // Hidden pairs are dressed too, so a later gate that has a type but no letter shows hands
  // already wearing this letter.
  for (const Ref<MeshRenderer>* hand : {&p.thin_hand_01, &p.thin_hand_02, &p.fat_hand_01,
                                        &p.fat_hand_02, &p.muscle_hand_01, &p.muscle_hand_02}) {
    p.PutLetter(hand->Get(), letter);
  }
  (letter == "A" ? p.hand_texture_a : letter == "B" ? p.hand_texture_b : p.hand_texture_c) = true;
  p.Hand_Mat = letter;
  if (!type.empty()) p.handsGiven.push_back({std::string(type), letter});
  React(p, "hand", type, letter);
}

}  // namespace df::game
