#pragma once
// A path through the level: a smooth curve through control points (a SplineCurve), given in
// the local space of this component's object, so moving or turning the object moves the path.
// Runners and dolly carts ask it for the point and the rotation at a travelled distance.
//
// Distances are world units along the curve as long as the path's object and its parents are
// not scaled (scale moves the points but distances stay in local units). Any distance is
// valid: the looping end rule takes it modulo length(), so a distance past the end continues
// from the start, on open and closed paths alike, and negative distances count back from the
// end.
//
// The points come from a scene or template (`points`, `closed`, `up`, or `file`: a path file by
// asset path, which replaces the other three) and are turned into a curve at Awake. Code that
// changes them later calls Rebuild(). Points that cannot make a path (fewer than two, a point
// repeating the one before it) are a load error when they come from a file or a scene; set by
// code, they leave the path empty (length 0, every point at the object's origin) and log an
// error naming the object. No points at all is an empty path too, without an error: a path made
// by code is awoken before its points are set.

#include <string>

#include "engine/core/Component.h"
#include "engine/core/Math.h"
#include "engine/services/PathFile.h"
#include "engine/services/PathPoints.h"
#include "engine/services/SplineCurve.h"

namespace df {

class SplinePath : public Component {
 public:
  PathPoints points;     // control points, local to this object
  bool closed = false;   // the last point joins back to the first
  Vec3 up = math::kUp;   // the path's up, local to this object; RotationAt keeps +Y near it
  PathFile file;         // when loaded, replaces points, closed and up at Awake

  [[nodiscard]] bool ReceivesUpdates() const noexcept override { return false; }
  void Awake() override;

  // Turns points / closed / up (or file) into the curve. False when they cannot make a path
  // (the reason is logged) or there are none: the path is then empty.
  bool Rebuild();

  // Length of the path in world units (0 while empty).
  [[nodiscard]] float length() const;
  // The world point at `distance` along the path, looping end rule included.
  [[nodiscard]] Vec3 PointAt(float distance) const;
  // The world rotation at `distance`: +Z along the direction of travel, +Y as close to the
  // path's up as the direction allows.
  [[nodiscard]] Quat RotationAt(float distance) const;

  // The curve in the object's local space (built on first use if Awake has not run yet).
  [[nodiscard]] const SplineCurve& curve() const;

 private:
  void TakeFile();
  void EnsureBuilt() const;

  SplineCurve curve_;
  bool built_ = false;
  bool fileTaken_ = false;
};

}  // namespace df
