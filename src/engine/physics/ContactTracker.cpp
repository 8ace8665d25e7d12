#include "engine/physics/ContactTracker.h"

#include <algorithm>
#include <array>

#include "engine/core/Component.h"
#include "engine/core/GameObject.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Collision.h"
#include "engine/physics/Rigidbody.h"

namespace df {
namespace {

bool IsOn(const Collider* c) { return c && c->inPhysicsWorld(); }

// The objects that hear about a collider's contacts: its own, and its body's when that is
// another object (a child collider of a compound body).
struct Audience {
  std::array<Ref<GameObject>, 2> objects;
  std::size_t count = 0;
};

Audience AudienceOf(Collider& c, Rigidbody* body) {
  Audience out;
  out.objects[out.count++] = &c.gameObject();
  if (body && &body->gameObject() != &c.gameObject()) out.objects[out.count++] = &body->gameObject();
  return out;
}

// The components told, taken before any is called (a handler may add more or destroy some):
// one list for every call, each call using its own end of it, so that contact frames take
// nothing from the heap once it has grown.
std::vector<Ref<Component>>& Told() {
  static std::vector<Ref<Component>> list;
  return list;
}

template <class Call>
void Tell(const Audience& audience, const Ref<Collider>& other, Call call) {
  std::vector<Ref<Component>>& told = Told();
  for (std::size_t a = 0; a < audience.count; ++a) {
    GameObject* go = audience.objects[a].Get();
    if (!go) continue;
    const std::size_t first = told.size();
    for (const auto& c : go->components()) told.emplace_back(c.get());
    const std::size_t end = told.size();
    for (std::size_t i = first; i < end; ++i) {
      Component* c = told[i].Get();
      Collider* o = other.Get();
      if (!o) {  // destroyed by an earlier handler: nothing left to carry
        told.resize(first);
        return;
      }
      if (c && c->isActiveAndEnabled()) call(*c, *o);
    }
    told.resize(first);
  }
}

}  // namespace

// `trigger` is part of a pair's identity: a contact that turns from solid to trigger ends as one
// pair and begins as another.
bool ContactTracker::Less(const Pair& x, const Pair& y) noexcept {
  if (x.ka != y.ka) return x.ka < y.ka;
  if (x.kb != y.kb) return x.kb < y.kb;
  return x.trigger < y.trigger;
}

void ContactTracker::Add(const Touch& t) {
  Pair p;
  p.ka = t.serialA;
  p.kb = t.serialB;
  p.trigger = t.trigger;
  p.a = t.a;
  p.b = t.b;
  p.bodyA = t.bodyA;
  p.bodyB = t.bodyB;
  p.point = t.point;
  p.normal = t.normal;
  p.velocityA = t.velocityA;
  p.velocityB = t.velocityB;
  // The smaller serial goes first, so 7-3 and 3-7 become the same pair. The normal points from b
  // to a, so swapping the sides must flip it.
  if (p.kb < p.ka) {
    std::swap(p.ka, p.kb);
    std::swap(p.a, p.b);
    std::swap(p.bodyA, p.bodyB);
    std::swap(p.velocityA, p.velocityB);
    p.normal = -p.normal;
  }
  found_.push_back(std::move(p));
}

void ContactTracker::Dispatch() {
  std::sort(found_.begin(), found_.end(), Less);
  // A pair can show up in more than one manifold; the first one found speaks for it.
  found_.erase(std::unique(found_.begin(), found_.end(),
                           [](const Pair& x, const Pair& y) { return !Less(x, y) && !Less(y, x); }),
               found_.end());

  // Kept from step to step (the lists keep their room); a handler never dispatches.
  std::vector<Pair>& exits = exits_;
  std::vector<Pair>& enters = enters_;
  exits.clear();
  enters.clear();
  std::set_difference(live_.begin(), live_.end(), found_.begin(), found_.end(),
                      std::back_inserter(exits), Less);
  std::set_difference(found_.begin(), found_.end(), live_.begin(), live_.end(),
                      std::back_inserter(enters), Less);
  live_.swap(found_);
  found_.clear();

  for (const Pair& p : exits) Deliver(p, Kind::Exit);
  for (const Pair& p : enters) {
    if (InLive(p)) Deliver(p, Kind::Enter);
  }
}

bool ContactTracker::InLive(const Pair& p) const {
  return std::binary_search(live_.begin(), live_.end(), p, Less);
}

void ContactTracker::Deliver(const Pair& p, Kind kind) {
  if (!IsOn(p.a.Get()) || !IsOn(p.b.Get())) return;

  struct Side {
    Ref<Collider> self, other;
    Ref<Rigidbody> otherBody;
    Audience audience;
    Vec3 normal, relativeVelocity;
  };
  Side sides[2] = {
      {p.a, p.b, p.bodyB, AudienceOf(*p.a, p.bodyA.Get()), p.normal, p.velocityB - p.velocityA},
      {p.b, p.a, p.bodyA, AudienceOf(*p.b, p.bodyB.Get()), -p.normal, p.velocityA - p.velocityB},
  };

  for (const Side& side : sides) {
    if (!side.self.Get() || !side.other.Get()) return;
    if (p.trigger) {
      Tell(side.audience, side.other, [&](Component& c, Collider& other) {
        kind == Kind::Enter ? c.OnTriggerEnter(other) : c.OnTriggerExit(other);
      });
      continue;
    }
    Tell(side.audience, side.other, [&](Component& c, Collider& other) {
      Collision collision;
      collision.collider = &other;
      collision.gameObject = &other.gameObject();
      collision.rigidbody = side.otherBody.Get();
      collision.point = p.point;
      collision.normal = side.normal;
      collision.relativeVelocity = side.relativeVelocity;
      kind == Kind::Enter ? c.OnCollisionEnter(collision) : c.OnCollisionExit(collision);
    });
  }
}

// Removes the pairs without exit calls; erasing keeps the remaining ones in order.
void ContactTracker::Forget(std::uint64_t k) {
  std::erase_if(live_, [k](const Pair& p) { return p.ka == k || p.kb == k; });
}

void ContactTracker::Clear() {
  live_.clear();
  found_.clear();
}

// Takes the serials in either order and counts trigger and solid contacts alike.
bool ContactTracker::IsTouching(std::uint64_t ka, std::uint64_t kb) const {
  if (kb < ka) std::swap(ka, kb);
  return std::any_of(live_.begin(), live_.end(),
                     [&](const Pair& p) { return p.ka == ka && p.kb == kb; });
}

}  // namespace df
