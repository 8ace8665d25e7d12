// World values that a transform keeps between reads must follow every write on the way to the
// root: after each kind of write, the values read from a chain that was read before (and so
// holds kept values) equal, bit for bit, those of a chain given the same writes but never read
// before them.
#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <ostream>
#include <string>

#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "engine/core/World.h"

namespace df {
namespace {

// root -> mid -> leaf, plus `other`, a second root a write may move the chain under.
struct Chain {
  Transform *root, *mid, *leaf, *other;
  explicit Chain(World& world) {
    root = &world.CreateObject("root")->transform();
    mid = &world.CreateObject("mid", root)->transform();
    leaf = &world.CreateObject("leaf", mid)->transform();
    other = &world.CreateObject("other")->transform();
    root->SetLocalPosition({1.5f, -2.0f, 3.25f});
    root->SetLocalEulerAngles({10.0f, 33.0f, -7.0f});
    root->SetLocalScale({1.1f, 0.9f, 1.3f});
    mid->SetLocalPosition({0.3f, 4.0f, -1.0f});
    mid->SetLocalEulerAngles({-20.0f, 5.0f, 71.0f});
    mid->SetLocalScale({2.0f, 2.0f, 0.5f});
    leaf->SetLocalPosition({-0.7f, 0.2f, 9.0f});
    leaf->SetLocalEulerAngles({0.0f, -45.0f, 12.0f});
    other->SetLocalPosition({-3.0f, 0.0f, 8.0f});
    other->SetLocalEulerAngles({0.0f, 90.0f, 0.0f});
    other->SetLocalScale({0.5f, 1.0f, 2.0f});
  }
  void ReadAll() const {
    for (const Transform* t : {root, mid, leaf, other}) {
      (void)t->localToWorldMatrix();
      (void)t->position();
      (void)t->rotation();
    }
  }
};

template <class T>
bool SameBits(const T& a, const T& b) {
  return std::memcmp(&a, &b, sizeof(T)) == 0;
}

struct Write {
  std::string name;
  std::function<void(Chain&)> apply;
};
void PrintTo(const Write& w, std::ostream* os) { *os << w.name; }

class TransformWorldValues : public ::testing::TestWithParam<Write> {};

TEST_P(TransformWorldValues, KeptValuesFollowTheWrite) {
  World world;
  Chain kept(world);
  kept.ReadAll();
  GetParam().apply(kept);

  World freshWorld;
  Chain fresh(freshWorld);
  GetParam().apply(fresh);

  const Transform* a[] = {kept.root, kept.mid, kept.leaf, kept.other};
  const Transform* b[] = {fresh.root, fresh.mid, fresh.leaf, fresh.other};
  for (int i = 0; i < 4; ++i) {
    SCOPED_TRACE(a[i]->gameObject().name);
    EXPECT_TRUE(SameBits(a[i]->localToWorldMatrix(), b[i]->localToWorldMatrix()));
    EXPECT_TRUE(SameBits(a[i]->position(), b[i]->position()));
    EXPECT_TRUE(SameBits(a[i]->rotation(), b[i]->rotation()));
    EXPECT_TRUE(SameBits(a[i]->lossyScale(), b[i]->lossyScale()));
  }
  // A second read gives what the first gave.
  EXPECT_TRUE(SameBits(kept.leaf->localToWorldMatrix(), fresh.leaf->localToWorldMatrix()));
}

INSTANTIATE_TEST_SUITE_P(
    Writes, TransformWorldValues,
    ::testing::Values(
        Write{"Nothing", [](Chain&) {}},
        Write{"RootPosition", [](Chain& c) { c.root->SetLocalPosition({0.0f, 7.0f, -1.0f}); }},
        Write{"RootRotation", [](Chain& c) { c.root->SetLocalEulerAngles({0.0f, -80.0f, 3.0f}); }},
        Write{"RootScale", [](Chain& c) { c.root->SetLocalScale({3.0f, 1.0f, 1.0f}); }},
        Write{"MidWorldPose", [](Chain& c) { c.mid->SetPositionAndRotation({2, 2, 2}, Quat(0.9f, 0.1f, 0.4f, 0)); }},
        Write{"LeafOwn", [](Chain& c) { c.leaf->Translate({0.0f, 0.0f, 1.0f}); }},
        Write{"MidRotateWorld", [](Chain& c) { c.mid->Rotate({0.0f, 30.0f, 0.0f}, Space::World); }},
        Write{"MidUnderOtherKeepingPose", [](Chain& c) { c.mid->SetParent(c.other, true); }},
        Write{"MidUnderOtherKeepingLocals", [](Chain& c) { c.mid->SetParent(c.other, false); }},
        Write{"LeafToTop", [](Chain& c) { c.leaf->SetParent(nullptr, true); }},
        Write{"OtherOnly", [](Chain& c) { c.other->SetLocalPosition({9.0f, 9.0f, 9.0f}); }},
        Write{"ReadBetweenWrites",
              [](Chain& c) {
                c.root->SetLocalPosition({4.0f, 0.0f, 0.0f});
                c.ReadAll();
                c.mid->SetLocalScale({1.0f, 3.0f, 1.0f});
              }}),
    [](const ::testing::TestParamInfo<Write>& info) { return info.param.name; });

// Moving a parent under another keeps the child's world pose: its world values, kept from
// before, must come out as worked out afresh under the new parent.
TEST(TransformWorldValues, ReparentedSubtreeReadsItsNewPlace) {
  World world;
  Chain c(world);
  c.ReadAll();
  const Vec3 before = c.leaf->position();
  c.other->SetLocalPosition({100.0f, 0.0f, 0.0f});
  c.mid->SetParent(c.other, false);
  const Vec3 after = c.leaf->position();
  EXPECT_GT(glm::distance(before, after), 10.0f);
  EXPECT_TRUE(SameBits(after, c.mid->TransformPoint(c.leaf->localPosition())));
}

}  // namespace
}  // namespace df
