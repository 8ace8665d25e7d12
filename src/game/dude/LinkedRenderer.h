#pragma once
// Makes the renderer on its own object follow other renderers: shown exactly while one of
// `sources` is enabled and, with `copyLook`, wearing the main texture and colour of the first
// enabled one. The dude's body model names one renderer per piece (one leg, one arm, one head
// shape); the pieces that make the figure whole (the other leg, a fist, the face every head
// shares) follow the named ones, so hiding or texturing a named renderer shows on all of them.
//
// Checked in LateUpdate, after the frame's gates and hazards. Sources that are unset or
// destroyed count as hidden; with no source left the renderer is left as it is.

#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Object.h"

namespace df {
class MeshRenderer;
}

namespace df::game {

class LinkedRenderer : public Component {
 public:
  std::vector<Ref<MeshRenderer>> sources;
  bool copyLook = true;  // false: only the visibility follows (eyes keep their own colour)

  void Awake() override;
  void LateUpdate() override;
  // Brings the renderer in line with the sources now.
  void Follow();

 private:
  Ref<MeshRenderer> own_;
};

}  // namespace df::game
