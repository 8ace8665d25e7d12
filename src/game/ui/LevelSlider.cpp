/*
 * Measures the whole way once, then turns the dude's place into a fill share on each Update in
 * Play. The first Update with both ends present chooses between path and straight line and stores
 * the choice with the total. Progress relies on both, so before that it gives 0.
 */
#include "game/ui/LevelSlider.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include <glm/geometric.hpp>

#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "engine/ui/Image.h"
#include "engine/services/SplinePath.h"
#include "game/flow/GameManager.h"
#include "game/steering/Movement.h"

namespace df::game {

namespace {

float Distance(const GameObject& a, const GameObject& b) {
  return glm::distance(a.transform().position(), b.transform().position());
}

// The distance along `path` of its point nearest to `p`: samples a unit apart, then finer
// ones around the nearest.
float PlaceOnPath(const SplinePath& path, Vec3 p) {
  const float length = path.length();
  // Written as a negation so that NaN is refused too; an infinite length would keep the sampling
  // loop from ending.
  if (!(length > 0.0f) || !std::isfinite(length)) return 0.0f;
  auto nearest = [&](float from, float to, float step) {
    float best = from, bestSq = std::numeric_limits<float>::max();
    for (float d = from; d <= to; d += step) {
      const Vec3 q = path.PointAt(d) - p;
      // Strictly less, so of two equally near samples the earlier one along the path wins.
      if (const float sq = glm::dot(q, q); sq < bestSq) bestSq = sq, best = d;
    }
    return best;
  };
  const float coarse = nearest(0.0f, length, 1.0f);
  // On a straight path of length 20 with the nearest point at 7.32, the coarse pass gives 7 and
  // this one samples 6 to 8, landing near 7.3.
  return nearest(std::max(0.0f, coarse - 1.0f), std::min(length, coarse + 1.0f), 0.05f);
}

}  // namespace

bool LevelSlider::CheckTargetsExist() const { return player && target; }

void LevelSlider::Update() {
  if (!CheckTargetsExist()) return;
  GameManager* gm = GameManager::Instance();
  if (!once) {
    const SplinePath* path = gm ? gm->path.Get() : nullptr;
    alongPath = path && gm->movement;
    totalDistance = alongPath ? PlaceOnPath(*path, target->transform().position()) - kFinishReach
                              : Distance(*player, *target);
    once = true;
  }
  if (gm && gm->CheckState(GameState::Play)) {
    if (Image* image = fill.Get()) image->fillAmount = Progress();
  }
}

float LevelSlider::Progress() const {
  // Taking off the reach can leave a total of zero or less when the finish is close to the start;
  // this also keeps the divisions below from dividing by zero.
  if (!CheckTargetsExist() || totalDistance <= 0.0f) return 0.0f;
  if (alongPath) {
    GameManager* gm = GameManager::Instance();
    const Movement* runner = gm ? gm->movement.Get() : nullptr;
    if (!runner) return 0.0f;
    return std::clamp(runner->distanceTravelled / totalDistance, 0.0f, 1.0f);
  }
  // With a total of 40 and 10 left this gives 0.75; moving farther away than at the start would go
  // negative, hence the floor.
  return std::max(0.0f, 1.0f - Distance(*player, *target) / totalDistance);
}

}  // namespace df::game
