/*
 * Turns its object towards a remembered camera, searching the world again when that camera is
 * gone, disabled or inactive.
 */
#include "engine/render/FaceCamera.h"

#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "engine/core/World.h"
#include "engine/render/Camera.h"

namespace df {

void FaceCamera::LateUpdate() {
  Camera* camera = camera_.Get();
  if (!camera || !camera->enabled() || !camera->gameObject().activeInHierarchy()) {
    camera = nullptr;
    for (Camera* c : gameObject().world().FindObjectsOfType<Camera>()) {
      if (!c->enabled()) continue;
      // The first enabled camera is a fallback that a tagged one replaces.
      if (!camera || c->CompareTag("MainCamera")) camera = c;
      if (c->CompareTag("MainCamera")) break;
    }
    // Finding none stores null, so the search repeats next frame.
    camera_ = camera;
  }
  if (!camera) return;
  Vec3 toCamera = camera->transform().position() - transform().position();
  toCamera.y = 0.0f;
  if (glm::length(toCamera) < 1e-4f) return;
  transform().SetRotation(math::LookRotation(glm::normalize(toCamera), math::kUp));
}

}  // namespace df
