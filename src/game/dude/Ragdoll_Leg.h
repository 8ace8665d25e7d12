#pragma once
// The cut-legs piece a saw leaves behind: two leg renderers that the dude's Player textures
// with the letter of the legs it lost. No behaviour of its own; the piece's template decides
// how it falls and how long it stays.

#include "engine/core/Component.h"
#include "engine/core/Object.h"

namespace df {
class MeshRenderer;
}

namespace df::game {

class Ragdoll_Leg : public Component {
 public:
  Ref<MeshRenderer> skin_01;
  Ref<MeshRenderer> skin_02;

  [[nodiscard]] bool ReceivesUpdates() const noexcept override { return false; }
};

}  // namespace df::game
