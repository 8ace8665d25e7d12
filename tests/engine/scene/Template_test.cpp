// Templates: instances in a scene file with their overrides, nested templates and variants,
// Instantiate during a frame, and copies of live trees with their internal references.

#include "engine/scene/Template.h"

#include <algorithm>
#include <thread>

#include <gtest/gtest.h>

#include "engine/core/Transform.h"
#include "engine/scene/LoadError.h"
#include "engine/scene/SceneBuilder.h"
#include "engine/scene/SceneFile.h"
#include "tests/engine/scene/SceneTestKit.h"

namespace df::test {
namespace {

class TemplateTest : public SceneTest {};

void ExpectNear(Vec3 got, Vec3 want) {
  EXPECT_NEAR(got.x, want.x, 1e-4f);
  EXPECT_NEAR(got.y, want.y, 1e-4f);
  EXPECT_NEAR(got.z, want.z, 1e-4f);
}

GameObject* Child(GameObject* parent, std::string_view name) {
  Transform* t = parent->transform().Find(name);
  return t ? &t->gameObject() : nullptr;
}

TEST_F(TemplateTest, InstancesTakeTheirOverridesAndKeepTheirOwnIds) {
  const std::vector<GameObject*> roots = BuildScene(*LoadSceneFile("scenes/instances.json"), world);
  ASSERT_EQ(roots.size(), 6u);
  GameObject* player = roots[0];

  // Pose and fields overridden; the override's reference is to the scene's id 1.
  GameObject* c1 = roots[1];
  EXPECT_EQ(c1->name, "Coin");
  EXPECT_EQ(c1->tag, "Coin");
  EXPECT_EQ(c1->transform().localPosition(), Vec3(2, 0, 0));
  auto* c1Probe = c1->GetComponent<Probe>();
  EXPECT_EQ(c1Probe->label, "c1");
  EXPECT_EQ(c1Probe->target.Get(), player);
  EXPECT_EQ(c1Probe->labelLengthAtAwake, 2);  // overrides are set before Awake

  // Not overridden: the template's own values, and its own reference to its own child.
  GameObject* coin2 = roots[2];
  EXPECT_EQ(coin2->name, "Coin2");
  EXPECT_FALSE(coin2->activeSelf());
  EXPECT_EQ(coin2->transform().localPosition(), Vec3(0, 1, 0));
  EXPECT_EQ(coin2->GetComponent<Probe>()->label, "coin");
  EXPECT_EQ(coin2->GetComponent<Probe>()->target.Get(), Child(coin2, "Sparkle"));
  EXPECT_NE(Child(coin2, "Sparkle"), Child(c1, "Sparkle"));

  // A variant: a template whose root is an instance of another, with its own override.
  GameObject* gold = roots[3];
  EXPECT_EQ(gold->name, "GoldCoin");
  EXPECT_EQ(gold->GetComponent<Probe>()->label, "gold");
  EXPECT_EQ(gold->GetComponent<Probe>()->target.Get(), Child(gold, "Sparkle"));
  EXPECT_FLOAT_EQ(Child(gold, "Sparkle")->GetComponent<Mover>()->speed, 3);

  // Instances inside a template, named by the template's own ids.
  GameObject* pair = roots[4];
  GameObject* left = Child(pair, "Left");
  GameObject* right = Child(pair, "Right");
  ASSERT_TRUE(left && right);
  EXPECT_EQ(pair->GetComponent<Linker>()->list,
            (std::vector<Ref<GameObject>>{Ref<GameObject>(left), Ref<GameObject>(right)}));
  EXPECT_EQ(right->GetComponent<Probe>()->label, "gold");
  EXPECT_EQ(left->transform().localPosition(), Vec3(-1, 0, 0));

  // An instance's id names the copy's root.
  const auto* pointer = roots[5]->GetComponent<Linker>();
  EXPECT_EQ(pointer->child.Get(), c1);
  EXPECT_EQ(pointer->list, std::vector<Ref<GameObject>>{Ref<GameObject>(gold)});
}

// Spawns the coin template from its Update and notes what had run by the time the call returned.
struct Spawner : Component {
  Template coin;
  Ref<GameObject> spawned;
  bool awakeInside = false;
  bool startInside = false;
  void Update() override {
    if (spawned) return;
    spawned = Instantiate(coin, {1, 2, 3}, math::Euler(0, 90, 0), &transform());
    awakeInside = Called("Awake coin") && Called("OnEnable coin");
    startInside = Called("Start coin");
  }
};

TEST_F(TemplateTest, InstantiateDuringUpdateAwakesInsideTheCall) {
  GameObject* parent = world.CreateObject("Parent");
  parent->transform().SetPosition({10, 0, 0});
  auto* spawner = parent->AddComponent<Spawner>();
  spawner->coin = LoadTemplate("templates/coin.json");

  engine.RunFrame(1.0f / 60);
  ASSERT_TRUE(spawner->spawned);
  GameObject* coin = spawner->spawned.Get();
  EXPECT_TRUE(spawner->awakeInside);
  EXPECT_FALSE(spawner->startInside);
  EXPECT_EQ(coin->transform().parent(), &parent->transform());
  ExpectNear(coin->transform().position(), {1, 2, 3});  // world pose, under a parent
  ExpectNear(coin->transform().forward(), math::kRight);
  // The child follows in the copy's own frame: half a unit up.
  ExpectNear(Child(coin, "Sparkle")->transform().position(), {1, 2.5f, 3});
  EXPECT_EQ(coin->GetComponent<Probe>()->target.Get(), Child(coin, "Sparkle"));
  EXPECT_FALSE(Called("Start coin"));
  engine.RunFrame(1.0f / 60);
  EXPECT_TRUE(Called("Start coin"));

  // Without a pose the root keeps the template's local pose under the parent.
  GameObject* second = Instantiate(spawner->coin, &parent->transform());
  ExpectNear(second->transform().position(), {10, 1, 0});
  EXPECT_NE(second->GetComponent<Probe>()->target.Get(), coin->GetComponent<Probe>()->target.Get());

  const int errors = Log::ErrorCount();
  EXPECT_EQ(Instantiate(Template(), {0, 0, 0}, math::kIdentity), nullptr);
  EXPECT_EQ(Log::ErrorCount(), errors + 1);
}

TEST_F(TemplateTest, CopiesOfLiveTreesPointInternalReferencesAtTheCopies) {
  GameObject* outside = world.CreateObject("Outside");
  GameObject* root = world.CreateObject("Root");
  root->tag = "Player";
  root->transform().SetLocalScale({2, 2, 2});
  GameObject* child = world.CreateObject("Child", &root->transform());
  child->transform().SetLocalPosition({0, 1, 0});
  GameObject* hidden = world.CreateObject("Hidden", &child->transform());
  hidden->SetActive(false);

  auto* rootLinker = root->AddComponent<Linker>();
  auto* mover = root->AddComponent<FastMover>();
  auto* unique = root->AddComponent<Unique>();
  auto* childLinker = child->AddComponent<Linker>();
  auto* childProbe = child->AddComponent<Probe>();
  hidden->AddComponent<Probe>()->label = "hidden";
  mover->speed = 9;
  mover->SetEnabled(false);
  unique->value = 4;
  rootLinker->value = 5;
  rootLinker->child = child;
  rootLinker->peer = childLinker;
  rootLinker->place = &outside->transform();
  rootLinker->list = {child, outside};
  rootLinker->mover = mover;
  childLinker->peer = rootLinker;
  childProbe->label = "child";
  childProbe->target = root;

  gCalls.clear();
  const int errors = Log::ErrorCount();
  GameObject* copy = Instantiate(*root, {0, 0, 5}, math::kIdentity);
  ASSERT_NE(copy, nullptr);
  ASSERT_NE(copy, root);
  EXPECT_EQ(gCalls,
            (std::vector<std::string>{"Awake child", "OnEnable child"}));  // inside the call

  GameObject* copyChild = Child(copy, "Child");
  GameObject* copyHidden = Child(copyChild, "Hidden");
  ASSERT_TRUE(copyChild && copyHidden);
  EXPECT_EQ(copy->name, "Root");
  EXPECT_EQ(copy->tag, "Player");
  EXPECT_FALSE(copyHidden->activeSelf());
  ExpectNear(copy->transform().position(), {0, 0, 5});
  EXPECT_EQ(copy->transform().localScale(), Vec3(2, 2, 2));
  ExpectNear(copyChild->transform().position(), {0, 2, 5});

  const auto* l = copy->GetComponent<Linker>();
  EXPECT_EQ(l->value, 5);
  EXPECT_EQ(l->child.Get(), copyChild);
  EXPECT_EQ(l->peer.Get(), copyChild->GetComponent<Linker>());
  EXPECT_EQ(l->place.Get(), &outside->transform());  // outside the tree: unchanged
  EXPECT_EQ(l->list,
            (std::vector<Ref<GameObject>>{Ref<GameObject>(copyChild), Ref<GameObject>(outside)}));
  EXPECT_EQ(l->mover.Get(), copy->GetComponent<FastMover>());  // a field of a base class's type
  EXPECT_EQ(copyChild->GetComponent<Linker>()->peer.Get(), l);
  EXPECT_EQ(copyChild->GetComponent<Probe>()->target.Get(), copy);
  EXPECT_FLOAT_EQ(copy->GetComponent<FastMover>()->speed, 9);
  EXPECT_FALSE(copy->GetComponent<FastMover>()->enabled());
  // Not copyable: a default one, and an error (once per class for the whole run).
  static int runs = 0;
  EXPECT_EQ(copy->GetComponent<Unique>()->value, 1);
  EXPECT_EQ(Log::ErrorCount(), errors + (runs++ == 0 ? 1 : 0));

  // The original is untouched.
  EXPECT_EQ(rootLinker->child.Get(), child);
  EXPECT_EQ(childProbe->target.Get(), root);

  // Copying under the original itself copies the tree as it was.
  GameObject* inner = Instantiate(*root, &root->transform());
  EXPECT_EQ(root->transform().childCount(), 2);
  EXPECT_EQ(inner->transform().childCount(), 1);
  ExpectNear(inner->transform().localPosition(), {0, 0, 0});
}

// A list of templates is only checked to exist when its file is loaded; each entry is parsed
// the first time it is instantiated. A malformed entry therefore does not stop the load: that
// is acceptable because it is reported, naming its file and field, the moment it is chosen.
TEST_F(TemplateTest, ListedTemplatesAreParsedWhenFirstInstantiated) {
  const auto scene = ParseSceneFile(
      R"({"objects": [{"name": "H", "components": [{"class": "AllFields", "fields": {"choices": [
          {"template": "templates/coin.json"}, {"template": "templates/broken.json"}, null]}}]}]})",
      "lists.json");
  BuildScene(*scene, world);
  const std::vector<Template> choices = Named("H")->GetComponent<AllFields>()->choices;
  ASSERT_EQ(choices.size(), 3u);
  EXPECT_TRUE(choices[0] && choices[1]);
  EXPECT_FALSE(choices[2]);
  EXPECT_FALSE(choices[0].loaded());
  EXPECT_FALSE(choices[1].loaded());

  // Every copy of a listed template shares its one load, through the file cache.
  const Template same = choices[0];
  GameObject* coin = Instantiate(choices[0], Vec3{5, 0, 0}, math::kIdentity);
  ASSERT_NE(coin, nullptr);
  EXPECT_EQ(coin->GetComponent<Probe>()->target.Get(), Child(coin, "Sparkle"));
  EXPECT_TRUE(same.loaded());
  EXPECT_EQ(same.root(), LoadTemplate("templates/coin.json").root());

  // The malformed one fails when chosen, naming its own file and field, before anything is
  // created; and again when chosen again.
  const std::size_t objects = world.objects().size();
  for (int attempt = 0; attempt < 2; ++attempt) {
    try {
      (void)Instantiate(choices[1]);
      FAIL() << "instantiated a malformed template";
    } catch (const LoadError& e) {
      EXPECT_EQ(e.file, "templates/broken.json");
      EXPECT_NE(std::string(e.what()).find("component Probe field label"), std::string::npos)
          << e.what();
    }
  }
  EXPECT_EQ(world.objects().size(), objects);
  EXPECT_FALSE(choices[1].loaded());
}

// A background scene load reads its listed templates ahead: the read-ahead records every
// deferred file parsed on its thread, reads them without throwing for a bad one (its first use
// reports it), and the first use then finds the good ones already parsed.
TEST_F(TemplateTest, AReadAheadRecordsAndReadsTheListedTemplates) {
  ClearLoadedFiles();
  std::shared_ptr<const SceneDef> scene;
  std::vector<std::string> paths;
  {
    DeferredTemplateReadAhead readAhead;
    scene = ParseSceneFile(
        R"({"objects": [{"name": "H", "components": [{"class": "AllFields", "fields": {"choices": [
            {"template": "templates/coin.json"}, {"template": "templates/broken.json"}]}}]}]})",
        "lists.json");
    EXPECT_NO_THROW(readAhead.ReadAll());
    paths = readAhead.paths();
  }
  EXPECT_EQ(paths, (std::vector<std::string>{"templates/coin.json", "templates/broken.json"}));
  BuildScene(*scene, world);
  const std::vector<Template> choices = Named("H")->GetComponent<AllFields>()->choices;
  ASSERT_EQ(choices.size(), 2u);
  EXPECT_EQ(choices[0].root(), LoadTemplate("templates/coin.json").root());
  EXPECT_THROW((void)choices[1].root(), LoadError);

  // Without a read-ahead on the thread nothing is recorded.
  DeferredTemplateReadAhead later;
  { std::thread([] { (void)Template::Deferred("templates/coin.json"); }).join(); }
  EXPECT_TRUE(later.paths().empty());
}

// The first use may come from several threads at once (a worker parsing, the main thread
// instantiating): they get the one tree.
TEST_F(TemplateTest, ADeferredTemplateUsedOnSeveralThreadsLoadsOneTree) {
  for (int round = 0; round < 20; ++round) {
    ClearLoadedFiles();
    const Template t = Template::Deferred("templates/gold_coin.json");
    std::vector<const ObjectDef*> roots(4);
    std::vector<std::thread> threads;
    for (std::size_t i = 0; i < roots.size(); ++i) {
      threads.emplace_back([copy = t, &roots, i] { roots[i] = copy.root(); });
    }
    for (auto& thread : threads) thread.join();
    ASSERT_NE(roots[0], nullptr);
    EXPECT_EQ(std::count(roots.begin(), roots.end(), roots[0]), 4);
  }
}

}  // namespace
}  // namespace df::test
