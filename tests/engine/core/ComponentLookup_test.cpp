// Finding components by type: a class is found as itself, as any of its bases and through an
// interface that is not a component, and never as a sibling class, however many times and in
// whatever order the same classes are asked about (the answers are remembered per class).
#include <gtest/gtest.h>

#include <vector>

#include "engine/core/World.h"

namespace df {
namespace {

class Hittable {  // an interface, not a component
 public:
  virtual ~Hittable() = default;
  virtual int Hits() const = 0;
};

class Part : public Component {};
class Arm : public Part {};
class Leg : public Part, public Hittable {
 public:
  int Hits() const override { return 2; }
};
class Lamp : public Component, public Hittable {
 public:
  int Hits() const override { return 5; }
};

TEST(ComponentLookup, FindsAClassAsItselfItsBasesAndItsInterfacesButNeverAsASibling) {
  World world;
  GameObject* a = world.CreateObject("A");
  Arm* arm = a->AddComponent<Arm>();
  Leg* leg = a->AddComponent<Leg>();
  GameObject* b = world.CreateObject("B");
  Lamp* lamp = b->AddComponent<Lamp>();

  // Twice over, so the second round answers from what the first one learnt.
  for (int round = 0; round < 2; ++round) {
    SCOPED_TRACE(round);
    EXPECT_EQ(a->GetComponent<Part>(), arm);
    EXPECT_EQ(a->GetComponent<Leg>(), leg);
    EXPECT_EQ(a->GetComponent<Arm>(), arm);
    EXPECT_EQ(b->GetComponent<Part>(), nullptr);
    EXPECT_EQ(b->GetComponent<Arm>(), nullptr);

    // Through the interface the pointer is adjusted to the interface's own part of the object.
    Hittable* legHit = a->GetComponent<Hittable>();
    ASSERT_EQ(legHit, static_cast<Hittable*>(leg));
    EXPECT_EQ(legHit->Hits(), 2);
    Hittable* lampHit = b->GetComponent<Hittable>();
    ASSERT_EQ(lampHit, static_cast<Hittable*>(lamp));
    EXPECT_EQ(lampHit->Hits(), 5);

    EXPECT_EQ(world.FindObjectsOfType<Part>(), (std::vector<Part*>{arm, leg}));
    EXPECT_EQ(world.FindObjectsOfType<Hittable>(), (std::vector<Hittable*>{leg, lamp}));
    EXPECT_EQ(world.FindObjectsOfType<Lamp>(), (std::vector<Lamp*>{lamp}));
  }
}

}  // namespace
}  // namespace df
