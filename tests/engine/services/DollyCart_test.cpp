// The dolly cart: it rides its track at its speed and sits on the track facing along it.
#include <gtest/gtest.h>

#include "engine/core/Engine.h"
#include "engine/services/DollyCart.h"
#include "engine/services/SplinePath.h"
#include "tests/EngineHost.h"

namespace df {
namespace {

class DollyCartTest : public ::testing::Test, protected df::test::WorldHost {
 protected:
  DollyCart* MakeCart(std::vector<Vec3> track) {
    GameObject* trackObject = world.CreateObject("Track");
    path = trackObject->AddComponent<SplinePath>();
    path->points = PathPoints(std::move(track));
    path->Rebuild();
    cart = world.CreateObject("Cart")->AddComponent<DollyCart>();
    cart->path = path;
    return cart;
  }
  void Run(float seconds, float frame = 1.0f / 60) {
    for (int i = 0; i < static_cast<int>(std::lround(seconds / frame)); ++i) engine.RunFrame(frame);
  }
  SplinePath* path = nullptr;
  DollyCart* cart = nullptr;
};

TEST_F(DollyCartTest, MovesSpeedTimesTimeAlongACurvedTrack) {
  MakeCart({{0, 0, 0}, {0, 0, 20}, {20, 0, 40}, {40, 0, 40}});
  cart->speed = 20.0f;
  Run(1.5f);
  EXPECT_NEAR(cart->position, 30.0f, 1e-3f);
  const Transform& t = cart->transform();
  EXPECT_LE(glm::distance(t.position(), path->PointAt(30.0f)), 1e-4f);
  EXPECT_LT(math::Angle(t.rotation(), path->RotationAt(30.0f)), 0.01f);
  // Speed set at run time takes effect from the next frame.
  cart->speed = 4.0f;
  Run(0.5f);
  EXPECT_NEAR(cart->position, 32.0f, 1e-3f);
}

TEST_F(DollyCartTest, PastTheEndItContinuesFromTheStart) {
  MakeCart({{0, 0, 0}, {0, 0, 30}});
  cart->speed = 20.0f;
  Run(2.0f);  // 40 units on a 30-unit track
  EXPECT_NEAR(cart->position, 10.0f, 1e-3f);
  EXPECT_LE(glm::distance(cart->transform().position(), Vec3(0, 0, 10)), 1e-3f);
  cart->speed = -20.0f;
  Run(1.0f);  // back through the start
  EXPECT_NEAR(cart->position, 20.0f, 1e-3f);
}

TEST_F(DollyCartTest, StandingCartStaysOnItsTrack) {
  MakeCart({{0, 0, 0}, {0, 0, 30}});
  cart->position = 12.0f;
  engine.RunFrame(1.0f / 60);
  EXPECT_LE(glm::distance(cart->transform().position(), Vec3(0, 0, 12)), 1e-3f);
  path->transform().SetPosition({5, 0, 0});  // the track moves and takes the cart along
  engine.RunFrame(1.0f / 60);
  EXPECT_LE(glm::distance(cart->transform().position(), Vec3(5, 0, 12)), 1e-3f);
}

TEST_F(DollyCartTest, WithoutATrackNothingMoves) {
  MakeCart({{0, 0, 0}, {0, 0, 30}});
  cart->transform().SetPosition({1, 2, 3});
  cart->speed = 5.0f;
  world.DestroyImmediate(&path->gameObject());
  Run(0.5f);
  EXPECT_EQ(cart->transform().position(), Vec3(1, 2, 3));
}

}  // namespace
}  // namespace df
