#include "game/steering/LevelAnimatorRest.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <limits>
#include <vector>

#include "engine/anim/Animator.h"
#include "engine/core/Time.h"
#include "engine/core/Transform.h"
#include "engine/services/SplinePath.h"
#include "game/flow/GameManager.h"
#include "game/steering/Movement.h"

namespace df::game {
namespace {

// Path samples this far apart find an object's place along the path, then finer ones
// around the nearest (world units).
constexpr float kCoarseStep = 2.0f;
constexpr float kFineStep = 0.25f;

// The distance along `path`, from `from` to `to` in steps of `step`, of the path point nearest
// to `p` on the ground plane.
float Nearest(const SplinePath& path, Vec3 p, float from, float to, float step) {
  float best = from;
  float bestSq = std::numeric_limits<float>::max();
  for (float d = from;; d += step) {
    const float at = d < to ? d : to;
    const Vec3 q = path.PointAt(at);
    const float dx = q.x - p.x, dz = q.z - p.z;
    const float sq = dx * dx + dz * dz;
    if (sq < bestSq) {
      bestSq = sq;
      best = at;
    }
    if (at >= to) break;
  }
  return best;
}

// The coarse samples of one path, taken once for all the animators that ask in one frame
// (a level's all ask in the frame it is made): each then scans the kept points instead of
// working the whole path out again.
struct CoarseSamples {
  ObjectId path;
  std::int64_t frame = -1;
  unsigned resets = 0;
  std::vector<float> at;
  std::vector<Vec3> points;
};

const CoarseSamples& CoarseOf(const SplinePath& path, float length) {
  static CoarseSamples kept;
  if (kept.path == path.objectId() && kept.frame == Time::frameCount() &&
      kept.resets == Time::resetCount() && !kept.at.empty() && kept.at.back() == length) {
    return kept;
  }
  kept.path = path.objectId();
  kept.frame = Time::frameCount();
  kept.resets = Time::resetCount();
  kept.at.clear();
  kept.points.clear();
  for (float d = 0.0f;; d += kCoarseStep) {
    const float at = d < length ? d : length;
    kept.at.push_back(at);
    kept.points.push_back(path.PointAt(at));
    if (at >= length) break;
  }
  return kept;
}

// Nearest over the coarse samples, as Nearest(path, p, 0, length, kCoarseStep) finds it.
float NearestCoarse(const SplinePath& path, Vec3 p, float length) {
  const CoarseSamples& samples = CoarseOf(path, length);
  float best = 0.0f;
  float bestSq = std::numeric_limits<float>::max();
  for (std::size_t i = 0; i < samples.at.size(); ++i) {
    const Vec3 q = samples.points[i];
    const float dx = q.x - p.x, dz = q.z - p.z;
    const float sq = dx * dx + dz * dz;
    if (sq < bestSq) {
      bestSq = sq;
      best = samples.at[i];
    }
  }
  return best;
}

float PlaceAlong(const SplinePath& path, Vec3 p) {
  const float length = path.length();
  if (!(length > 0.0f) || !std::isfinite(length)) return 0.0f;
  const float coarse = NearestCoarse(path, p, length);
  return Nearest(path, p, std::max(0.0f, coarse - kCoarseStep),
                 std::min(length, coarse + kCoarseStep), kFineStep);
}

}  // namespace

std::optional<float> LevelPlace(const Animator& animator) {
  GameManager* gm = GameManager::Instance();
  const SplinePath* path = gm ? gm->path.Get() : nullptr;
  if (!path) return std::nullopt;
  Transform& t = animator.transform();
  if (&t.root() != &path->transform().root()) return std::nullopt;  // not the level's own
  return PlaceAlong(*path, t.position());
}

Animator::Stretch NearTheDude() {
  GameManager* gm = GameManager::Instance();
  Movement* movement = gm ? gm->movement.Get() : nullptr;
  if (!movement) {
    constexpr float kAll = std::numeric_limits<float>::infinity();
    return {-kAll, kAll};
  }
  const float dude = movement->distanceTravelled;
  return {dude - kRestBehind, dude + kRestAhead};
}

bool FarFromTheDude(float place) {
  const Animator::Stretch near = NearTheDude();
  return place > near.hi || place < near.lo;
}

void InstallLevelAnimatorRest() { Animator::SetRestRule({&LevelPlace, &FarFromTheDude, &NearTheDude}); }

}  // namespace df::game
