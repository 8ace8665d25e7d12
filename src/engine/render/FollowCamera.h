#pragma once
// A follow camera: a virtual camera that says where the view should be. It follows one object
// at an offset and turns to look at another. It draws nothing itself: the CameraBrain on the
// real Camera's object takes its pose each frame.
//
// Follow cameras are switched by activating their objects: among the active, enabled ones the
// highest `priority` wins, and between equal priorities the one enabled most recently. So
// activating a camera's object hands the view to it, and deactivating it hands the view back
// to the one that had it before.
//
// Each frame its object is moved to the follow target's position plus `offset`, and turned to
// look at the look-at target. The offset is in world units, in world axes turned by the follow
// target's heading (its rotation about +Y only, so slopes and jumps do not tilt it) when
// `offsetSpace` is TargetYaw, or in plain world axes when it is World. With no follow target
// the camera keeps its place; with no look-at target it keeps its rotation (so clearing both
// freezes the view where it is). `damping` (seconds) lets the position trail the goal: it
// closes about 63 % of the gap in that time. 0 is rigid. Rotation is never damped, so the
// look-at target stays centred. The first frame a camera drives the view it starts at its goal
// (a cut, not a glide).

#include <cstdint>

#include "engine/core/Component.h"
#include "engine/core/Math.h"
#include "engine/core/Object.h"

namespace df {

class Transform;
class World;

class FollowCamera : public Component {
 public:
  enum class OffsetSpace { World = 0, TargetYaw = 1 };

  Ref<Transform> follow;  // whose position the camera keeps `offset` from
  Ref<Transform> lookAt;  // what the camera turns to face
  Vec3 offset{0, 0, 0};
  OffsetSpace offsetSpace = OffsetSpace::TargetYaw;
  float damping = 0.0f;  // seconds; 0 = rigid
  int priority = 0;      // higher wins over recency

  FollowCamera() = default;
  FollowCamera(const FollowCamera& other);
  ~FollowCamera() override;

  [[nodiscard]] bool ReceivesUpdates() const noexcept override { return false; }
  void OnEnable() override;
  void OnDisable() override;

  // Moves this object to this frame's pose. `cut`: jump to the goal, ignoring damping. Called by
  // the CameraBrain that uses this camera, once a frame.
  void UpdateView(float deltaTime, bool cut);

  // The follow camera that drives the view in `world`, or nullptr when none is active.
  [[nodiscard]] static FollowCamera* Live(const World& world);

 private:
  [[nodiscard]] Vec3 Goal() const;

  std::uint64_t enabledAt_ = 0;  // order of the last OnEnable, across all follow cameras
  bool listed_ = false;
};

}  // namespace df
