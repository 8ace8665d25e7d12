/*
 * Turns the stored status into a picture index and puts that picture on the icon's renderer.
 */
#include "game/finish/StatusCheck.h"

#include "engine/core/GameObject.h"
#include "engine/render/Material.h"
#include "engine/render/MeshRenderer.h"

namespace df::game {

void StatusCheck::ChangeStatus() {
  std::size_t index = 0;
  switch (status) {
    case Status::Happy: index = 0; break;
    case Status::Sad: index = 1; break;
    default: return;
  }
  // Set before the picture checks, so a category counts as revealed even when it has no picture or
  // renderer; a status outside the enumeration has already returned and does not count.
  shown_ = true;
  if (index >= images.size() || !images[index]) return;
  if (auto* renderer = GetComponent<MeshRenderer>()) renderer->material().mainTexture = images[index];
}

}  // namespace df::game
