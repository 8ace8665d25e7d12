/*
 * Measures the starting distance once, then derives the bar's fill from the distance that remains.
 */
#include "game/ui/LevelSlider.h"

#include <algorithm>

#include <glm/geometric.hpp>

#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "engine/ui/Image.h"
#include "game/flow/GameManager.h"

namespace df::game {

namespace {
float Distance(const GameObject& a, const GameObject& b) {
  return glm::distance(a.transform().position(), b.transform().position());
}
}  // namespace

bool LevelSlider::CheckTargetsExist() const { return player && target; }

void LevelSlider::Update() {
  if (!CheckTargetsExist()) return;
  // Stands ahead of the Play check, so the baseline is taken before the dude starts to move.
  if (!once) {
    totalDistance = Distance(*player, *target);
    once = true;
  }
  GameManager* gm = GameManager::Instance();
  if (gm && gm->CheckState(GameState::Play)) {
    if (Image* image = fill.Get()) image->fillAmount = Progress();
  }
}

float LevelSlider::Progress() const {
  // Guards the division when both ends start at the same point.
  if (!CheckTargetsExist() || totalDistance <= 0.0f) return 0.0f;
  // With a total of 200, being 50 away gives 0.75; being 250 away gives -0.25, raised to 0.
  return std::max(0.0f, 1.0f - Distance(*player, *target) / totalDistance);
}

}  // namespace df::game
