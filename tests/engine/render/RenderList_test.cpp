// The render list: the renderers a World draws, kept by their enabling and disabling, always
// in the World's order.
#include "engine/render/RenderList.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/core/Engine.h"
#include "engine/core/Time.h"
#include "engine/render/MeshRenderer.h"

namespace df {
namespace {

class RenderListTest : public ::testing::Test {
 protected:
  void SetUp() override { Time::Reset(); }
  MeshRenderer* Make(const char* name, Transform* parent = nullptr) {
    return world.CreateObject(name, parent)->AddComponent<MeshRenderer>();
  }
  // The listed renderers' object names, in list order.
  std::vector<std::string> Listed() const {
    std::vector<std::string> names;
    for (const MeshRenderer* r : RenderList::Of(world)) names.push_back(r->gameObject().name);
    return names;
  }
  World world;
  Engine engine{world};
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
