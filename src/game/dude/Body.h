#pragma once
// A body gate: gives the dude's body its letter. The letter (the first set of body_a, body_b,
// body_c) is written by the gate's row, which also textures skin_01 and skin_02, the gate's own
// look. The dude's three body renderers wear the gate's own texture of the letter (not the
// dude's), Body_Mat takes it, and the common reaction follows (PartGate). A gate with no
// letter only removes itself. It keeps no reference to the dude: it takes the Player of the
// body tagged "Player" that enters.

#include <memory>
#include <string>

#include "game/dude/PartGate.h"

namespace df {
class Texture;
}

namespace df::game {

class Body : public PartGate {
 public:
  Ref<MeshRenderer> skin_01;
  Ref<MeshRenderer> skin_02;
  std::shared_ptr<const Texture> A_texture;
  std::shared_ptr<const Texture> B_texture;
  std::shared_ptr<const Texture> C_texture;
  bool body_a = false;
  bool body_b = false;
  bool body_c = false;

  // The gate's own texture of a letter code (0 A, 1 B, 2 C), or null.
  [[nodiscard]] std::shared_ptr<const Texture> TextureOf(int code) const;
  [[nodiscard]] std::string Letter() const override;
  void OnTriggerEnter(Collider& other) override;
};

}  // namespace df::game
