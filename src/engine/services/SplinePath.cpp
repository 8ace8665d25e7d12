#include "engine/services/SplinePath.h"

#include <stdexcept>

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Transform.h"

namespace df {

void SplinePath::Awake() { Rebuild(); }

void SplinePath::TakeFile() {
  if (fileTaken_ || !file) return;
  fileTaken_ = true;
  points = PathPoints(file.points);
  closed = file.closed;
  up = file.up;
}

bool SplinePath::Rebuild() {
  TakeFile();
  built_ = true;
  if (points.empty()) {  // not given yet (a path made by code gets its points after Awake)
    curve_ = SplineCurve();
    return false;
  }
  try {
    curve_ = SplineCurve(points, closed);
    return true;
  } catch (const std::invalid_argument& e) {
    curve_ = SplineCurve();
    Log::Error("SplinePath on '" + gameObject().name + "': " + e.what());
    return false;
  }
}

void SplinePath::EnsureBuilt() const {
  // Another component may ask before this one's Awake (Awake order follows creation); the
  // first question builds the curve. Building never changes what the path means, only when.
  if (!built_) const_cast<SplinePath*>(this)->Rebuild();
}

const SplineCurve& SplinePath::curve() const {
  EnsureBuilt();
  return curve_;
}

float SplinePath::length() const { return curve().length(); }

Vec3 SplinePath::PointAt(float distance) const {
  const SplineCurve& c = curve();
  if (c.empty()) return transform().position();
  return transform().TransformPoint(c.PointAt(distance));
}

Quat SplinePath::RotationAt(float distance) const {
  const SplineCurve& c = curve();
  if (c.empty()) return transform().rotation();
  return glm::normalize(transform().rotation() * math::LookRotation(c.TangentAt(distance), up));
}

}  // namespace df
