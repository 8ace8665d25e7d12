/*
 * Turns the gate's flags into one letter for a dude and hands it to Give, which switches the head
 * renderers, records the head on the Player and calls React. Contacts with other tags are ignored.
 */
#include "game/dude/Head.h"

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

std::string Head::Letter() const {
  if (head_A) return "A";
  if (head_B) return "B";
  if (head_C) return "C";
  return "";
}

void Head::OnTriggerEnter(Collider& other) {
  const std::string& tag = other.gameObject().tag;
  if (tag == "Player") {
    if (!TakeEntry(other)) return;
    const std::string letter = Letter();
    if (letter.empty()) {
      Destroy(&gameObject());
      return;
    }
    if (Player* p = Dude(other)) Give(*p, letter);
  } else if (tag == "rigid") {
    // Each flag is tested on its own here, unlike in Letter(): with head_A and head_C set, a dude
    // receives only head A, but a rigid body causes two bursts, A and C.
    if (head_A) Burst("A");
    if (head_B) Burst("B");
    if (head_C) Burst("C");
  }
}

// Expects "A", "B" or "C": the flag choice takes whatever is neither A nor B as C, so the caller
// filters out the empty letter first.
void Head::Give(Player& p, const std::string& letter) {
  p.no_head = false;
  Show(p.head_mesh_A_01, letter == "A");
  Show(p.head_mesh_A_02, letter == "A");
  Show(p.head_mesh_B_01, letter == "B");
  Show(p.head_mesh_B_02, letter == "B");
  Show(p.head_mesh_C_01, letter == "C");
  Show(p.head_mesh_C_02, letter == "C");
  Show(p.none_head, false);
  Show(p.head_mesh_D_01, false);
  (letter == "A" ? p.head_a : letter == "B" ? p.head_b : p.head_c) = true;
  p.Head_Mat = letter;
  p.headsGiven.push_back(letter);
  React(p, "head", letter, letter);
}

}  // namespace df::game
