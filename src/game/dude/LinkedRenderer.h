#pragma once
// Makes the renderer on its own object follow another renderer: shown exactly while `source`
// is enabled and, with `copyLook`, wearing the source's main texture and colour. The dude's
// body model names one renderer per piece (one leg, one arm, one head shape); the pieces that
// make the figure whole (the other leg, eyes, a fist) follow the named one, so hiding or
// texturing the named renderer shows on all of them.
//
// Checked in LateUpdate, after the frame's gates and hazards; an unset or destroyed source
// leaves the renderer as it is.

#include "engine/core/Component.h"
#include "engine/core/Object.h"

namespace df {
class MeshRenderer;
}

namespace df::game {

class LinkedRenderer : public Component {
 public:
  Ref<MeshRenderer> source;
  bool copyLook = true;  // false: only the visibility follows (eyes keep their own colour)

  void Awake() override;
  void LateUpdate() override;
  // Brings the renderer in line with the source now.
  void Follow();

 private:
  Ref<MeshRenderer> own_;
};

}  // namespace df::game
