/*
 * Answers fade and gating questions by walking from an object up through its ancestors on each
 * call; nothing is cached, so a changed flag or alpha counts at the next query.
 */
#include "engine/ui/FadeGroup.h"

#include <algorithm>
#include <cmath>

#include "engine/core/GameObject.h"

namespace df {
namespace {

// Calls fn on every enabled FadeGroup of `object` and its ancestors; stops when fn says false.
template <class Fn>
void ForEachGroupUp(const GameObject& object, Fn&& fn) {
  for (const Transform* t = &object.transform(); t; t = t->parent()) {
    for (const auto& c : t->gameObject().components()) {
      if (auto* g = dynamic_cast<const FadeGroup*>(c.get()); g && g->enabled()) {
        if (!fn(*g)) return;
      }
    }
  }
}

}  // namespace

float FadeGroup::ClampedAlpha() const noexcept {
  // NaN needs its own case because std::clamp would hand it back unchanged.
  return std::isnan(alpha) ? 0.0f : std::clamp(alpha, 0.0f, 1.0f);
}

float FadeGroup::EffectiveAlpha(const GameObject& object) noexcept {
  float a = 1.0f;
  ForEachGroupUp(object, [&](const FadeGroup& g) {
    a *= g.ClampedAlpha();
    return true;
  });
  return a;
}

bool FadeGroup::AllowsInteraction(const GameObject& object) noexcept {
  bool allows = true;
  // The assignment's value is also the walk's continue flag, so the first group that refuses ends
  // the walk with false.
  ForEachGroupUp(object, [&](const FadeGroup& g) { return allows = g.interactable; });
  return allows;
}

bool FadeGroup::AllowsRaycasts(const GameObject& object) noexcept {
  bool allows = true;
  ForEachGroupUp(object, [&](const FadeGroup& g) { return allows = g.blocksRaycasts; });
  return allows;
}

}  // namespace df
