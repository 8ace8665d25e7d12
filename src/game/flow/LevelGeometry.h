#pragma once
// The geometry check of a level file: once a level's path layout has expanded, it looks at what
// stands where and refuses a level that would load but cannot be played as it looks. Each fault
// is a LoadError naming the file, the entry ("items[3]", "strips[0]", "components") and the
// field, as the layout's own faults are; a shape a level designer may mean is only a warning in
// the log.
//
// Errors:
//   - no Level_Dude among the root's components (the run would never get its path);
//   - no finish place (an item whose template carries a WInner), or one nearer the end of an
//     open path than kFinishClearance (the run stops at the end before it meets the finish);
//   - a hazard (saw, jump pad, hang start, hand-cutting volume, climb, magnet, gate row) whose
//     volume reaches no ground strip where it stands: the dude never meets it;
//   - ground that does not start under the dude, or a gap in the ground before the finish that
//     no jump pad carries the dude over, or with no ground after it to land on.
// Warnings:
//   - gates of one row that stand closer than the dude is wide: the dude can never pass
//     between them (a row then always gives a part, which a designer may want).
//
// What a template is comes from its file: its root's tag and component classes, its ground
// pieces (children tagged "Ground") and its gates. Files are read once per process.
// Threads: any (the cache of template files is guarded).

#include "engine/services/PathLayout.h"

namespace df::game {

class LevelGeometry {
 public:
  // The finish must stand at least this far before the end of an open path (world units): the
  // runner's point wraps to the path's start at its end, and a player or the autopilot lets go
  // a little before it.
  static constexpr float kFinishClearance = 4.5f;
  // The dude's width across the path: its capsule is 0.35 in radius (templates/dude.json).
  static constexpr float kDudeWidth = 0.7f;
  // A break in the ground narrower than this is stepped over, even crawling.
  static constexpr float kStepOver = 0.5f;
  // How far a jump carries the dude at the run speed of 6 units per second: it rises at
  // 12 units per second (a jump pad's push on the dude), under normal gravity (9.81) or inside
  // a strong-gravity stretch (80).
  static constexpr float kJumpCarry = 6.0f * 2.0f * 12.0f / 9.81f;
  static constexpr float kStrongJumpCarry = 6.0f * 2.0f * 12.0f / 80.0f;
  // Room the landing needs beyond the far edge of a gap.
  static constexpr float kLandingRoom = 0.5f;

  // Runs the check (throws LoadError; warnings go to the log).
  static void Check(const PathLayout::Layout& layout);

  // Makes every path layout loaded from now on pass through Check. Called by the game's
  // registration.
  static void Register();
};

}  // namespace df::game
