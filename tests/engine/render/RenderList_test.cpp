// The render list: the renderers a World draws, kept by their enabling and disabling, always
// in the World's order.
#include "engine/render/RenderList.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/core/Engine.h"
#include "engine/render/MeshRenderer.h"
#include "tests/EngineHost.h"

namespace df {
namespace {

class RenderListTest : public ::testing::Test, protected df::test::WorldHost {
 protected:
  MeshRenderer* Make(const char* name, Transform* parent = nullptr) {
    return world.CreateObject(name, parent)->AddComponent<MeshRenderer>();
  }
  // The listed renderers' object names, in list order.
  std::vector<std::string> Listed() const {
    std::vector<std::string> names;
    for (const MeshRenderer* r : RenderList::Of(world)) names.push_back(r->gameObject().name);
    return names;
  }
};

using Names = std::vector<std::string>;

TEST_F(RenderListTest, HoldsTheEnabledRenderersOfActiveObjectsInTheWorldsOrder) {
  MeshRenderer* a = Make("A");
  MeshRenderer* b = Make("B");
  MeshRenderer* c = Make("C", &b->transform());
  EXPECT_EQ(Listed(), (Names{"A", "B", "C"}));

  // Switched off and on again in another order, they come back to their places.
  a->SetEnabled(false);
  c->gameObject().SetActive(false);
  EXPECT_EQ(Listed(), (Names{"B"}));
  c->gameObject().SetActive(true);
  a->SetEnabled(true);
  EXPECT_EQ(Listed(), (Names{"A", "B", "C"}));

  // A parent switched off takes its children's renderers out; a second renderer added later to
  // the first object comes right after its first.
  b->gameObject().SetActive(false);
  a->gameObject().AddComponent<MeshRenderer>();
  EXPECT_EQ(Listed(), (Names{"A", "A"}));
  b->gameObject().SetActive(true);
  EXPECT_EQ(Listed(), (Names{"A", "A", "B", "C"}));

  // Destroyed renderers and objects leave it; one made disabled never joins.
  world.DestroyImmediate(a);
  world.DestroyImmediate(&c->gameObject());
  world.CreateObject("D")->AddComponent<MeshRenderer>()->SetEnabled(false);
  EXPECT_EQ(Listed(), (Names{"A", "B"}));
  world.Clear();
  EXPECT_TRUE(RenderList::Of(world).empty());
}

TEST_F(RenderListTest, RenderersThatLeaveOneAfterAnotherAndComeBackKeepTheOrder) {
  std::vector<MeshRenderer*> r;
  for (const char* name : {"A", "B", "C", "D", "E"}) r.push_back(Make(name));
  // Several leave with no read in between; one comes back before the list is read again.
  r[0]->SetEnabled(false);
  r[2]->SetEnabled(false);
  r[3]->SetEnabled(false);
  r[2]->SetEnabled(true);
  r[4]->SetEnabled(false);
  EXPECT_EQ(Listed(), (Names{"B", "C"}));
  r[0]->SetEnabled(true);
  r[4]->SetEnabled(true);
  EXPECT_EQ(Listed(), (Names{"A", "B", "C", "E"}));
  // All of them leaving leaves nothing, and the list starts again from there.
  for (MeshRenderer* m : r) m->SetEnabled(false);
  EXPECT_TRUE(RenderList::Of(world).empty());
  r[1]->SetEnabled(true);
  EXPECT_EQ(Listed(), (Names{"B"}));
}

TEST_F(RenderListTest, EachWorldHasItsOwn) {
  Make("Here");
  World other;
  other.CreateObject("There")->AddComponent<MeshRenderer>();
  EXPECT_EQ(Listed(), (Names{"Here"}));
  ASSERT_EQ(RenderList::Of(other).size(), 1u);
  EXPECT_EQ(RenderList::Of(other)[0]->gameObject().name, "There");
  other.Clear();
  EXPECT_TRUE(RenderList::Of(other).empty());
  EXPECT_EQ(Listed(), (Names{"Here"}));
}

}  // namespace
}  // namespace df
