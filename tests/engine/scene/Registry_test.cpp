// The registry's field codecs (every built-in value type, set from a fixture scene), fields and
// operations inherited from registered base classes, and calling operations by name.

#include "engine/scene/Registry.h"

#include <gtest/gtest.h>

#include "engine/scene/SceneBuilder.h"
#include "tests/engine/scene/SceneTestKit.h"

namespace df::test {
namespace {

class RegistryTest : public SceneTest {};

void ExpectVec(Vec3 got, Vec3 want) {
  EXPECT_NEAR(got.x, want.x, 1e-5f);
  EXPECT_NEAR(got.y, want.y, 1e-5f);
  EXPECT_NEAR(got.z, want.z, 1e-5f);
}

TEST_F(RegistryTest, EveryCodecSetsItsFieldFromASceneFile) {
  BuildScene(*LoadSceneFile("scenes/fields.json"), world);
  GameObject* holder = Named("Holder");
  GameObject* target = Named("Target");
  ASSERT_TRUE(holder && target);
  const auto* f = holder->GetComponent<AllFields>();
  ASSERT_NE(f, nullptr);

  EXPECT_TRUE(f->flag);
  EXPECT_EQ(f->count, -42);
  EXPECT_EQ(f->small, 200);
  EXPECT_EQ(f->mode, Mode::Jump);
  EXPECT_FLOAT_EQ(f->speed, 2.5f);
  EXPECT_DOUBLE_EQ(f->precise, 0.1);
  EXPECT_EQ(f->title, "héllo");
  EXPECT_EQ(f->size, Vec2(1, 2));
  EXPECT_EQ(f->offset, Vec3(1, 2, 3));
  EXPECT_EQ(f->colour, Vec4(0.1f, 0.2f, 0.3f, 0.4f));
  EXPECT_EQ(f->tint, Vec4(1, 0.5f, 0.25f, 1));  // alpha left out: opaque
  // A quarter turn about +Y turns +Z towards +X.
  ExpectVec(f->turn * math::kForward, math::kRight);

  EXPECT_EQ(f->object.Get(), target);
  EXPECT_EQ(f->place.Get(), &target->transform());
  EXPECT_EQ(f->probe.Get(), target->GetComponent<Probe>());
  EXPECT_EQ(f->probeOfObject.Get(), target->GetComponent<Probe>());  // object id: its Probe
  ASSERT_TRUE(f->spawn);
  EXPECT_EQ(f->spawn.path(), "templates/coin.json");
  EXPECT_EQ(f->spawn.root()->name, "Coin");

  EXPECT_EQ(f->steps, (std::vector<int>{3, 1, 2}));
  ASSERT_EQ(f->targets.size(), 3u);
  EXPECT_EQ(f->targets[0].Get(), holder);
  EXPECT_FALSE(f->targets[1]);
  EXPECT_EQ(f->targets[2].Get(), target);  // a component id names its object
  EXPECT_EQ(f->points, (std::vector<Vec3>{{0, 0, 1}, {1, 0, 0}}));
  EXPECT_EQ(f->grid, (std::vector<std::vector<int>>{{1, 2}, {}, {3}}));

  // Enumerations by number, integers written as 3.0, and nulls.
  const auto* n = Named("Numbers")->GetComponent<AllFields>();
  EXPECT_EQ(n->mode, Mode::Run);
  EXPECT_EQ(n->count, 3);
  EXPECT_FALSE(n->object);
  EXPECT_FALSE(n->spawn);
  EXPECT_TRUE(n->steps.empty());
}

TEST_F(RegistryTest, DerivedClassesSeeTheirRegisteredBases) {
  const ClassInfo* fast = Registry::Find("FastMover");
  const ClassInfo* mover = Registry::Find("Mover");
  ASSERT_TRUE(fast && mover);
  EXPECT_NE(Registry::FindField(*fast, "speed"), nullptr);  // Mover's
  EXPECT_NE(Registry::FindField(*fast, "boost"), nullptr);
  EXPECT_EQ(Registry::FindField(*mover, "boost"), nullptr);
  EXPECT_NE(Registry::FindOperation(*fast, "Stop"), nullptr);
  EXPECT_EQ(Registry::BasesOf(*fast), std::vector<const ClassInfo*>{mover});
  EXPECT_TRUE(DerivesFrom<Mover>(*fast));
  EXPECT_FALSE(DerivesFrom<FastMover>(*mover));
  EXPECT_FALSE(DerivesFrom<Probe>(*fast));

  // In a file: the base's field on the derived class, and a Ref<Mover> naming a FastMover.
  BuildScene(*LoadSceneFile("scenes/refs.json"), world);
  GameObject* late = Named("Late");
  auto* fm = late->GetComponent<FastMover>();
  EXPECT_FLOAT_EQ(fm->speed, 7);
  EXPECT_FLOAT_EQ(fm->boost, 3);
  EXPECT_EQ(late->GetComponent<Linker>()->mover.Get(), fm);
  EXPECT_EQ(Registry::Of(*fm), fast);
}

// An interface that is not a component, second among a class's bases (so the pointer moves).
struct Marker {
  virtual ~Marker() = default;
  int mark = 0;
};
struct MarkedMover : Mover, Marker {};
struct Unrelated {
  virtual ~Unrelated() = default;
};

TEST_F(RegistryTest, DerivesFromGivesWhatAHandlerForTheBaseWouldCatch) {
  (void)Registry::Class<MarkedMover>("MarkedMoverForDerives");
  const ClassInfo& marked = *Registry::Find("MarkedMoverForDerives");
  const auto caught = [&](auto* base) {
    using B = std::remove_pointer_t<decltype(base)>;
    try {
      marked.throwPointer();
    } catch (const B*) {
      return true;
    } catch (...) {
    }
    return false;
  };
  EXPECT_TRUE(DerivesFrom<Marker>(marked));
  EXPECT_TRUE(DerivesFrom<Mover>(marked));
  EXPECT_TRUE(DerivesFrom<Component>(marked));
  EXPECT_FALSE(DerivesFrom<FastMover>(marked));
  EXPECT_FALSE(DerivesFrom<Unrelated>(marked));
  EXPECT_EQ(DerivesFrom<Marker>(marked), caught(static_cast<Marker*>(nullptr)));
  EXPECT_EQ(DerivesFrom<FastMover>(marked), caught(static_cast<FastMover*>(nullptr)));
  EXPECT_EQ(DerivesFrom<Unrelated>(marked), caught(static_cast<Unrelated*>(nullptr)));
}

// A class that is not registered itself counts as its nearest registered base.
struct UnregisteredMover : FastMover {};

TEST_F(RegistryTest, CallReachesEveryComponentWithTheOperation) {
  GameObject* go = world.CreateObject("Machine");
  auto* a = go->AddComponent<Probe>();
  auto* b = go->AddComponent<Probe>();
  auto* mover = go->AddComponent<UnregisteredMover>();
  go->AddComponent<Linker>();  // no operations

  EXPECT_EQ(Registry::Of(*mover), Registry::Find("FastMover"));
  EXPECT_EQ(Registry::Call(*go, "Add", 5), 2);
  EXPECT_EQ(a->total, 5);
  EXPECT_EQ(b->total, 5);
  EXPECT_EQ(Registry::Call(*go, "Ping", 99), 2);  // the argument is ignored by void()
  EXPECT_EQ(a->total, 6);
  EXPECT_EQ(Registry::Call(*go, "Stop"), 1);  // registered on the base of a base
  EXPECT_FLOAT_EQ(mover->speed, 0);

  // Logged once per operation name for the whole run (a fresh name keeps repeats honest).
  static int runs = 0;
  const std::string missing = "Explode" + std::to_string(runs++);
  const int errors = Log::ErrorCount();
  EXPECT_EQ(Registry::Call(*go, missing), 0);
  EXPECT_EQ(Registry::Call(*go, missing), 0);
  EXPECT_EQ(Log::ErrorCount(), errors + 1);
  EXPECT_FALSE(Registry::Call(*static_cast<Component*>(a), "Stop"));
  EXPECT_TRUE(Registry::HasOperation("Stop"));
  EXPECT_FALSE(Registry::HasOperation("Explode"));
}

namespace names {
struct Unlisted : Component {};
template <class T>
struct Holder : Component {};
}  // namespace names

// A reference field names its class by its registered name, else by its C++ name without the
// namespaces (as the compiler spells it: the same words with GCC and with clang).
TEST_F(RegistryTest, ReferenceTypeNamesAreRegisteredOrCppNames) {
  EXPECT_EQ(FieldCodec<Ref<FastMover>>::TypeName(), "reference to FastMover");
  EXPECT_EQ(FieldCodec<Ref<UnregisteredMover>>::TypeName(), "reference to UnregisteredMover");
  EXPECT_EQ(FieldCodec<Ref<names::Unlisted>>::TypeName(), "reference to Unlisted");
  EXPECT_EQ(FieldCodec<std::vector<Ref<names::Unlisted>>>::TypeName(),
            "list of reference to Unlisted");
  EXPECT_EQ(FieldCodec<Ref<names::Holder<int>>>::TypeName(), "reference to Holder<int>");
}

}  // namespace
}  // namespace df::test
