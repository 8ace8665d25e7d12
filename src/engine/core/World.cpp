#include "engine/core/World.h"

#include <algorithm>
#include <iterator>
#include <unordered_map>

#include "engine/core/Log.h"
#include "engine/core/Time.h"
#include "engine/core/Transform.h"

namespace df {
namespace {

std::unordered_map<std::type_index, int>& orders() {
  static std::unordered_map<std::type_index, int> m;
  return m;
}

}  // namespace

void ExecutionOrder::Set(std::type_index type, int order) { orders()[type] = order; }

int ExecutionOrder::Of(std::type_index type) {
  const auto& m = orders();
  const auto it = m.find(type);
  return it == m.end() ? 0 : it->second;
}

World::World() = default;

World::~World() {
  Clear();
  EngineContext::Forget(this);
}

GameObject* World::CreateObject(std::string name, Transform* parent) {
  auto go = std::unique_ptr<GameObject>(new GameObject(*this, std::move(name)));
  GameObject* raw = go.get();
  raw->sequence_ = nextSequence_++;
  objects_.push_back(std::move(go));
  if (parent) raw->transform().SetParent(parent, false);
  return raw;
}

GameObject* World::Find(std::string_view name) const {
  for (const auto& go : objects_) {
    if (!go->dying_ && go->activeInHierarchy() && go->name == name) return go.get();
  }
  return nullptr;
}

// --- lifecycle ----------------------------------------------------------------------------

void World::OnComponentAdded(Component& c) {
  c.sequence_ = nextSequence_++;
  c.executionOrder_ = ExecutionOrder::Of(std::type_index(typeid(c)));
  if (c.gameObject().activeInHierarchy()) Awaken(c);
}

void World::Awaken(Component& c) {
  if (batchDepth_ > 0) {
    toAwaken_.push_back(&c);
    return;
  }
  if (!c.awoken_) {
    c.awoken_ = true;
    c.Awake();
  }
  Enable(c);
}

void World::Enable(Component& c) {
  if (c.enabled_ && !c.onEnableCalled_ && c.gameObject().activeInHierarchy() && !c.dying_) {
    c.onEnableCalled_ = true;
    // Waits for its Start; components never enabled are never looked at by the Start phase.
    if (!c.started_ && !c.pendingStart_ && c.ReceivesUpdates()) {
      c.pendingStart_ = true;
      pendingStart_.push_back(&c);
    }
    c.OnEnable();
  }
}

void World::Disable(Component& c) {
  // Back in the late walk, where enabling it again finds it; before OnDisable, which may
  // destroy it.
  if (c.lateResting_) WakeLateUpdate(c);
  if (c.onEnableCalled_) {
    c.onEnableCalled_ = false;
    c.OnDisable();
  }
}

World::ActivationBatch::~ActivationBatch() {
  if (closed_) return;
  try {
    Close();
  } catch (const std::exception& e) {
    Log::Error(std::string("an Awake or OnEnable failed: ") + e.what());
  }
}

void World::ActivationBatch::Close() {
  if (closed_) return;
  closed_ = true;
  if (--world_.batchDepth_ > 0) return;
  // Awake each collected component in execution order. Objects an Awake creates are outside
  // the batch: they are awoken at once, inside that Awake.
  std::vector<Component*> batch;
  batch.swap(world_.toAwaken_);
  std::stable_sort(batch.begin(), batch.end(), [](const Component* a, const Component* b) {
    return a->executionOrder_ < b->executionOrder_;
  });
  std::vector<Ref<Component>> refs(batch.begin(), batch.end());
  for (const auto& ref : refs) {
    Component* c = ref.Get();
    if (!c || !c->gameObject().activeInHierarchy()) continue;
    if (!c->awoken_) {
      c->awoken_ = true;
      c->Awake();
    }
    world_.Enable(*c);
  }
}

void World::RefreshActive(GameObject& go) {
  const Transform* p = go.transform().parent();
  const bool now = go.activeSelf_ && (!p || p->gameObject().activeInHierarchy_);
  if (now == go.activeInHierarchy_) return;
  go.activeInHierarchy_ = now;
  const Ref<GameObject> self = &go;
  // Hooks may change the hierarchy or destroy this object: walk copies, check the handle.
  // The copies go on one list kept for its room, each call's own stretch at its end (a hook's
  // nested call adds and takes back its own stretch after it), read by place since the list
  // may move while it grows.
  std::vector<Ref<Object>>& walk = scratch_.walk;
  const std::size_t base = walk.size();
  struct Trim {
    std::vector<Ref<Object>>& walk;
    std::size_t base;
    ~Trim() { walk.resize(base); }
  } trim{walk, base};
  for (const auto& c : go.components_) walk.emplace_back(c.get());
  const std::size_t components = walk.size();
  for (std::size_t i = base; i < components; ++i) {
    Component* c = static_cast<Component*>(walk[i].Get());
    if (!c) continue;
    if (now) {
      Awaken(*c);
    } else {
      Disable(*c);
      scheduler_.StopAll(*c);
    }
  }
  if (!self) return;
  walk.resize(base);
  for (Transform* t : go.transform().children()) walk.emplace_back(&t->gameObject());
  const std::size_t kids = walk.size();
  for (std::size_t i = base; i < kids; ++i) {
    if (auto* child = static_cast<GameObject*>(walk[i].Get())) RefreshActive(*child);
  }
}

// --- destruction --------------------------------------------------------------------------

void World::Destroy(Object* object, float delay) {
  if (!object) return;
  if (dynamic_cast<Transform*>(object)) {
    Log::Error("a Transform cannot be destroyed on its own; destroy its GameObject");
    return;
  }
  if (delay > 0.0f) {
    delayed_.push_back({object, Time::frameTime() + delay});
    return;
  }
  if (auto* go = dynamic_cast<GameObject*>(object)) {
    if (go->destroyQueued_) return;
    go->destroyQueued_ = true;
  } else if (auto* c = dynamic_cast<Component*>(object)) {
    if (c->destroyQueued_) return;
    c->destroyQueued_ = true;
  }
  destroyQueue_.emplace_back(object);
}

void World::DestroyImmediate(Object* object) {
  if (!object) return;
  std::vector<GameObject*> roots;
  std::vector<Component*> loose;
  if (auto* go = dynamic_cast<GameObject*>(object)) {
    roots.push_back(go);
  } else if (auto* c = dynamic_cast<Component*>(object)) {
    if (dynamic_cast<Transform*>(c)) {
      Log::Error("a Transform cannot be destroyed on its own; destroy its GameObject");
      return;
    }
    loose.push_back(c);
  }
  DestroyNow(roots, loose);
}

void World::FlushDestroyed() {
  if (!delayed_.empty()) {
    const double now = Time::frameTime();
    // Destroy(object) with no delay only queues: delayed_ does not change inside the loop.
    for (const Delayed& d : delayed_) {
      if (d.object && now >= d.at) Destroy(d.object.Get());
    }
    std::erase_if(delayed_, [now](const Delayed& d) { return !d.object || now >= d.at; });
  }
  // OnDestroy may queue more destruction: keep flushing until the queue is empty.
  // The lists are the world's own, so that they keep their room from frame to frame; only
  // the end of a frame flushes, never from inside a flush.
  while (!destroyQueue_.empty()) {
    std::vector<Ref<Object>>& queue = scratch_.queue;
    queue.clear();
    queue.swap(destroyQueue_);
    std::vector<GameObject*>& roots = scratch_.roots;
    std::vector<Component*>& loose = scratch_.loose;
    roots.clear();
    loose.clear();
    for (const auto& ref : queue) {
      Object* o = ref.Get();
      if (auto* go = dynamic_cast<GameObject*>(o)) {
        roots.push_back(go);
      } else if (auto* c = dynamic_cast<Component*>(o)) {
        loose.push_back(c);
      }
    }
    DestroyNow(roots, loose);
  }
  scratch_.queue.clear();
  // Entries nulled by DestroyImmediate during a phase.
  if (listsHaveHoles_) {
    for (auto* list : PhaseLists()) std::erase(*list, nullptr);
    std::erase(pendingStart_, nullptr);
    listsHaveHoles_ = false;
  }
}

void World::CollectSubtree(GameObject& go, std::vector<GameObject*>& out) {
  out.push_back(&go);
  for (Transform* t : go.transform().children()) CollectSubtree(t->gameObject(), out);
}

void World::DestroyNow(std::vector<GameObject*>& roots, std::vector<Component*>& loose) {
  if (destroying_) {
    // A hook of the objects being destroyed asked for more: done right after, so that no
    // object this call is still walking is freed under it.
    for (GameObject* go : roots) nestedImmediate_.emplace_back(go);
    for (Component* c : loose) nestedImmediate_.emplace_back(c);
    return;
  }
  destroying_ = true;
  struct Done {
    World& w;
    ~Done() { w.destroying_ = false; }  // also when a hook throws
  } done{*this};
  DestroyTrees(roots, loose);
  while (!nestedImmediate_.empty()) {
    std::vector<Ref<Object>> more;
    more.swap(nestedImmediate_);
    std::vector<GameObject*> moreRoots;
    std::vector<Component*> moreLoose;
    for (const auto& ref : more) {
      Object* o = ref.Get();
      if (auto* go = dynamic_cast<GameObject*>(o); go && !go->dying_) moreRoots.push_back(go);
      if (auto* c = dynamic_cast<Component*>(o); c && !c->dying_) moreLoose.push_back(c);
    }
    DestroyTrees(moreRoots, moreLoose);
  }
}

void World::DestroyTrees(std::vector<GameObject*>& roots, std::vector<Component*>& loose) {
  ShapeChanged();
  // A root inside another root's subtree is handled by the outer one. The lists are the
  // world's own (DestroyNow never runs inside itself), so they keep their room.
  std::vector<GameObject*>& dyingObjects = scratch_.dyingObjects;
  dyingObjects.clear();
  for (GameObject* r : roots) {
    bool nested = false;
    for (GameObject* other : roots) {
      if (other != r && r->transform().IsChildOf(other->transform())) nested = true;
    }
    if (!nested) CollectSubtree(*r, dyingObjects);
  }
  std::vector<Component*>& dying = scratch_.dying;
  dying.clear();
  for (GameObject* go : dyingObjects) {
    go->dying_ = true;
    for (auto& c : go->components_) dying.push_back(c.get());
  }
  for (Component* c : loose) {
    if (!c->gameObject().dying_) dying.push_back(c);
  }
  // Hooks first, while everything is still whole: OnDisable for all, then OnDestroy.
  std::vector<Ref<Component>>& refs = scratch_.refs;
  refs.assign(dying.begin(), dying.end());
  for (Component* c : dying) {
    c->dying_ = true;
    scheduler_.StopAll(*c);
  }
  for (const auto& ref : refs) {
    if (Component* c = ref.Get()) Disable(*c);
  }
  for (const auto& ref : refs) {
    if (Component* c = ref.Get(); c && c->awoken_) c->OnDestroy();
  }
  ForgetComponents(dying, iterating_ > 0);
  // Free loose components.
  for (Component* c : loose) {
    if (c->gameObject().dying_) continue;
    auto& list = c->gameObject().components_;
    const auto it = std::find_if(list.begin(), list.end(),
                                 [c](const auto& p) { return p.get() == c; });
    if (it != list.end()) list.erase(it);
  }
  if (dyingObjects.empty()) return;
  // Detach the dying trees from their living parents, then free them. No destructor walks the
  // hierarchy, so the order of freeing does not matter.
  for (GameObject* go : dyingObjects) {
    Transform& t = go->transform();
    if (Transform* p = t.parent(); p && !p->gameObject().dying_) {
      auto& s = const_cast<std::vector<Transform*>&>(p->children());
      s.erase(std::remove(s.begin(), s.end(), &t), s.end());
    }
  }
  std::erase_if(objects_, [](const std::unique_ptr<GameObject>& go) { return go->dying_; });
  refs.clear();
}

void World::ForgetComponents(const std::vector<Component*>& dying, bool iterating) {
  if (dying.empty()) return;
  for (Component* c : dying) {
    if (c->lateResting_) {  // not woken by a Disable: out of every list already
      c->lateResting_ = false;
      --restingCount_;
    }
  }
  auto isDying = [&](Component* c) {
    return c && c->dying_ &&
           std::find(dying.begin(), dying.end(), c) != dying.end();
  };
  if (iterating || dying.size() < 8) {
    // A phase may be walking the lists by index: null the entries, sweep them later.
    for (auto* list : {&fixedUpdaters_, &updaters_, &lateUpdaters_, &pendingStart_, &toAwaken_}) {
      for (auto& c : *list) {
        if (isDying(c)) c = nullptr;
      }
    }
    if (iterating) {
      listsHaveHoles_ = true;
    } else {
      for (auto* list : PhaseLists()) std::erase(*list, nullptr);
      std::erase(pendingStart_, nullptr);
    }
    std::erase(toAwaken_, nullptr);
    return;
  }
  // Many at once (a big Destroy at the end of the frame): one pass with a set.
  std::vector<Component*>& sorted = scratch_.sorted;
  sorted.assign(dying.begin(), dying.end());
  std::sort(sorted.begin(), sorted.end());
  auto inSet = [&](Component* c) {
    return c && std::binary_search(sorted.begin(), sorted.end(), c);
  };
  for (auto* list : PhaseLists()) std::erase_if(*list, inSet);
  std::erase_if(pendingStart_, inSet);
  std::erase_if(toAwaken_, inSet);
}

void World::Clear() {
  // Hooks of the dying scene may create objects (an effect spawned in OnDestroy): those go
  // the same way, for a few rounds; whatever a hook keeps creating after that is dropped.
  for (int round = 0; round < 4 && !objects_.empty(); ++round) {
    std::vector<GameObject*> roots;
    for (auto& go : objects_) {
      if (!go->transform().parent()) roots.push_back(go.get());
    }
    std::vector<Component*> none;
    DestroyNow(roots, none);
  }
  objects_.clear();
  ShapeChanged();
  for (auto* list : PhaseLists()) list->clear();
  restingCount_ = 0;
  pendingStart_.clear();
  toAwaken_.clear();
  destroyQueue_.clear();
  delayed_.clear();
  scheduler_.Clear();
}

// --- phases -------------------------------------------------------------------------------

bool World::RunsBefore(const Component* a, const Component* b) {
  if (a->executionOrder_ != b->executionOrder_) return a->executionOrder_ < b->executionOrder_;
  return a->sequence_ < b->sequence_;
}

void World::RunStarts() {
  // Only the components waiting now; those created by a Start wait for the next frame.
  const std::size_t count = pendingStart_.size();
  // The lists below keep their room from frame to frame (Start phases do not nest).
  std::vector<Component*>& ready = scratch_.ready;
  ready.clear();
  for (std::size_t i = 0; i < count; ++i) {
    Component* c = pendingStart_[i];
    if (c && c->awoken_ && c->isActiveAndEnabled()) ready.push_back(c);
  }
  if (ready.empty()) {
    // Nothing can start: drop those that were switched off again since they were enabled.
    for (std::size_t i = 0; i < count; ++i) {
      if (Component* c = pendingStart_[i]) c->pendingStart_ = false;
    }
    pendingStart_.erase(pendingStart_.begin(), pendingStart_.begin() + static_cast<std::ptrdiff_t>(count));
    return;
  }
  std::sort(ready.begin(), ready.end(), RunsBefore);
  std::vector<Ref<Component>>& refs = scratch_.starting;
  refs.assign(ready.begin(), ready.end());
  const IterationGuard guard(iterating_);
  for (const auto& ref : refs) {
    Component* c = ref.Get();
    // An earlier Start may have disabled, deactivated or destroyed this one.
    if (!c || c->started_ || c->dying_ || !c->isActiveAndEnabled()) continue;
    c->started_ = true;
    c->Start();
  }
  // Those not ready leave the list too: enabling them again puts them back.
  for (std::size_t i = 0; i < count; ++i) {
    Component* c = pendingStart_[i];
    if (c && (c->started_ || !c->isActiveAndEnabled())) {
      c->pendingStart_ = false;
      pendingStart_[i] = nullptr;
    }
  }
  std::erase(pendingStart_, nullptr);
  std::vector<Component*>& started = scratch_.started;
  started.clear();
  for (const auto& ref : refs) {
    if (Component* c = ref.Get(); c && c->started_) started.push_back(c);
  }
  std::vector<Component*>& merged = scratch_.merged;
  for (auto* list : PhaseLists()) {
    std::erase(*list, nullptr);
    // Both runs are in order already: merged through a kept list rather than a buffer of
    // inplace_merge's own each time (the same order: the list's own entries first on a tie).
    merged.clear();
    std::merge(list->begin(), list->end(), started.begin(), started.end(), std::back_inserter(merged), RunsBefore);
    list->assign(merged.begin(), merged.end());
  }
  refs.clear();
}

template <class Fn>
void World::ForEachBehaviour(std::vector<Component*>& list, bool Component::*idle, Fn&& fn) {
  const IterationGuard guard(iterating_);
  // The list does not grow during a phase (new components join at the next Start phase);
  // DestroyImmediate only nulls entries.
  const std::size_t n = list.size();
  for (std::size_t i = 0; i < n; ++i) {
    Component* c = list[i];
    if (!c || !c->enabled_ || !c->gameObject_->activeInHierarchy_) continue;
    fn(*c);
    // Still there (not destroyed by its own call) and its class has nothing for this phase.
    if (list[i] == c && c->*idle) {
      list[i] = nullptr;
      listsHaveHoles_ = true;
    }
  }
}

void World::RunFixedUpdate() {
  ForEachBehaviour(fixedUpdaters_, &Component::idleFixedUpdate_, [](Component& c) { c.FixedUpdate(); });
}
void World::RunUpdate() {
  ForEachBehaviour(updaters_, &Component::idleUpdate_, [](Component& c) { c.Update(); });
}
void World::RunPausedUpdate() {
  ForEachBehaviour(updaters_, &Component::idleUpdate_, [](Component& c) {
    if (c.RunsWhilePaused()) c.Update();
  });
}
void World::RunLateUpdate() {
  const IterationGuard guard(iterating_);
  struct Walking {
    bool& on;
    explicit Walking(bool& b) : on(b) { on = true; }
    ~Walking() { on = false; }
    Walking(const Walking&) = delete;
    Walking& operator=(const Walking&) = delete;
  } walking(lateWalking_);
  std::vector<Component*>& list = lateUpdaters_;
  bool wake = restingCount_ > 0 && lateWaker_ != nullptr;
  // As ForEachBehaviour, but the list may grow ahead of the walk (a woken component).
  for (lateNext_ = 0;;) {
    if (wake && (lateNext_ == list.size() ||
                 (list[lateNext_] && list[lateNext_]->executionOrder_ >= lateWakerOrder_))) {
      wake = false;
      lateWaker_(*this);
    }
    if (lateNext_ >= list.size()) break;
    const std::size_t i = lateNext_++;
    Component* c = list[i];
    if (!c || !c->enabled_ || !c->gameObject_->activeInHierarchy_) continue;
    c->LateUpdate();
    if (list[i] == c && c->idleLateUpdate_) {
      list[i] = nullptr;
      listsHaveHoles_ = true;
    }
  }
}

bool World::RestFromLateUpdate(Component& c) {
  if (c.lateResting_ || !lateWalking_ || lateNext_ == 0 || lateUpdaters_[lateNext_ - 1] != &c) return false;
  lateUpdaters_[lateNext_ - 1] = nullptr;
  listsHaveHoles_ = true;
  c.lateResting_ = true;
  ++restingCount_;
  return true;
}

void World::WakeLateUpdate(Component& c) {
  if (!c.lateResting_) return;
  c.lateResting_ = false;
  --restingCount_;
  // Before the first entry it runs before (holes are passed over: they hold no order).
  std::vector<Component*>& list = lateUpdaters_;
  std::size_t at = 0;
  while (at < list.size() && !(list[at] && RunsBefore(&c, list[at]))) ++at;
  list.insert(list.begin() + static_cast<std::ptrdiff_t>(at), &c);
  // Behind the walk: it waits for the next frame, and the walk's place moves with the entries.
  if (lateWalking_ && at < lateNext_) ++lateNext_;
}

void World::RunApplicationQuit() {
  std::vector<Ref<Component>> all;
  for (auto& go : objects_) {
    for (auto& c : go->components_) all.emplace_back(c.get());
  }
  for (const auto& ref : all) {
    if (Component* c = ref.Get(); c && c->awoken_) c->OnApplicationQuit();
  }
}

void Destroy(Object* object, float delay) {
  if (World* w = World::Current()) w->Destroy(object, delay);
}

void DestroyImmediate(Object* object) {
  if (World* w = World::Current()) w->DestroyImmediate(object);
}

}  // namespace df
