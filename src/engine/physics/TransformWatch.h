#pragma once
// TransformWatch remembers the local pose, scale and parent of a transform and of each of its
// ancestors. Changed() then tells, with a few comparisons and no maths, whether anything up the
// chain moved since Capture(): a move by code, a moving parent, a new parent. The physics world
// keeps one per body and per collider so that only what moved is pushed to Bullet.
//
// The watch stores parent pointers only to compare them, never to follow them: a destroyed
// ancestor is seen as a change, not dereferenced.

#include <cstddef>
#include <vector>

#include "engine/core/Math.h"

namespace df {

class Transform;

class TransformWatch {
 public:
  // True when `t` or an ancestor has a different local pose, scale or parent than at the last
  // Capture (always true before the first Capture). Call with the same transform each time.
  [[nodiscard]] bool Changed(const Transform& t) const noexcept;
  void Capture(const Transform& t);
  // Forgets the captured chain, so the next Changed() is true.
  void Reset() noexcept { levels_.clear(); }
  // Levels of the captured chain (1 for a root object); a body's depth in the hierarchy.
  [[nodiscard]] std::size_t depth() const noexcept { return levels_.size(); }

 private:
  struct Level {
    const Transform* parent;
    Vec3 position;
    Quat rotation;
    Vec3 scale;
  };
  std::vector<Level> levels_;
};

}  // namespace df
