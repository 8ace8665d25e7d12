#pragma once
// The World holds the active scene: every GameObject, the lists the frame loop walks, the
// queue of objects waiting for destruction and the timed sequences. One World lives for the
// whole run; loading a scene empties it and fills it again.
//
// Structural changes are safe at any time: objects created during a phase are awoken at once
// but first Start (and join the updates) at the next Start phase; Destroy is queued and takes
// effect at the end of the frame; DestroyImmediate acts at once.

#include <array>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <typeindex>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/EngineContext.h"
#include "engine/core/Coroutine.h"
#include "engine/core/GameObject.h"

namespace df {

// Per-class execution order: lower runs first in every phase (Awake, OnEnable, Start and the
// updates); equal orders run in creation order. Classes not listed have order 0.
class ExecutionOrder {
 public:
  static void Set(std::type_index type, int order);
  template <class T>
  static void Set(int order) { Set(std::type_index(typeid(T)), order); }
  [[nodiscard]] static int Of(std::type_index type);
};

class World {
 public:
  World();
  ~World();
  World(const World&) = delete;
  World& operator=(const World&) = delete;

  // A count that grows whenever any world's tree changes shape: an object made, destroyed,
  // switched on or off or given another parent, a component added or switched on or off.
  // Something worked out from a tree (a UI layout) holds while the count stays. Main thread.
  [[nodiscard]] static std::uint64_t shapeCount() noexcept { return shapeCount_; }
  static void ShapeChanged() noexcept { ++shapeCount_; }

  // The World the game's static helpers (Find, Destroy, ...) act on.
  [[nodiscard]] static World* Current() noexcept { return EngineContext::Current().world; }
  static void SetCurrent(World* world) noexcept { EngineContext::Current().world = world; }

  // A new empty object (with only its Transform), a child of `parent` when given, at the
  // parent's origin.
  GameObject* CreateObject(std::string name, Transform* parent = nullptr);

  // Destroys a GameObject (with its children) or a single component at the end of this frame,
  // or `delay` seconds of game time later.
  void Destroy(Object* object, float delay = 0.0f);
  void DestroyImmediate(Object* object);
  // Destroys every object now (scene unload): OnDisable and OnDestroy run as for Destroy.
  void Clear();

  [[nodiscard]] GameObject* Find(std::string_view name) const;
  // True while `go` is being destroyed (its OnDisable and OnDestroy hooks are running).
  [[nodiscard]] static bool IsDying(const GameObject& go) noexcept { return go.dying_; }
  template <class T>
  [[nodiscard]] T* FindObjectOfType(bool includeInactive = false) const {
    for (const auto& go : objects_) {
      if (go->dying_ || !(includeInactive || go->activeInHierarchy())) continue;
      if (T* t = go->GetComponent<T>()) return t;
    }
    return nullptr;
  }
  template <class T>
  [[nodiscard]] std::vector<T*> FindObjectsOfType(bool includeInactive = false) const {
    std::vector<T*> out;
    for (const auto& go : objects_) {
      if (go->dying_ || !(includeInactive || go->activeInHierarchy())) continue;
      go->GetComponents<T>(out);
    }
    return out;
  }
  // Every object, in creation order (roots and children alike).
  [[nodiscard]] const std::vector<std::unique_ptr<GameObject>>& objects() const noexcept {
    return objects_;
  }
  [[nodiscard]] Scheduler& scheduler() noexcept { return scheduler_; }

  // While a batch is open, components that become active are awoken when the outermost batch
  // closes, all Awakes (with their OnEnables) in execution order. Scene loads and Instantiate
  // build whole trees inside a batch so that every reference is set before any Awake runs.
  class ActivationBatch {
   public:
    explicit ActivationBatch(World& world) : world_(world) { ++world_.batchDepth_; }
    // Closes the batch if Close was not called; an exception of an Awake is logged here,
    // since a destructor cannot pass it on.
    ~ActivationBatch();
    ActivationBatch(const ActivationBatch&) = delete;
    ActivationBatch& operator=(const ActivationBatch&) = delete;

    // Runs the collected Awakes and OnEnables (when this is the outermost batch). An
    // exception of one of them passes to the caller; the rest of the batch is not awoken.
    void Close();

   private:
    World& world_;
    bool closed_ = false;
  };

  // The frame's phases; only the Engine calls these.
  void RunStarts();
  void RunFixedUpdate();
  void RunUpdate();
  void RunLateUpdate();
  // Update of only the components that run while the game is paused.
  void RunPausedUpdate();

  // A late updater with nothing to do for a while steps out of the late walk, so that it costs
  // nothing at all: RestFromLateUpdate, called from its own LateUpdate, takes it out (false when
  // not called so), and it is not called again until WakeLateUpdate puts it back at its own
  // place in the order. Disabling it, deactivating or destroying its object wakes it. While
  // anything rests, the waker set for an order (SetLateWaker, one for the whole run) is called
  // in each late walk where that order begins, before any component of that order or later
  // runs: what it wakes runs in that same walk, at its own place.
  bool RestFromLateUpdate(Component& c);
  void WakeLateUpdate(Component& c);
  [[nodiscard]] static bool RestsFromLateUpdate(const Component& c) noexcept { return c.lateResting_; }
  using LateWaker = void (*)(World&);
  static void SetLateWaker(int order, LateWaker waker) noexcept {
    lateWakerOrder_ = order;
    lateWaker_ = waker;
  }
  void FlushDestroyed();
  void RunApplicationQuit();

 private:
  friend class GameObject;
  friend class Component;

  void OnComponentAdded(Component& c);
  void Awaken(Component& c);
  void Enable(Component& c);
  void Disable(Component& c);
  void RefreshActive(GameObject& go);
  void CollectSubtree(GameObject& go, std::vector<GameObject*>& out);
  void DestroyNow(std::vector<GameObject*>& roots, std::vector<Component*>& loose);
  void DestroyTrees(std::vector<GameObject*>& roots, std::vector<Component*>& loose);
  void ForgetComponents(const std::vector<Component*>& dying, bool iterating);
  // Calls `fn` for each enabled, active component of `list`, in order; one whose call ran
  // the phase's default (its `idle` flag set) leaves the list at the end of the frame.
  template <class Fn>
  void ForEachBehaviour(std::vector<Component*>& list, bool Component::*idle, Fn&& fn);
  // The started components' lists, each in execution order.
  [[nodiscard]] std::array<std::vector<Component*>*, 3> PhaseLists() noexcept {
    return {&fixedUpdaters_, &updaters_, &lateUpdaters_};
  }
  static bool RunsBefore(const Component* a, const Component* b);
  // Counts a phase walking the lists, until the scope ends (also by an exception).
  struct IterationGuard {
    explicit IterationGuard(int& n) : n_(n) { ++n_; }
    ~IterationGuard() { --n_; }
    IterationGuard(const IterationGuard&) = delete;
    IterationGuard& operator=(const IterationGuard&) = delete;
    int& n_;
  };

  static inline std::uint64_t shapeCount_ = 1;
  static inline int lateWakerOrder_ = 0;
  static inline LateWaker lateWaker_ = nullptr;

  std::vector<std::unique_ptr<GameObject>> objects_;
  // Started components, in execution order, for each phase; null = removed. A component
  // leaves a phase's list once that phase's call turned out to be the default.
  std::vector<Component*> fixedUpdaters_;
  std::vector<Component*> updaters_;
  std::vector<Component*> lateUpdaters_;
  std::vector<Component*> pendingStart_;   // not started yet; null = removed
  std::vector<Component*> toAwaken_;       // collected while a batch is open
  std::vector<Ref<Object>> destroyQueue_;
  struct Delayed {
    Ref<Object> object;
    double at;
  };
  std::vector<Delayed> delayed_;
  Scheduler scheduler_;
  std::uint64_t nextSequence_ = 1;
  int batchDepth_ = 0;
  int iterating_ = 0;  // >0 while a phase walks its list
  bool listsHaveHoles_ = false;  // null entries wait for the end of the frame
  // The late walk's place: the index of the next entry it reads, while lateWalking_.
  std::size_t lateNext_ = 0;
  bool lateWalking_ = false;
  std::size_t restingCount_ = 0;  // components resting from the late walk
  bool destroying_ = false;       // inside DestroyNow
  std::vector<Ref<Object>> nestedImmediate_;  // DestroyImmediate calls made by its hooks
  // Lists a flush and a destruction fill and empty again, kept for their room.
  struct Scratch {
    std::vector<Ref<Object>> queue;
    std::vector<GameObject*> roots;
    std::vector<Component*> loose;
    std::vector<GameObject*> dyingObjects;
    std::vector<Component*> dying;
    std::vector<Ref<Component>> refs;
    std::vector<Component*> sorted;
    std::vector<Ref<Object>> walk;  // RefreshActive's copies, a stretch per call in progress
    std::vector<Component*> ready, started, merged;  // RunStarts'
    std::vector<Ref<Component>> starting;
  } scratch_;
};

// Shorthands on the current World, for game code.
void Destroy(Object* object, float delay = 0.0f);
void DestroyImmediate(Object* object);
template <class T>
[[nodiscard]] T* FindObjectOfType(bool includeInactive = false) {
  return World::Current() ? World::Current()->FindObjectOfType<T>(includeInactive) : nullptr;
}
template <class T>
[[nodiscard]] std::vector<T*> FindObjectsOfType(bool includeInactive = false) {
  return World::Current() ? World::Current()->FindObjectsOfType<T>(includeInactive)
                          : std::vector<T*>{};
}

}  // namespace df
