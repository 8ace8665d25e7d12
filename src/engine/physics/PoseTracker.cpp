#include "engine/physics/PoseTracker.h"

#include <cassert>

#include "engine/core/Transform.h"

namespace df {

PoseTracker::Handle PoseTracker::NodeFor(const Transform& t) {
  const auto it = byId_.find(Key(t.objectId()));
  if (it != byId_.end()) {
    ++nodes_[static_cast<std::size_t>(it->second)].refs;
    return it->second;
  }
  const Handle parent = t.parent() ? NodeFor(*t.parent()) : kNone;
  Handle h;
  if (!free_.empty()) {
    h = free_.back();
    free_.pop_back();
  } else {
    h = static_cast<Handle>(nodes_.size());
    nodes_.emplace_back();
  }
  Node& n = nodes_[static_cast<std::size_t>(h)];
  n = Node{};
  n.id = t.objectId();
  n.parentId = t.parent() ? t.parent()->objectId() : ObjectId{};
  n.parent = parent;
  n.refs = 1;
  byId_.emplace(Key(n.id), h);
  return h;
}

PoseTracker::Handle PoseTracker::Watch(const Transform& t) { return NodeFor(t); }

void PoseTracker::Unwatch(Handle h) {
  if (h != kNone) Release(h);
}

void PoseTracker::Release(Handle h) {
  while (h != kNone) {
    Node& n = nodes_[static_cast<std::size_t>(h)];
    assert(n.refs > 0);
    if (--n.refs > 0) return;
    const Handle parent = n.parent;
    byId_.erase(Key(n.id));
    n = Node{};
    free_.push_back(h);
    h = parent;  // the parent loses this node as a child
  }
}

PoseTracker::Local PoseTracker::LocalOf(const Transform& t) noexcept {
  return {t.localPosition(), t.localRotation(), t.localScale()};
}

void PoseTracker::Take(Node& n, const Transform& t) {
  n.local = LocalOf(t);
  n.captured = true;
}

bool PoseTracker::Evaluate(Handle h, const Transform& t) {
  Node* n = &nodes_[static_cast<std::size_t>(h)];
  n->stamp = stamp_;
  n->seen = &t;
  bool changed = !n->captured || t.localPosition() != n->local.position ||
                 t.localRotation() != n->local.rotation || t.localScale() != n->local.scale;
  const Transform* p = t.parent();
  const ObjectId parentNow = p ? p->objectId() : ObjectId{};
  if (parentNow != n->parentId) {
    // Reparented: follow the new parent from now on.
    const Handle old = n->parent;
    const Handle next = p ? NodeFor(*p) : kNone;
    n = &nodes_[static_cast<std::size_t>(h)];  // NodeFor may have grown the table
    n->parent = next;
    n->parentId = parentNow;
    if (old != kNone) Release(old);
    changed = true;
  }
  // The parent is asked even when this node changed by itself, so that every node of a
  // watched chain is captured in the step it changed.
  const Handle parent = n->parent;
  if (parent != kNone && Changed(parent, *p)) changed = true;
  n = &nodes_[static_cast<std::size_t>(h)];
  n->changed = changed;
  if (changed) changedThisStep_.push_back(h);
  return changed;
}

void PoseTracker::CaptureChanged() {
  for (const Handle h : changedThisStep_) {
    Node& n = nodes_[static_cast<std::size_t>(h)];
    if (n.refs > 0 && n.stamp == stamp_) Take(n, *n.seen);
  }
  changedThisStep_.clear();
}

void PoseTracker::Capture(Handle h, const Transform& t) { Take(nodes_[static_cast<std::size_t>(h)], t); }

int PoseTracker::Depth(Handle h) const {
  int depth = 0;
  for (; h != kNone; h = nodes_[static_cast<std::size_t>(h)].parent) ++depth;
  return depth;
}

}  // namespace df
