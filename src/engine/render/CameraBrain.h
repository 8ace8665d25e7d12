#pragma once
// Puts the real camera where the live follow camera says (FollowCamera::Live: active, highest
// priority, most recently enabled). It goes on the object of the scene's Camera, or on a parent
// of it: it sets the world position and rotation of its own object, in LateUpdate, after the
// frame's movement, so the view shows where everything ended up. A camera shake belongs on a
// child of this object (the Camera's own object), whose local offset then rides on top.
//
// With no live follow camera the object stays where it was. A change of live camera is a cut.

#include "engine/core/Component.h"
#include "engine/core/Object.h"
#include "engine/render/FollowCamera.h"

namespace df {

// The brain's execution order (set by RegisterRenderComponents): after the game's components.
inline constexpr int kCameraBrainOrder = 1000;

class CameraBrain : public Component {
 public:
  void LateUpdate() override;

  // The follow camera that drove the view at the last LateUpdate (empty before the first, or
  // when none was live).
  [[nodiscard]] FollowCamera* activeCamera() const { return current_.Get(); }

 private:
  Ref<FollowCamera> current_;
};

}  // namespace df
