#pragma once
// A Component is a piece of behaviour or data attached to one GameObject for its whole life.
// Override the hooks you need; the frame loop (Engine) calls them in its one fixed order:
//   Awake       once, when the object is first active in the hierarchy (even if disabled)
//   OnEnable    each time the component becomes enabled in an active object
//   Start       once, before the first Update, only while enabled and active
//   FixedUpdate each physics step (0.02 s)           Update      each frame
//   LateUpdate  each frame after Update and sequences  OnDisable  on disable/deactivate/destroy
//   OnDestroy   when destroyed (if it was ever awake)  OnApplicationQuit  on quit
// Contact hooks are called by the physics world after its step, carrying the other collider.

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/Coroutine.h"
#include "engine/core/Object.h"

namespace df {

class GameObject;
class Transform;
class World;
class Collider;
struct Collision;

class Component : public Object {
 public:
  Component() = default;
  // A copy keeps the enabled flag and nothing of the original's place or lifecycle; it is
  // attached to its new object by GameObject::AddComponent.
  Component(const Component& other) : Object(other), enabled_(other.enabled_) {}
  Component& operator=(const Component&) = delete;
  ~Component() override;

  [[nodiscard]] GameObject& gameObject() const noexcept { return *gameObject_; }
  // Whether it sits on an object yet (AddComponent attaches it right after it is made).
  [[nodiscard]] bool attached() const noexcept { return gameObject_ != nullptr; }
  [[nodiscard]] Transform& transform() const noexcept;
  [[nodiscard]] const std::string& name() const noexcept;
  [[nodiscard]] bool CompareTag(std::string_view tag) const noexcept;

  [[nodiscard]] bool enabled() const noexcept { return enabled_; }
  // Switching enabled calls OnEnable/OnDisable when the object is active in the hierarchy.
  void SetEnabled(bool enabled);
  // The component's place in creation order (on one object: the order of its components).
  [[nodiscard]] std::uint64_t sequence() const noexcept { return sequence_; }
  [[nodiscard]] bool isActiveAndEnabled() const noexcept;
  // When it was added, in its World's one count of objects and components: of two components
  // of one object, the one added first has the smaller number.
  [[nodiscard]] std::uint64_t creationOrder() const noexcept { return sequence_; }

  template <class T>
  [[nodiscard]] T* GetComponent() const;
  template <class T>
  [[nodiscard]] T* GetComponentInChildren(bool includeInactive = false) const;
  template <class T>
  [[nodiscard]] T* GetComponentInParent() const;

  // Runs `task` up to its first wait inside this call, then resumes it between frames. The
  // sequence belongs to this component: it ends silently when the object is deactivated or
  // destroyed. The returned handle stops it early.
  Coroutine StartCoroutine(Task task);
  void StopCoroutine(Coroutine handle);
  void StopAllCoroutines();

  virtual void Awake() {}
  virtual void OnEnable() {}
  virtual void Start() {}
  // The defaults do nothing, and note that they ran: the frame loop then stops calling that
  // phase for this component (its class has nothing to do there).
  virtual void FixedUpdate() { idleFixedUpdate_ = true; }
  virtual void Update() { idleUpdate_ = true; }
  virtual void LateUpdate() { idleLateUpdate_ = true; }
  virtual void OnDisable() {}
  virtual void OnDestroy() {}
  virtual void OnApplicationQuit() {}

  virtual void OnTriggerEnter(Collider& /*other*/) {}
  virtual void OnTriggerExit(Collider& /*other*/) {}
  virtual void OnCollisionEnter(Collision& /*collision*/) {}
  virtual void OnCollisionExit(Collision& /*collision*/) {}

  // Components that never take part in the frame's updates (Transform, colliders) say so, and
  // the frame loop skips them.
  [[nodiscard]] virtual bool ReceivesUpdates() const noexcept { return true; }
  // Components that serve the paused screen (the UI's pointer routing, the pause control)
  // still get Update while the game is paused (Time::paused), with a frame time of 0.
  [[nodiscard]] virtual bool RunsWhilePaused() const noexcept { return false; }

 private:
  friend class World;
  friend class GameObject;
  GameObject* gameObject_ = nullptr;  // the owner outlives its components
  bool enabled_ = true;
  bool awoken_ = false;
  bool started_ = false;
  bool onEnableCalled_ = false;  // OnEnable ran and no OnDisable since
  bool destroyQueued_ = false;  // Destroy was called; it happens at the end of the frame
  bool dying_ = false;          // being destroyed right now
  bool pendingStart_ = false;   // in the World's list of components waiting for Start
  bool idleFixedUpdate_ = false;  // the default FixedUpdate ran: the class has none
  bool idleUpdate_ = false;       // the default Update ran
  bool idleLateUpdate_ = false;   // the default LateUpdate ran
  bool lateResting_ = false;      // out of the late walk until woken (World::RestFromLateUpdate)
  int executionOrder_ = 0;
  std::uint64_t sequence_ = 0;  // creation order, the tie-break of the execution order
};

}  // namespace df

#include "engine/core/GameObject.h"

namespace df {
template <class T>
T* Component::GetComponent() const {
  return gameObject_->GetComponent<T>();
}
template <class T>
T* Component::GetComponentInChildren(bool includeInactive) const {
  return gameObject_->GetComponentInChildren<T>(includeInactive);
}
template <class T>
T* Component::GetComponentInParent() const {
  return gameObject_->GetComponentInParent<T>();
}
}  // namespace df
