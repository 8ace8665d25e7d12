/*
 * Converts a whole percentage to an alpha: 35 gives 0.35, and 140 gives 1.
 */
#include "game/ui/PanelFade.h"

#include <algorithm>

#include "engine/ui/FadeGroup.h"

namespace df::game {

void PanelFade::Fade(int percent) {
  if (auto* group = GetComponent<FadeGroup>()) {
    group->alpha = static_cast<float>(std::clamp(percent, 0, 100)) / 100.0f;
  }
}

}  // namespace df::game
