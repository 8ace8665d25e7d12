// A renderer's materials: shared between renderers until one asks for its own copy.
#include <gtest/gtest.h>

#include "engine/core/Engine.h"
#include "engine/render/MeshRenderer.h"
#include "tests/EngineHost.h"

namespace df {
namespace {

// Checks when renderers share one material and when they part. Two renderers start on the same red
// material; the first call to material() gives a renderer its own copy, while renderedMaterial()
// tells what is shown, be it own copy, shared material or default. Setting a shared material drops
// the own copy again.
const Vec4 kRed{1, 0, 0, 1}, kBlue{0, 0, 1, 1}, kWhite{1, 1, 1, 1};

class MeshRendererTest : public ::testing::Test, protected df::test::WorldHost {
 protected:
  void SetUp() override {
    shared = std::make_shared<Material>();
    shared->color = kRed;
    shared->mainTexture = Texture::Solid({0.5f, 0.5f, 0.5f, 1});
    a = Make("A");
    b = Make("B");
  }
  MeshRenderer* Make(const char* name) {
    auto* r = world.CreateObject(name)->AddComponent<MeshRenderer>();
    r->mesh = Mesh::Primitive(MeshKind::Box);
    r->SetSharedMaterial(shared);
    return r;
  }
  std::shared_ptr<Material> shared;
  MeshRenderer* a = nullptr;
  MeshRenderer* b = nullptr;
};

TEST_F(MeshRendererTest, OwnCopyOnFirstWriteLeavesTheSharedMaterialAlone) {
  EXPECT_FALSE(a->hasOwnMaterial());
  Material& own = a->material();
  EXPECT_EQ(own.color, kRed) << "the copy starts as the shared material";
  EXPECT_EQ(own.mainTexture, shared->mainTexture);
  own.color = kBlue;

  EXPECT_EQ(shared->color, kRed);
  EXPECT_EQ(a->renderedMaterial().color, kBlue);
  EXPECT_EQ(b->renderedMaterial().color, kRed);
  // Compared by address, since a second copy with equal colours would lose later writes made
  // through the first reference.
  EXPECT_EQ(&a->material(), &own) << "one copy, made once";
  EXPECT_EQ(a->sharedMaterial(), shared);

  shared->color = kWhite;  // a change to the shared material shows on those still sharing it
  EXPECT_EQ(b->renderedMaterial().color, kWhite);
  EXPECT_EQ(a->renderedMaterial().color, kBlue);
}

TEST_F(MeshRendererTest, NewSharedMaterialReplacesTheOwnCopy) {
  a->material().color = kBlue;
  // Copied from the shared material, not from the blue own copy, and a separate object, so
  // colouring it white leaves the original red.
  auto replacement = std::make_shared<Material>(*a->sharedMaterial());  // copied, then coloured
  replacement->color = kWhite;
  a->SetSharedMaterial(replacement);
  EXPECT_FALSE(a->hasOwnMaterial());
  EXPECT_EQ(a->renderedMaterial().color, kWhite);
  EXPECT_EQ(shared->color, kRed);
}

TEST_F(MeshRendererTest, CopyOfARendererShowsWhatTheOriginalShows) {
  a->material().color = kBlue;
  GameObject* go = world.CreateObject("Copy");
  // Copy-constructed from a renderer that already has its own material, so blue must come along
  // and not the shared red.
  auto* copy = static_cast<MeshRenderer*>(go->AddComponent(std::make_unique<MeshRenderer>(*a)));
  EXPECT_EQ(copy->mesh, a->mesh);
  EXPECT_EQ(copy->renderedMaterial().color, kBlue);
  copy->material().color = kWhite;  // and the copy's own copy is its own
  EXPECT_EQ(a->renderedMaterial().color, kBlue);
}

TEST_F(MeshRendererTest, WithoutAMaterialItShowsTheUnchangingDefault) {
  a->SetSharedMaterial(nullptr);
  // The addresses must match: the default itself is shown, so the write below has to go to a fresh
  // copy or the default would change for others too.
  EXPECT_EQ(&a->renderedMaterial(), &Material::Default());
  a->material().color = kBlue;
  EXPECT_EQ(Material::Default().color, kWhite);
  EXPECT_EQ(a->renderedMaterial().color, kBlue);
}

}  // namespace
}  // namespace df
