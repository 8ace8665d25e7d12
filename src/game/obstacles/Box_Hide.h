#pragma once
// A trigger volume that clears the view when the dude passes: on each entry of a body tagged
// "Player" every renderer in `had` fades its own material's alpha towards 0 over 1 second, and
// every object in `ga_had` is deactivated at once, and a `hazard` {tag "Box_Hide", effect
// "fade"} trace event is written. The fades are sequences of this component
// (they stop if its object is deactivated); a second entry starts new fades from the alpha
// reached so far. The listed renderers should use materials that show transparency.

#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Object.h"

namespace df {
class GameObject;
class MeshRenderer;
}

namespace df::game {

class Box_Hide : public Component {
 public:
  static constexpr float kFadeSeconds = 1.0f;

  std::vector<Ref<MeshRenderer>> had;
  std::vector<Ref<GameObject>> ga_had;

  void OnTriggerEnter(Collider& other) override;
  // Fades `mesh`'s alpha from its current value towards `aValue` over `aTime` seconds, one step
  // a frame. The last step written is the one before the fade's time is up, so a faint rest of
  // the starting alpha may remain.
  Task FadeTo(float aValue, float aTime, Ref<MeshRenderer> mesh);
};

}  // namespace df::game
