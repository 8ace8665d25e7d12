/*
 * Moves a flying coin along two eased legs, with a coroutine as the clock. Start prepares the
 * delay, the pulse animator and the base size; WaitForSend then picks the scatter point, changes
 * the parent and clears isSpread, the flag by which LateUpdate chooses the leg. Place and SetPlace
 * let both legs work with or without a RectTransform, and ApplyScale carries the scale into the
 * canvas size.
 */
#include "game/flow/Cues.h"
#include "game/rewards/UICoin.h"

#include <algorithm>

#include "engine/anim/Animator.h"
#include "engine/core/GameObject.h"
#include "engine/core/Random.h"
#include "engine/core/Time.h"
#include "engine/core/Transform.h"
#include "engine/core/World.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/RectTransform.h"
#include "game/flow/GameManager.h"
#include "game/flow/TapticManager.h"
#include "game/rewards/SpreadCollectable.h"

namespace df::game {

namespace {
// Normalised linear interpolation of rotations, along the shorter way.
Quat Nlerp(Quat a, Quat b, float t) {
  // A quaternion and its negation are the same rotation; flipping one when the dot product is
  // negative avoids the long way round.
  if (glm::dot(a, b) < 0.0f) b = -b;
  return glm::normalize(Quat(a.w + (b.w - a.w) * t, a.x + (b.x - a.x) * t, a.y + (b.y - a.y) * t,
                             a.z + (b.z - a.z) * t));
}
}  // namespace

void UICoin::Start() {
  // The spawner is on this object or the nearest ancestor that has one.
  spreadCollectable = GetComponentInParent<SpreadCollectable>();
  time = 0.0f;
  repeatTime = 0;
  euler = transform().localEulerAngles();
  euler.z = Random::Range(0.0f, 360.0f);
  randomDelay = Random::Range(0.8f, 1.0f);
  if (SpreadCollectable* spawner = spreadCollectable.Get()) {
    if (GameObject* target = spawner->targetObject.Get()) animator = target->GetComponent<Animator>();
  }
  transform().SetLocalEulerAngles(euler);
  // Has to be read before ApplyScale writes sizeDelta, or the start size would be counted into the
  // base.
  if (auto* rect = GetComponent<RectTransform>()) baseSize_ = rect->sizeDelta;
  const float size = spreadCollectable.Get() ? spreadCollectable.Get()->startSize : 1.0f;
  transform().SetLocalScale({size, size, size});
  ApplyScale();
  StartCoroutine(WaitForSend());
}

Task UICoin::WaitForSend() {
  // Scheduled before the spawner check so that a coin without one is removed too. The two waits
  // take at most 2.0 s, which leaves time to land first.
  Destroy(&gameObject(), kLifetime);
  SpreadCollectable* spawner = spreadCollectable.Get();
  if (!spawner) co_return;
  MoveUnder(&spawner->transform());
  const Vec3 offset(static_cast<float>(Random::Range(-spawner->spreadRangeX, spawner->spreadRangeX)),
                    static_cast<float>(Random::Range(-spawner->spreadRangeY, spawner->spreadRangeY)),
                    0.0f);
  spreadPositon = Place() + offset;
  co_await WaitSeconds(randomDelay);
  // Looked up again because either object may have gone during the wait. With no target the coin
  // stays under its present parent and homes to that centre.
  spawner = spreadCollectable.Get();
  GameObject* target = spawner ? spawner->targetObject.Get() : nullptr;
  if (target) MoveUnder(&target->transform());
  isSpread = false;
  co_await WaitSeconds(randomDelay);
  if (Animator* pulse = animator.Get()) pulse->Play("CollectableScale");
  Cues::Sound("coin_land");
  if (GameManager* gm = GameManager::Instance()) {
    if (TapticManager* taptic = gm->tapticManager.Get()) {
      taptic->StartCoroutine(taptic->_Impact(HapticKind::LightImpact, 0.0f, 1));
    }
  }
}

void UICoin::LateUpdate() {
  if (isSpread) {
    Spread();
    return;
  }
  const float dt = Time::deltaTime();
  // At 0.02 s and speed 8 the step is 0.16 of the remaining way. The cap stops a long frame from
  // overshooting: 0.2 s at speed 9 would give 1.8.
  const float fraction = std::min(dt * static_cast<float>(spreadCollectable.Get() ? spreadCollectable.Get()->speed : 0), 1.0f);
  SetPlace(math::Lerp(Place(), Vec3(0.0f), fraction));
  transform().SetLocalRotation(Nlerp(transform().localRotation(), math::kIdentity, fraction));
  // Tested before the subtraction, so the scale may end just below zero: 0.01 less 0.02 gives
  // -0.01, and shrinking stops. ApplyScale treats that as size 0.
  if (transform().localScale().x >= 0.0f) {
    transform().SetLocalScale(transform().localScale() - Vec3(dt));
    ApplyScale();
  }
}

void UICoin::Spread() {
  const SpreadCollectable* spawner = spreadCollectable.Get();
  const float rate = spawner ? static_cast<float>(spawner->spreadSpeed) : 0.0f;
  // Without a spawner the rate is 0, which leaves the coin where it is.
  SetPlace(math::Lerp(Place(), spreadPositon, std::min(Time::deltaTime() * rate, 1.0f)));
}

Vec3 UICoin::Place() const {
  const auto* rect = GetComponent<RectTransform>();
  return rect ? Vec3(rect->anchoredPosition, 0.0f) : transform().localPosition();
}

void UICoin::SetPlace(Vec3 place) {
  if (auto* rect = GetComponent<RectTransform>()) {
    rect->anchoredPosition = {place.x, place.y};
  } else {
    transform().SetLocalPosition(place);
  }
}

void UICoin::ApplyScale() {
  auto* rect = GetComponent<RectTransform>();
  if (!rect) return;
  const float s = std::max(transform().localScale().x, 0.0f);
  rect->sizeDelta = baseSize_ * s;
}

void UICoin::MoveUnder(Transform* parent) {
  Transform* from = transform().parent();
  if (parent == from) return;
  auto* rect = GetComponent<RectTransform>();
  const auto* oldRect = from ? from->gameObject().GetComponent<RectTransform>() : nullptr;
  const auto* newRect = parent ? parent->gameObject().GetComponent<RectTransform>() : nullptr;
  // Taken from the old parent before the change, as its scale converts between canvas units and
  // pixels on both sides.
  const Canvas* canvas = oldRect ? oldRect->canvas() : nullptr;
  transform().SetParent(parent, true);
  // Without both rects and a positive scale factor the conversion is impossible, so the result of
  // SetParent stands.
  if (!rect || !oldRect || !newRect || !canvas || canvas->scaleFactor() <= 0.0f) return;
  // Screen pixels of the coin's centre, then the same point seen from the new parent.
  const Vec2 centre = oldRect->ScreenRect().center() + rect->anchoredPosition * canvas->scaleFactor();
  // On one axis, an old centre of 400, an offset of 50 and a scale of 2 put the coin at 500
  // pixels; a new centre of 300 makes its offset 100.
  rect->anchoredPosition = (centre - newRect->ScreenRect().center()) / canvas->scaleFactor();
}

}  // namespace df::game
