/*
 * Applies a body gate's letter to the player that enters it: the gate's texture goes on the three
 * body renderers, the letter into Body_Mat, and React does the rest.
 */
#include "game/dude/Body.h"

#include "engine/core/GameObject.h"
#include "engine/core/World.h"
#include "engine/physics/Collider.h"
#include "engine/render/MeshRenderer.h"
#include "game/dude/Player.h"

namespace df::game {

std::shared_ptr<const Texture> Body::TextureOf(int code) const {
  switch (code) {
    case 0: return A_texture;
    case 1: return B_texture;
    case 2: return C_texture;
    default: return nullptr;
  }
}

std::string Body::Letter() const {
  if (body_a) return "A";
  if (body_b) return "B";
  if (body_c) return "C";
  return "";
}

void Body::OnTriggerEnter(Collider& other) {
  // The tag is tested first, so other colliders never reach TakeEntry.
  if (other.gameObject().tag != "Player" || !TakeEntry(other)) return;
  const std::string letter = Letter();
  if (letter.empty()) {
    Destroy(&gameObject());
    return;
  }
  Player* p = PlayerOf(other);
  if (!p) return;
  // Letter "C" gives code 2 and C_texture. With no texture assigned the renderers keep their look,
  // but the letter still counts.
  if (const auto texture = TextureOf(letter[0] - 'A')) {
    for (const Ref<MeshRenderer>* body : {&p->Body_rend_01, &p->Body_rend_02, &p->Body_rend_Fat}) {
      if (MeshRenderer* r = body->Get()) r->material().mainTexture = texture;
    }
  }
  p->Body_Mat = letter;
  React(*p, "body", "", letter);
}

}  // namespace df::game
