/*
 * Compares a transform's chain, from itself up to its root, level by level with the copy taken by
 * Capture, stopping at the first difference.
 */
#include "engine/physics/TransformWatch.h"

#include "engine/core/Transform.h"

namespace df {

bool TransformWatch::Changed(const Transform& t) const noexcept {
  std::size_t i = 0;
  for (const Transform* at = &t; at; at = at->parent(), ++i) {
    // No level was captured here; before the first Capture this already holds for `t` itself.
    if (i >= levels_.size()) return true;
    const Level& l = levels_[i];
    if (at->parent() != l.parent || at->localPosition() != l.position ||
        at->localRotation() != l.rotation || at->localScale() != l.scale) {
      return true;
    }
  }
  return i != levels_.size();
}

void TransformWatch::Capture(const Transform& t) {
  levels_.clear();
  for (const Transform* at = &t; at; at = at->parent()) {
    levels_.push_back({at->parent(), at->localPosition(), at->localRotation(), at->localScale()});
  }
}

}  // namespace df
