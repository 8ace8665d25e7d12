#pragma once
// Turns its object about the world's up axis to face the main camera, each frame after the
// camera has been placed: a still figure that the camera circles is always seen from the
// front, never side-on. Only the heading changes; a camera straight above leaves it as it is.
//
// The camera is found once and kept (a weak handle), and looked for again once it has gone.

#include "engine/core/Component.h"
#include "engine/core/Object.h"

namespace df {

class Camera;

// After the CameraBrain, so it faces where the camera is this frame.
inline constexpr int kFaceCameraOrder = 1005;

class FaceCamera : public Component {
 public:
  void LateUpdate() override;

 private:
  Ref<Camera> camera_;
};

}  // namespace df
