// One gamepad mapping for every platform: the state of a pad becomes the game's keys, each
// change once, and a pad that goes lets go of what it held.
#include <gtest/gtest.h>

#include "engine/input/GamepadKeys.h"

namespace df {
namespace {

// Feeds pad states to GamepadKeys in two ways. Held maps one state straight to a set of held keys.
// Update and Release work on an instance that remembers the held keys between calls and reports
// the differences through the caller's vector.
TEST(GamepadKeys, SticksAndButtonsHoldTheGameKeys) {
  struct Case {
    const char* name;
    GamepadState state;
    std::vector<Key> held;
  };
  GamepadState stickUpRight;
  stickUpRight.leftX = 0.8f;
  stickUpRight.leftY = 0.9f;
  // Both tilts must count as rest, while the 0.7 of stickDown must count as held, so these cases
  // put the threshold between 0.4 and 0.7.
  GamepadState inDeadZone;
  inDeadZone.leftX = -0.4f;
  inDeadZone.leftY = 0.3f;
  GamepadState dpadLeft;
  dpadLeft.left = true;
  dpadLeft.up = true;
  GamepadState buttons;
  buttons.a = buttons.b = buttons.start = true;
  GamepadState stickDown;
  stickDown.leftY = -0.7f;
  const std::vector<Case> cases = {
      {"at rest", GamepadState{}, {}},
      {"stick up and right: run and steer", stickUpRight, {Key::Up, Key::Right}},
      {"inside the dead zone", inDeadZone, {}},
      {"d-pad", dpadLeft, {Key::Up, Key::Left}},
      {"A, B, Start", buttons, {Key::Pause, Key::Submit, Key::Back}},
      {"stick down", stickDown, {Key::Down}},
  };
  for (const Case& c : cases) {
    const auto held = GamepadKeys::Held(c.state);
    std::vector<Key> got;
    // Keys are gathered in enum order, so an expected list has to be written in that order too:
    // Pause, Submit, Back for A, B and Start.
    for (int k = 0; k < static_cast<int>(Key::kCount); ++k) {
      if (held[k]) got.push_back(static_cast<Key>(k));
    }
    EXPECT_EQ(got, c.held) << c.name;
  }
}

TEST(GamepadKeys, ReportsEachChangeOnceAndReleasesAllWhenThePadGoes) {
  GamepadKeys pad;
  std::vector<GamepadKeys::Change> changes;
  GamepadState s;
  s.leftY = 1.0f;
  s.a = true;
  pad.Update(s, changes);
  ASSERT_EQ(changes.size(), 2u);
  EXPECT_EQ(changes[0].key, Key::Submit);
  EXPECT_EQ(changes[1].key, Key::Up);
  // Emptied so that whatever is found next can only come from the second Update.
  changes.clear();
  pad.Update(s, changes);
  EXPECT_TRUE(changes.empty()) << "a key held is reported once";
  pad.Release(changes);
  ASSERT_EQ(changes.size(), 2u);
  EXPECT_FALSE(changes[0].down);
  EXPECT_FALSE(changes[1].down);
}

}  // namespace
}  // namespace df
