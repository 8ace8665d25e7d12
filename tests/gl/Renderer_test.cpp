// Real drawing into an offscreen framebuffer (EGL without a display, software rendering): the
// light, see-through surfaces and their order, textures and the fallback for a broken one.
#include <gtest/gtest.h>

#include <stdlib.h>

#include <filesystem>
#include <fstream>

#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/core/Time.h"
#include "engine/core/Transform.h"
#include "engine/physics/Rigidbody.h"
#include "engine/render/Camera.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/Texture.h"
#include "engine/scene/Assets.h"
#include "tests/gl/OffscreenFixture.h"

namespace df::gl {
namespace {

namespace fs = std::filesystem;

class RendererTest : public OffscreenFixture {
 protected:
  void SetUp() override {
    OffscreenFixture::SetUp();
    world.CreateObject("Main Camera")->AddComponent<Camera>();
  }
};

int Brightness(const Pixel& p) { return p[0] + p[1] + p[2]; }

TEST_F(RendererTest, TheLitSideIsBrighterAndNothingDrawsWhereThereIsNothing) {
  // The light travels to +X, so the sphere's -X half (the left of the picture) faces it.
  renderer->lighting.lightDirection = glm::normalize(Vec3(1, -0.3f, 0.2f));
  Add("Ball", MeshKind::Sphere, {0, 0, 5}, Vec3(2.5f), {0.8f, 0.8f, 0.8f, 1});
  const PixelImage image = Draw();
  const Pixel left = image.At(kW / 2 - 25, kH / 2), right = image.At(kW / 2 + 25, kH / 2);
  EXPECT_GT(Brightness(left), Brightness(right) + 120);
  // The corner shows the sky, bluer than it is red.
  const Pixel sky = image.At(2, 2);
  EXPECT_GT(sky[2], sky[0]);
  EXPECT_EQ(renderer->lastStats().opaque, 1);
  renderer->lighting = Lighting{};
}

TEST_F(RendererTest, SeeThroughSurfacesBlendBackToFront) {
  Add("Wall", MeshKind::Box, {0, 0, 20}, {30, 30, 1}, {1, 1, 1, 1});
  // Listed near first: the renderer must still draw the far one first.
  Add("Near green", MeshKind::Box, {0, 0, 5}, {2, 2, 0.1f}, {0, 1, 0, 0.5f});
  Add("Far blue", MeshKind::Box, {0, 0, 8}, {4, 4, 0.1f}, {0, 0, 1, 0.5f});
  const Pixel both = Centre(Draw());
  EXPECT_EQ(renderer->lastStats().transparent, 2);
  // Green over (blue over white): green ends up the strongest, and the wall shows through.
  EXPECT_GT(both[1], both[2]);
  EXPECT_GT(both[2], both[0] + 20);
  EXPECT_GT(both[0], 30) << int(both[0]) << " " << int(both[1]) << " " << int(both[2]);
}

TEST_F(RendererTest, TexturesShowTheirPixelsAndABrokenFileShowsMagentaWithAnError) {
  const fs::path root = fs::temp_directory_path() / ("df_gl_" + std::to_string(::getpid()));
  fs::create_directories(root / "textures");
  // A PNG header with nothing decodable behind it: it loads (its size is read) but cannot be
  // decoded when it is uploaded.
  const unsigned char header[] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n', 0, 0, 0, 13, 'I', 'H', 'D', 'R',
                                  0,    0,   0,   4,   0,    0,    0,    4,    8, 6, 0, 0,  0,   1,   2,   3};
  std::ofstream(root / "textures/broken.png", std::ios::binary)
      .write(reinterpret_cast<const char*>(header), sizeof header);
  Assets::SetRoot(root);
  auto* card = Add("Card", MeshKind::Box, {0, 0, 3}, {6, 6, 0.1f}, {1, 1, 1, 1}, Texture::Load("textures/broken.png"));
  const int errors = Log::ErrorCount();
  const Pixel broken = Centre(Draw());
  EXPECT_EQ(Log::ErrorCount(), errors + 1);
  EXPECT_GT(broken[0], 3 * broken[1] + 30);
  EXPECT_GT(broken[2], 3 * broken[1] + 30);
  (void)Draw();
  EXPECT_EQ(Log::ErrorCount(), errors + 1) << "the broken file is reported once";

  card->material().mainTexture = Texture::Solid({0, 0, 1, 1});
  const Pixel blue = Centre(Draw());
  EXPECT_GT(blue[2], blue[0] + 60);
  EXPECT_GT(blue[2], blue[1] + 60);
  fs::remove_all(root);
}

TEST_F(RendererTest, ACopySquashedFlatAndAMirroredOneAreStillLit) {
  // Scale 0 along the view axis: a card with no inverse transform, facing the camera.
  Add("Flat", MeshKind::Box, {-1, 0, 3}, {1.5f, 4, 0}, {1, 1, 1, 1});
  Add("Mirrored", MeshKind::Box, {1, 0, 3}, {-1.5f, 4, 1}, {1, 1, 1, 1});
  const PixelImage image = Draw();
  for (const int x : {kW / 2 - 15, kW / 2 + 15}) {
    const Pixel p = image.At(x, kH / 2);
    EXPECT_GT(Brightness(p), 3 * 90) << "x " << x << ": " << int(p[0]) << " " << int(p[1]) << " " << int(p[2]);
  }
}

TEST_F(RendererTest, HiddenRenderersAndInactiveObjectsAreNotDrawn) {
  auto* a = Add("Off", MeshKind::Box, {0, 0, 3}, {6, 6, 0.1f}, {1, 0, 0, 1});
  auto* b = Add("Inactive", MeshKind::Box, {0, 0, 3.5f}, {6, 6, 0.1f}, {0, 1, 0, 1});
  a->SetEnabled(false);
  b->gameObject().SetActive(false);
  (void)Draw();
  EXPECT_EQ(renderer->lastStats().opaque, 0);
  a->SetEnabled(true);
  const Pixel red = Centre(Draw());
  EXPECT_GT(red[0], red[1] + 60);
}

TEST_F(RendererTest, WhatLiesOutsideThePictureIsLeftOutAndWhatReachesIntoItIsDrawn) {
  // The camera at the origin looks along +Z: at a depth of 5 the picture spans x within
  // ±1.62. Two objects stand wholly outside it (behind the camera, off to the right above the
  // rest); two have their origin outside but their mesh reaching in at the left and the right
  // edge, one by its scale, one by its turn (long along its own z, turned a quarter about y).
  Add("Ahead", MeshKind::Box, {0, 0, 5}, Vec3(0.5f), {0.9f, 0.9f, 0.9f, 1});
  Add("Behind", MeshKind::Box, {0, 0, -5}, Vec3(3), {0, 0, 1, 1});
  Add("Aside", MeshKind::Box, {4, 2, 5}, {0.5f, 0.5f, 6}, {0, 0, 1, 1});
  Add("Stretched", MeshKind::Box, {-4, 0, 5}, {6, 0.5f, 0.5f}, {1, 0, 0, 1});
  auto* turned = Add("Turned", MeshKind::Box, {4, 0, 5}, {0.5f, 0.5f, 6}, {0, 1, 0, 1});
  turned->transform().SetLocalRotation(math::Euler({0, 90, 0}));
  const PixelImage image = Draw();
  EXPECT_EQ(renderer->lastStats().culled, 2);
  EXPECT_EQ(renderer->lastStats().opaque, 3);
  const Pixel centre = Centre(image), left = image.At(4, kH / 2), right = image.At(kW - 5, kH / 2);
  EXPECT_GT(Brightness(centre), 3 * 110) << "the box ahead";
  EXPECT_GT(left[0], left[1] + 60) << "the stretched box reaches the left edge";
  EXPECT_GT(left[0], left[2] + 60);
  EXPECT_GT(right[1], right[0] + 60) << "the turned box reaches the right edge";
  EXPECT_GT(right[1], right[2] + 60);

  // Turned back, the long box points away along z and leaves the picture.
  turned->transform().SetLocalRotation(Quat(1, 0, 0, 0));
  const Pixel sky = Draw().At(kW - 5, kH / 2);
  EXPECT_EQ(renderer->lastStats().culled, 3);
  EXPECT_GT(sky[2], sky[1]) << "the sky shows at the right edge";
}

// A blob shadow is the renderer's own setting: a body under physics casts none by itself, and
// a caster is never the ground another shadow falls on.
TEST_F(RendererTest, RenderersThatCastAShadowCastOneOnTheGroundUnderThem) {
  struct Case {
    const char* name;
    bool castsShadow, body, groundCasts;
    int shadows;
  };
  const Case cases[] = {
      {"casts", true, false, false, 1},
      {"a body alone casts none", false, true, false, 0},
      {"casts, with a body", true, true, false, 1},
      {"the ground casts too: no ground under it", true, false, true, 0},
  };
  for (const Case& c : cases) {
    MeshRenderer* ground = Add("Ground", MeshKind::Box, {0, -1.5f, 5}, {6, 0.5f, 6}, {0.6f, 0.7f, 0.6f, 1});
    ground->castsShadow = c.groundCasts;
    MeshRenderer* ball = Add("Ball", MeshKind::Sphere, {0, -0.5f, 5}, Vec3(0.6f), {0.2f, 0.4f, 0.9f, 1});
    ball->castsShadow = c.castsShadow;
    if (c.body) ball->gameObject().AddComponent<Rigidbody>()->useGravity = false;
    Draw();
    EXPECT_EQ(renderer->lastStats().shadows, c.shadows) << c.name;
    world.DestroyImmediate(&ground->gameObject());
    world.DestroyImmediate(&ball->gameObject());
  }
}

TEST_F(RendererTest, WarmingUpLeavesTheNextFramesAsTheyWouldBe) {
  // Every stage of a frame: plain, textured, cut-out and mirrored surfaces, the sky, a blob
  // shadow under a moving body, and a see-through surface over them.
  Add("Ground", MeshKind::Box, {0, -1.5f, 5}, {6, 0.5f, 6}, {0.6f, 0.7f, 0.6f, 1}, Texture::Generated("gen:letter_A"));
  Add("Cutout", MeshKind::Box, {-1, 0, 4}, {1, 1, 1}, {1, 1, 1, 1}, Texture::Generated("gen:circle"));
  Add("Mirrored", MeshKind::Box, {1, 0, 4}, {-1, 1, 1}, {0.9f, 0.5f, 0.2f, 1});
  MeshRenderer* body = Add("Body", MeshKind::Sphere, {0, -0.8f, 4}, {0.6f, 0.6f, 0.6f}, {0.2f, 0.4f, 0.9f, 1});
  body->castsShadow = true;
  body->gameObject().AddComponent<Rigidbody>()->useGravity = false;
  Add("Glass", MeshKind::Box, {0, 0, 3}, {1.2f, 1.2f, 0.2f}, {1, 0, 0, 0.4f});
  const PixelImage before = Draw();
  ASSERT_GT(renderer->lastStats().shadows, 0) << "the scene should show a shadow";
  context->Bind();
  renderer->WarmUp();
  for (int frame = 0; frame < 2; ++frame) {
    const PixelImage after = Draw();
    ASSERT_EQ(after.rgba.size(), before.rgba.size());
    int differing = 0;
    for (std::size_t i = 0; i < before.rgba.size(); ++i) differing += after.rgba[i] != before.rgba[i];
    EXPECT_EQ(differing, 0) << "frame " << frame << " after warming up";
  }
}

}  // namespace
}  // namespace df::gl
