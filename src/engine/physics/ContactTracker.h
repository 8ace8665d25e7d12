#pragma once
// ContactTracker turns the pairs of colliders found touching in each physics step into enter
// and exit events, by comparing them with the pairs of the step before. Internal to the
// physics module; PhysicsWorld feeds it after each Bullet step.
//
// Each step: Add() every touching pair, then Dispatch(), which sends, in this order,
//   1. the exits of pairs that touched last step and no longer do,
//   2. the enters of pairs that touch now and did not before,
// each list sorted by the pair's collider serials (the order in which the colliders joined the
// physics world), so the same run sends the same events in the same order. Exits go first so that a body rolling from one ground piece onto the next ends
// the step touching ground.
//
// Each event goes to both sides: first to the side whose collider joined first, then to the
// other. A side is the
// collider's object and, for a child collider of a body, the body's object too; every enabled
// component of an active object there gets the hook, carrying the other collider.
//
// Events are sent from a snapshot, so handlers may destroy, deactivate or create anything. An
// event is dropped when, by the time its turn comes, either collider has been destroyed or
// switched off (Forget() was called for it); once a pair's first side has been told, its second
// side is told too unless a collider was destroyed in between.

#include <cstdint>
#include <vector>

#include "engine/core/Math.h"
#include "engine/core/Object.h"

namespace df {

class Collider;
class Rigidbody;

class ContactTracker {
 public:
  struct Touch {
    Collider* a = nullptr;
    Collider* b = nullptr;
    std::uint64_t serialA = 0;  // unique per collider while it is on
    std::uint64_t serialB = 0;
    Rigidbody* bodyA = nullptr;  // the body each collider moves with, or null
    Rigidbody* bodyB = nullptr;
    bool trigger = false;
    Vec3 point{0, 0, 0};   // world
    Vec3 normal{0, 0, 0};  // unit, from b towards a
    Vec3 velocityA{0, 0, 0};  // before the step, m/s
    Vec3 velocityB{0, 0, 0};
  };

  // A pair found touching in this step. Pointers need only be valid during the call.
  void Add(const Touch& touch);
  // Ends this step's scan: compares with the previous step and sends the events.
  void Dispatch();
  // Ends every pair of this collider at once, without events (it was switched off).
  void Forget(std::uint64_t serial);
  void Clear();

  [[nodiscard]] bool IsTouching(std::uint64_t serialA, std::uint64_t serialB) const;
  [[nodiscard]] std::size_t pairCount() const noexcept { return live_.size(); }

 private:
  enum class Kind { Enter, Exit };
  struct Pair {
    std::uint64_t ka = 0;  // serials of a and b; ka < kb
    std::uint64_t kb = 0;
    bool trigger = false;
    Ref<Collider> a, b;
    Ref<Rigidbody> bodyA, bodyB;
    Vec3 point{0, 0, 0};
    Vec3 normal{0, 0, 0};  // from b towards a
    Vec3 velocityA{0, 0, 0};
    Vec3 velocityB{0, 0, 0};
  };
  static bool Less(const Pair& x, const Pair& y) noexcept;
  [[nodiscard]] bool InLive(const Pair& p) const;
  void Deliver(const Pair& p, Kind kind);

  std::vector<Pair> found_;  // this step's scan, unsorted
  std::vector<Pair> live_;   // the pairs touching now, sorted
  std::vector<Pair> exits_, enters_;  // room for a dispatch's lists
};

}  // namespace df
