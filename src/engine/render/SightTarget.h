#pragma once
// Marks an object the camera must keep in view: its `points` (in the object's own space, so
// they follow its pose) are what see-through occluders (SeeThrough) keep a clear line to, and
// what checks of the view look for. Several targets may be enabled at once.
//
// Lifetimes: a target is listed while it is enabled in an active object; the list holds no
// target past its OnDisable or its destruction.

#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Math.h"

namespace df {

class World;

class SightTarget : public Component {
 public:
  std::vector<Vec3> points{{0, 1, 0}};

  SightTarget() = default;
  SightTarget(const SightTarget& other) : Component(other), points(other.points) {}
  ~SightTarget() override;

  [[nodiscard]] bool ReceivesUpdates() const noexcept override { return false; }
  void OnEnable() override;
  void OnDisable() override;

  // The points in world space, appended to `out`.
  void WorldPoints(std::vector<Vec3>& out) const;

  // The enabled targets of `world`, appended to `out`.
  static void InWorld(const World& world, std::vector<const SightTarget*>& out);

 private:
  bool listed_ = false;
};

}  // namespace df
