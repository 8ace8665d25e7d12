/*
 * Draws one colour at creation; with all six limits at their initial 0 it is black.
 */
#include "game/obstacles/RandomColor.h"

#include "engine/core/Random.h"
#include "engine/render/MeshRenderer.h"

namespace df::game {

void RandomColor::Awake() {
  auto* r = GetComponent<MeshRenderer>();
  if (!r) return;
  r->material().color =
      Random::ColorHSV(hueMin, hueMax, saturationMin, saturationMax, valueMin, valueMax);
}

}  // namespace df::game
