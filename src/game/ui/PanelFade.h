#pragma once
// Sets the alpha of the FadeGroup on its own object to a percentage. A panel's animation calls
// Fade from its events (one per step) to fade the whole panel in or out, since clip tracks
// move, turn, scale and switch objects but do not reach widget colours.

#include "engine/core/Component.h"

namespace df::game {

class PanelFade : public Component {
 public:
  // `percent` is clamped to [0, 100]; nothing happens without a FadeGroup.
  void Fade(int percent);

  [[nodiscard]] bool ReceivesUpdates() const noexcept override { return false; }
};

}  // namespace df::game
