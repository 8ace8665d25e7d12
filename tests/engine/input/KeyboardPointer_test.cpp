/*
 * Drives a KeyboardPointer with key states and elapsed seconds alone, without an engine or window,
 * and checks the pointer events it hands back. Up acts as the finger, and Left and Right move that
 * finger while it is down. Each Tick helper call gathers into a fresh vector, so a check sees the
 * events of that one tick.
 */
#include "engine/input/KeyboardPointer.h"

#include <gtest/gtest.h>

namespace df {
namespace {

constexpr Vec2 kScreen{540, 960};

std::vector<PointerEvent> Tick(KeyboardPointer& k, float seconds, bool blocked = false) {
  std::vector<PointerEvent> out;
  k.Tick(seconds, kScreen, blocked, out);
  return out;
}

TEST(KeyboardPointer, UpHoldsAFingerThatLeftAndRightMoveAtThumbSpeed) {
  KeyboardPointer k;
  k.SetKey(Key::Right, true);
  EXPECT_TRUE(Tick(k, 0.1f).empty()) << "steering keys alone press nothing";
  k.SetKey(Key::Right, false);

  k.SetKey(Key::Up, true);
  auto e = Tick(k, 0.016f);
  ASSERT_EQ(e.size(), 1u);
  EXPECT_EQ(e[0].kind, PointerEvent::Kind::Down);
  // The finger lands at mid-width, so the 0.1 s of Right held before the press did not shift it.
  EXPECT_EQ(e[0].position, Vec2(270, 960 * 0.42f));
  EXPECT_TRUE(Tick(k, 0.016f).empty()) << "held without steering: no events";

  k.SetKey(Key::Right, true);
  e = Tick(k, 0.25f);
  ASSERT_EQ(e.size(), 1u);
  EXPECT_EQ(e[0].kind, PointerEvent::Kind::Move);
  EXPECT_NEAR(e[0].position.x, 270 + KeyboardPointer::kWidthsPerSecond * 540 * 0.25f, 1e-3);
  k.SetKey(Key::Left, true);
  EXPECT_TRUE(Tick(k, 0.25f).empty()) << "both sides held cancel out";
  k.SetKey(Key::Right, false);
  // Right is released but Left is still held, so ten seconds of steering run into the left edge.
  Tick(k, 10.0f);
  EXPECT_FLOAT_EQ(k.position().x, 0.0f) << "kept on the screen";

  k.SetKey(Key::Up, false);
  e = Tick(k, 0.016f);
  ASSERT_EQ(e.size(), 1u);
  EXPECT_EQ(e[0].kind, PointerEvent::Kind::Up);
  EXPECT_FALSE(k.down());
}

TEST(KeyboardPointer, LeavesAnotherPointerAlone) {
  KeyboardPointer k;
  k.SetKey(Key::Up, true);
  EXPECT_TRUE(Tick(k, 0.016f, /*blocked=*/true).empty());
  EXPECT_FALSE(k.down());
  // The key was not pressed again: a held Up waits out the blocked tick and presses in the next
  // free one.
  ASSERT_EQ(Tick(k, 0.016f).size(), 1u) << "pressed once the mouse is up";
}

}  // namespace
}  // namespace df
