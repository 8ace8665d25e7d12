/*
 * Lets a test fill the world through Add, render it with Draw and check pixels of the image that
 * comes back. The context and the renderer are made once per suite and held in statics, so
 * settings changed on the renderer, such as its lighting, outlast the test that changed them. A
 * derived fixture with its own SetUp has to call this one first.
 */
#pragma once
// A small offscreen framebuffer (EGL without a display, software rendering) and a renderer,
// shared by the tests of one program, and a World to draw.
#include <gtest/gtest.h>

#include "engine/core/Engine.h"
#include "engine/core/Input.h"
#include "engine/core/Transform.h"
#include "engine/render/MeshRenderer.h"
#include "desktop/OffscreenContext.h"
#include "gl/Renderer.h"
#include "gl/Screenshot.h"
#include "tests/EngineHost.h"

namespace df::gl {

inline constexpr int kW = 90, kH = 160;

using Pixel = std::array<std::uint8_t, 4>;

class OffscreenFixture : public ::testing::Test, protected df::test::WorldHost {
 protected:
  static void SetUpTestSuite() {
    std::string error;
    context = desktop::OffscreenContext::Create(kW, kH, error).release();
    ASSERT_NE(context, nullptr) << error;
    renderer = Renderer::Create(error).release();
    ASSERT_NE(renderer, nullptr) << error;
  }
  static void TearDownTestSuite() {
    // The renderer goes first, while the context it was created under still exists.
    delete renderer;
    delete context;
  }
  void SetUp() override {
    // A fatal failure in SetUp makes gtest skip the test body, so no test draws with a null
    // renderer.
    ASSERT_NE(renderer, nullptr);
    Input::SetScreenSize(kW, kH);  // the UI lays out on Input's screen
  }

  MeshRenderer* Add(const char* name, MeshKind kind, Vec3 position, Vec3 scale, Vec4 color,
                    std::shared_ptr<const Texture> texture = nullptr) {
    GameObject* go = world.CreateObject(name);
    go->transform().SetPositionAndRotation(position, Quat(1, 0, 0, 0));
    go->transform().SetLocalScale(scale);
    auto* mr = go->AddComponent<MeshRenderer>();
    mr->mesh = Mesh::Primitive(kind);
    mr->material().color = color;
    mr->material().mainTexture = std::move(texture);
    return mr;
  }
  PixelImage Draw() {
    context->Bind();
    renderer->Draw(world, context->viewport(), Vec2(kW, kH));
    return Screenshot::Read(context->viewport());
  }
  Pixel Centre(const PixelImage& image) { return image.At(kW / 2, kH / 2); }

  static inline desktop::OffscreenContext* context = nullptr;
  static inline Renderer* renderer = nullptr;
};


}  // namespace df::gl
