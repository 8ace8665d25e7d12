/*
 * Forwards a component's lookups to its GameObject, and its enable changes and timed sequences to
 * that object's World; gameObject_ is dereferenced unchecked, so attach the component first.
 */
#include "engine/core/Component.h"

#include "engine/core/Log.h"
#include "engine/core/World.h"

namespace df {

Component::~Component() = default;

Transform& Component::transform() const noexcept { return gameObject_->transform(); }

const std::string& Component::name() const noexcept { return gameObject_->name; }

bool Component::CompareTag(std::string_view tag) const noexcept {
  return gameObject_->CompareTag(tag);
}

bool Component::isActiveAndEnabled() const noexcept {
  return enabled_ && gameObject_->activeInHierarchy();
}

void Component::SetEnabled(bool enabled) {
  if (enabled_ == enabled) return;
  enabled_ = enabled;
  World::ShapeChanged();
  World& w = gameObject_->world();
  // On an inactive object only the flag changes, with no hook called now.
  if (!gameObject_->activeInHierarchy()) return;
  if (enabled) {
    w.Awaken(*this);
  } else {
    w.Disable(*this);
  }
}

Coroutine Component::StartCoroutine(Task task) {
  // enabled_ is not tested: a disabled component on an active object can still start sequences.
  if (!gameObject_->activeInHierarchy() || dying_) {
    Log::Error("a timed sequence cannot start on '" + gameObject_->name +
               "': the object is inactive");
    return {};
  }
  return gameObject_->world().scheduler().Start(*this, std::move(task));
}

void Component::StopCoroutine(Coroutine handle) {
  // Only marks the sequence finished; an empty handle (id 0) matches none, since ids start at 1.
  gameObject_->world().scheduler().Stop(handle);
}

void Component::StopAllCoroutines() { gameObject_->world().scheduler().StopAll(*this); }

}  // namespace df
