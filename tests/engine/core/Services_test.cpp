// Static events, random numbers, input sampling, maths conventions and transforms.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <regex>
#include <set>
#include <string>
#include <vector>

#include "engine/core/BlockPool.h"
#include "engine/core/Engine.h"
#include "engine/core/Event.h"
#include "engine/core/Input.h"
#include "engine/core/Random.h"
#include "engine/core/Time.h"
#include "tests/EngineHost.h"

namespace df {
namespace {

// Exercises small engine facilities one at a time, each test building just the setup it needs.
// Those that use scene objects create their own World and Engine, while the pool, the random
// numbers and the input are reached through static calls. Their state is therefore shared, which
// is why the random test seeds before it draws. The input test depends on pushing events first and
// then sampling them, since the flags it reads describe the latest sample.
class Listener : public Component {
 public:
  int heard = 0;
  void Hear() { ++heard; }
};

TEST(Event, RaisesInOrderRemovesByIdentityAndSkipsDestroyedSubscribers) {
  World world;
  Engine engine(world);
  Event<> ev;
  ev.Raise();  // nothing subscribed: safe
  auto* a = world.CreateObject("a")->AddComponent<Listener>();
  auto* b = world.CreateObject("b")->AddComponent<Listener>();
  ev.Add<&Listener::Hear>(a);
  ev.Add<&Listener::Hear>(b);
  int lambdaCalls = 0;
  // A lambda cannot be named again for removal, so Add returns a token; a member function is
  // removed by naming the function and its object.
  const auto token = ev.Add([&] { ++lambdaCalls; });
  ev.Raise();
  EXPECT_EQ(a->heard, 1);
  EXPECT_EQ(b->heard, 1);
  EXPECT_EQ(lambdaCalls, 1);

  ev.Remove<&Listener::Hear>(a);
  ev.Remove(token);
  ev.Raise();
  EXPECT_EQ(a->heard, 1);
  EXPECT_EQ(b->heard, 2);
  EXPECT_EQ(lambdaCalls, 1);

  // A subscriber that forgot to remove itself is skipped once destroyed, not called.
  DestroyImmediate(&b->gameObject());
  ev.Raise();
  // Only b was still subscribed, and the raise that skipped it also dropped its entry.
  EXPECT_EQ(ev.size(), 0u);
}

TEST(Event, ARaiseInsideAHandlerAndChangesDuringARaiseKeepTheirOrder) {
  Event<> ev;
  std::vector<std::string> calls;
  int depth = 0;
  // Declared out here because the handler fills it in during the raise and the test removes that
  // subscription later.
  std::uint64_t late = 0;
  ev.Add([&] {
    calls.push_back("first");
    if (depth++ == 0) {
      // Added during the raise: heard from the next raise on, also by the one inside.
      late = ev.Add([&] { calls.push_back("late"); });
      ev.Raise();
    }
  });
  const auto second = ev.Add([&] { calls.push_back("second"); });
  ev.Raise();
  // The outer raise calls first, which adds late and raises again. The inner raise runs first,
  // second and late, and then the outer one goes on to second without calling late.
  EXPECT_EQ(calls, (std::vector<std::string>{"first", "first", "second", "late", "second"}));
  calls.clear();
  // A nonzero depth keeps the first handler from adding another subscriber and raising again.
  depth = 1;
  ev.Remove(second);
  ev.Raise();
  ev.Remove(late);
  ev.Raise();
  EXPECT_EQ(calls, (std::vector<std::string>{"first", "late", "first"}));
}

TEST(BlockPool, AFreedBlockServesTheNextOfItsSizeAndLargeOnesComeAndGo) {
  void* big = BlockPool::Allocate(100000);
  ASSERT_NE(big, nullptr);
  // Writing every byte checks that the whole requested size is usable.
  std::memset(big, 1, 100000);
  BlockPool::Free(big);
  BlockPool::Free(nullptr);
  void* a = BlockPool::Allocate(40);
  ASSERT_NE(a, nullptr);
  EXPECT_EQ(reinterpret_cast<std::uintptr_t>(a) % 16, 0u) << "aligned as malloc aligns";
  std::memset(a, 2, 40);
  BlockPool::Free(a);
  void* b = BlockPool::Allocate(64);  // the same size class as 40 bytes
#if !defined(DF_BLOCK_POOL_PLAIN)
  // Only the address kept in a is compared; its memory is not touched after the free.
  EXPECT_EQ(b, a) << "the freed block is handed out again";
#endif
  BlockPool::Free(b);
}

TEST(Random, RangesKeepTheirEndsAndSeedsRepeat) {
  Random::Seed(7);
  std::set<int> ints;
  // Both start at the opposite end, so the first draws already move them inward.
  float lo = 1, hi = 0;
  for (int i = 0; i < 20000; ++i) {
    const int v = Random::Range(0, 3);
    ASSERT_GE(v, 0);
    // Whole-number ranges leave out the upper end, so 0 to 3 yields 0, 1 and 2, whereas the float
    // range below may reach its upper end.
    ASSERT_LT(v, 3);
    ints.insert(v);
    const float f = Random::Range(2.0f, 4.0f);
    ASSERT_GE(f, 2.0f);
    ASSERT_LE(f, 4.0f);
    lo = std::min(lo, Random::value());
    hi = std::max(hi, Random::value());
    ASSERT_LE(glm::length(Random::insideUnitSphere()), 1.0f);
  }
  EXPECT_EQ(ints.size(), 3u);
  // With 20000 draws, about 20 are expected in each outer thousandth of the interval.
  EXPECT_LT(lo, 0.001f);
  EXPECT_GT(hi, 0.999f);
  // An empty range returns its start, and a range one wide has just one possible result.
  EXPECT_EQ(Random::Range(5, 5), 5);
  EXPECT_EQ(Random::Range(-3, -2), -3);

  Random::Seed(42);
  const int first = Random::Range(0, 1000000);
  const std::string guid = Random::NewGuid();
  // Repeating the seed restores the whole sequence, so the draws must follow in the same order:
  // the number first, then the identifier.
  Random::Seed(42);
  EXPECT_EQ(Random::Range(0, 1000000), first);
  EXPECT_EQ(Random::NewGuid(), guid);
  EXPECT_TRUE(std::regex_match(
      guid, std::regex("[0-9a-f]{8}-[0-9a-f]{4}-4[0-9a-f]{3}-[89ab][0-9a-f]{3}-[0-9a-f]{12}")))
      << guid;
}

TEST(Input, PressAndReleaseWithinOneFrameAreBothSeen) {
  const test::ContextHost host;
  Input::Push({PointerEvent::Kind::Down, {10, 20}});
  Input::Sample(0);
  EXPECT_TRUE(Input::PointerDown());
  EXPECT_TRUE(Input::PointerHeld());
  Input::Push({PointerEvent::Kind::Move, {30, 20}});
  Input::Sample(0);
  // The press flag lasts for one sample, while held stays set until a release arrives.
  EXPECT_FALSE(Input::PointerDown());
  EXPECT_TRUE(Input::PointerHeld());
  EXPECT_EQ(Input::PointerPosition(), Vec2(30, 20));
  Input::Push({PointerEvent::Kind::Up, {30, 20}});
  Input::Push({PointerEvent::Kind::Down, {40, 20}});
  Input::Push({PointerEvent::Kind::Up, {40, 20}});
  Input::Sample(0);
  EXPECT_TRUE(Input::PointerDown());
  EXPECT_TRUE(Input::PointerUp());
  // The queue holds up, down, up: both edges are reported, but held follows the last event.
  EXPECT_FALSE(Input::PointerHeld());
}

void ExpectNear(Vec3 a, Vec3 b) {
  EXPECT_NEAR(a.x, b.x, 1e-4f);
  EXPECT_NEAR(a.y, b.y, 1e-4f);
  EXPECT_NEAR(a.z, b.z, 1e-4f);
}

TEST(Math, LeftHandedRotationsAndEulerOrder) {
  ExpectNear(math::AngleAxis(90, math::kUp) * math::kForward, math::kRight);
  ExpectNear(math::AngleAxis(90, math::kRight) * math::kUp, math::kForward);
  ExpectNear(math::AngleAxis(90, math::kForward) * math::kRight, math::kUp);
  // Z first, then X, then Y.
  const Quat q = math::Euler(30, 60, 45);
  // The rightmost factor acts on a vector first, so this product turns about Z, then X, then Y.
  const Quat expected = math::AngleAxis(60, math::kUp) * math::AngleAxis(30, math::kRight) *
                        math::AngleAxis(45, math::kForward);
  EXPECT_NEAR(math::Angle(q, expected), 0.0f, 1e-3f);
  // Angles come back between 0 and 360, hence 350 and not -10. The pitch of 89 stays just short of
  // 90, where yaw and roll can no longer be told apart.
  for (Vec3 e : {Vec3{30, 60, 45}, Vec3{0, 270, 0}, Vec3{350, 10, 200}, Vec3{89, 0, 0}}) {
    ExpectNear(math::EulerAngles(math::Euler(e)), e);
  }
  ExpectNear(math::LookRotation({1, 0, 0}) * math::kForward, {1, 0, 0});
  ExpectNear(math::LookRotation({0, 0, -1}) * math::kUp, math::kUp);
  // Halves go to the even neighbour; rounding them away from zero would give 13 here, though still
  // 38 for the next.
  EXPECT_FLOAT_EQ(math::RoundToEven(12.5f), 12.0f);
  EXPECT_FLOAT_EQ(math::RoundToEven(37.5f), 38.0f);
}

TEST(Transform, ReparentingKeepsWorldPoseOrLocalValues) {
  World world;
  Engine engine(world);
  GameObject* parent = world.CreateObject("p");
  parent->transform().SetPosition({10, 0, 0});
  parent->transform().SetEulerAngles({0, 90, 0});
  parent->transform().SetLocalScale({2, 2, 2});
  GameObject* child = world.CreateObject("c");
  child->transform().SetPosition({10, 0, 5});
  child->transform().SetParent(&parent->transform(), true);
  ExpectNear(child->transform().position(), {10, 0, 5});
  ExpectNear(child->transform().lossyScale(), {1, 1, 1});
  // The child lies 5 along world +Z, which is the turned parent's -X, and the parent's scale of 2
  // halves that to -2.5.
  ExpectNear(child->transform().localPosition(), {-2.5f, 0, 0});
  GameObject* other = world.CreateObject("o");
  other->transform().SetLocalPosition({0, 0, 1});
  other->transform().SetParent(&parent->transform(), false);
  ExpectNear(other->transform().position(), {12, 0, 0});  // parent's +Z is world +X, scaled 2
  EXPECT_EQ(parent->transform().Find("o"), &other->transform());
  // A cycle is refused.
  parent->transform().SetParent(&child->transform());
  // The child already hangs below this object, so accepting it as parent would close a loop; the
  // old link stays.
  EXPECT_EQ(parent->transform().parent(), nullptr);
}

}  // namespace
}  // namespace df
