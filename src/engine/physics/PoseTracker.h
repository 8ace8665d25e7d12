#pragma once
// PoseTracker tells the physics world which transforms moved since it last looked, cheaply
// enough to ask for every collider every step. It keeps one node per watched transform and per
// ancestor of one, shared by everything below it: each node remembers its transform's local
// pose, scale and parent, and is compared at most once per step, so 300 colliders under one
// common root cost 300 comparisons and one more, not one walk of the hierarchy each.
//
// A node never dereferences a transform it has not just seen alive: a watched transform is
// alive while its watcher is, and a parent is reached only through its live child's parent
// pointer. So a transform destroyed or reparented behind the tracker's back reads as a
// change and is never touched. Internal to the physics module; main thread only.
//
// So that a step need not ask about every collider, the tracker listens to its transforms
// (Transform::Listener): a write marks the node, and CollectMoved hands out the users below
// marked nodes, the only ones whose answer can be "changed". A transform another tracker
// listens to already is asked every step instead.

#include <cstdint>
#include <unordered_map>
#include <vector>

#include "engine/core/Math.h"
#include "engine/core/Object.h"
#include "engine/core/Transform.h"

namespace df {

class PoseTracker final : Transform::Listener {
 public:
  using Handle = int;
  static constexpr Handle kNone = -1;

  PoseTracker() = default;
  PoseTracker(const PoseTracker&) = delete;
  PoseTracker& operator=(const PoseTracker&) = delete;
  ~PoseTracker();

  // Starts watching `t` (and its ancestors); the new node counts as changed until captured.
  // `user` (may be null) is what CollectMoved reports for it. Every Watch is matched by one
  // Unwatch with the same user.
  [[nodiscard]] Handle Watch(Transform& t, void* user = nullptr);
  void Unwatch(Handle h, void* user = nullptr);

  // Appends the users of every node written since the last call, and of the nodes below
  // those, each once; the others are unchanged. Call at the start of a step.
  void CollectMoved(std::vector<void*>& users);

  // Opens a new step: Changed() answers are remembered until the next BeginStep.
  void BeginStep() noexcept { ++stamp_; }
  // True when `t` (the watched transform of `h`) or an ancestor has another local pose, scale
  // or parent than when last captured. A node whose parent changed is relinked here.
  [[nodiscard]] bool Changed(Handle h, const Transform& t) {
    const Node& n = nodes_[static_cast<std::size_t>(h)];
    return n.stamp == stamp_ ? n.changed : Evaluate(h, t);
  }
  // Takes the current local values of every node found changed in this step, so that they
  // read as unchanged from the next step on. Call once everything was asked, before anything
  // can be destroyed.
  void CaptureChanged();
  // Takes the current local values of `t`, watched by `h`, now (a body wrote its own pose).
  void Capture(Handle h, const Transform& t);
  // Levels from this node up to its root (1 for a root object).
  [[nodiscard]] int Depth(Handle h) const;

  [[nodiscard]] std::size_t nodeCount() const noexcept { return byId_.size(); }

 private:
  // A transform's local values as last captured.
  struct Local {
    Vec3 position{0, 0, 0};
    Quat rotation{1, 0, 0, 0};
    Vec3 scale{0, 0, 0};
  };
  static Local LocalOf(const Transform& t) noexcept;

  struct Node {
    ObjectId id;                // the transform
    ObjectId parentId;          // its parent when captured (zero: a root)
    const Transform* seen = nullptr;  // the transform, alive while this step's sync runs
    Transform* listened = nullptr;    // the transform while this tracker listens to it
    Handle parent = kNone;      // the parent's node
    Local local;
    int refs = 0;               // watchers plus child nodes
    std::uint32_t stamp = 0;    // the step of the `changed` answer
    std::uint32_t collected = 0;  // the CollectMoved round that last reported this subtree
    bool changed = true;
    bool captured = false;
    bool written = false;       // written since the last CollectMoved
    std::vector<Handle> kids;   // child nodes
    std::vector<void*> users;
  };

  void Moved(int token) noexcept override;
  void Gone(int token) noexcept override;
  void Collect(Handle h, std::vector<void*>& users);
  void Link(Handle child, Handle parent);
  void Unlink(Handle child, Handle parent);
  bool Evaluate(Handle h, const Transform& t);
  Handle NodeFor(Transform& t);
  void Release(Handle h);
  void Take(Node& n, const Transform& t);
  static std::uint64_t Key(ObjectId id) noexcept {
    return (static_cast<std::uint64_t>(id.index) << 32) | id.generation;
  }

  std::vector<Node> nodes_;
  std::vector<Handle> free_;
  std::unordered_map<std::uint64_t, Handle> byId_;
  std::vector<Handle> changedThisStep_;
  std::vector<Handle> written_;  // nodes written since the last CollectMoved
  std::vector<Handle> polled_;   // nodes another tracker listens to: reported every round
  std::uint32_t stamp_ = 1;
  std::uint32_t round_ = 0;
};

}  // namespace df
