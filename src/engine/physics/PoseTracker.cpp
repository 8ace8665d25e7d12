/*
 * Keeps a reference-counted forest of nodes that mirrors the watched transforms and their
 * ancestors, and finds which of them changed without walking every chain in full. Writes arrive
 * through Moved and queue in written_; CollectMoved turns that queue, plus the polled nodes, into
 * users to ask about. Evaluate then compares a node and its ancestors with their captured values
 * and caches the answer under stamp_, and CaptureChanged ends the step by taking the new values.
 * Handles are indexes into nodes_, so they survive its growth, while references into it do not.
 */
#include "engine/physics/PoseTracker.h"

#include <algorithm>
#include <cassert>

#include "engine/core/Transform.h"

namespace df {

PoseTracker::~PoseTracker() {
  for (Node& n : nodes_) {
    if (n.listened) n.listened->Listen(nullptr, 0);
  }
}

PoseTracker::Handle PoseTracker::NodeFor(Transform& t) {
  const auto it = byId_.find(Key(t.objectId()));
  if (it != byId_.end()) {
    ++nodes_[static_cast<std::size_t>(it->second)].refs;
    return it->second;
  }
  // Parents come first: the recursion may grow nodes_, so no Node reference is taken before it. It
  // also adds one reference to the parent, which this node holds until it is released or relinked.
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
  n.refs = 1;
  if (t.Listen(this, h)) {
    n.listened = &t;
  } else {
    polled_.push_back(h);
  }
  byId_.emplace(Key(n.id), h);
  Link(h, parent);
  return h;
}

void PoseTracker::Link(Handle child, Handle parent) {
  nodes_[static_cast<std::size_t>(child)].parent = parent;
  if (parent != kNone) nodes_[static_cast<std::size_t>(parent)].kids.push_back(child);
}

void PoseTracker::Unlink(Handle child, Handle parent) {
  if (parent != kNone) std::erase(nodes_[static_cast<std::size_t>(parent)].kids, child);
}

PoseTracker::Handle PoseTracker::Watch(Transform& t, void* user) {
  const Handle h = NodeFor(t);
  if (user) nodes_[static_cast<std::size_t>(h)].users.push_back(user);
  return h;
}

void PoseTracker::Unwatch(Handle h, void* user) {
  if (h == kNone) return;
  if (user) std::erase(nodes_[static_cast<std::size_t>(h)].users, user);
  Release(h);
}

// Frees upwards for as long as counts reach zero. With one watched child under a root both have
// refs 1, so unwatching the child frees both; a second watched child leaves the root at 1 and the
// loop stops there.
void PoseTracker::Release(Handle h) {
  while (h != kNone) {
    Node& n = nodes_[static_cast<std::size_t>(h)];
    assert(n.refs > 0);
    if (--n.refs > 0) return;
    const Handle parent = n.parent;
    Unlink(h, parent);
    if (n.listened) {
      n.listened->Listen(nullptr, 0);
    } else {
      std::erase(polled_, h);
    }
    byId_.erase(Key(n.id));
    nodes_[static_cast<std::size_t>(h)] = Node{};
    free_.push_back(h);
    h = parent;  // the parent loses this node as a child
  }
}

void PoseTracker::Moved(int token) noexcept {
  Node& n = nodes_[static_cast<std::size_t>(token)];
  if (n.written) return;
  n.written = true;
  written_.push_back(token);
}

void PoseTracker::Gone(int token) noexcept {
  // Its watchers go with it; until they do, nothing reads the transform.
  nodes_[static_cast<std::size_t>(token)].listened = nullptr;
}

void PoseTracker::CollectMoved(std::vector<void*>& users) {
  ++round_;
  for (const Handle h : polled_) Collect(h, users);
  for (const Handle h : written_) {
    Node& n = nodes_[static_cast<std::size_t>(h)];
    n.written = false;
    // A node freed after its write is still queued, with refs 0. If its slot was reused and
    // written again, the handle is queued twice and the round check in Collect drops the second.
    if (n.refs > 0) Collect(h, users);
  }
  written_.clear();
}

void PoseTracker::Collect(Handle h, std::vector<void*>& users) {
  Node& n = nodes_[static_cast<std::size_t>(h)];
  if (n.collected == round_) return;
  n.collected = round_;
  users.insert(users.end(), n.users.begin(), n.users.end());
  for (std::size_t i = 0; i < nodes_[static_cast<std::size_t>(h)].kids.size(); ++i) {
    Collect(nodes_[static_cast<std::size_t>(h)].kids[i], users);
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
  Transform* p = t.parent();
  const ObjectId parentNow = p ? p->objectId() : ObjectId{};
  if (parentNow != n->parentId) {
    // Reparented: follow the new parent from now on.
    const Handle old = n->parent;
    // Taken before the old parent is released, so that ancestors shared by both chains never drop
    // to zero and lose their captured values.
    const Handle next = p ? NodeFor(*p) : kNone;
    Unlink(h, old);
    Link(h, next);
    n = &nodes_[static_cast<std::size_t>(h)];  // NodeFor may have grown the table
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
    // Skips slots freed since they were queued, such as an old parent let go by a relink, and
    // slots reused but not evaluated in this step, whose `seen` is not set.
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
