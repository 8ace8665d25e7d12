/*
 * Copies the live follow camera's pose onto this object after letting it update.
 */
#include "engine/render/CameraBrain.h"

#include "engine/core/GameObject.h"
#include "engine/core/Time.h"
#include "engine/core/Transform.h"

namespace df {

void CameraBrain::LateUpdate() {
  FollowCamera* live = FollowCamera::Live(gameObject().world());
  if (!live) {
    current_.Reset();
    return;
  }
  // Compared before current_ is overwritten; after a frame without a live camera, the next one
  // cuts.
  const bool cut = live != current_.Get();
  current_ = live;
  live->UpdateView(Time::deltaTime(), cut);
  const Transform& view = live->transform();
  transform().SetPositionAndRotation(view.position(), view.rotation());
}

}  // namespace df
