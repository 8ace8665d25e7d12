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
//     no jump pad carries the dude over, or with no ground after it to land on;
//   - a second finish; a finish in the start zone; a path that passes through the finish's
//     volume before it reaches the finish;
//   - a hazard in the start zone (kStartZone), or a hazard or gate row after the finish;
//   - a climb steeper than kSteepestClimb before the finish;
//   - an item's scale that leaves its template's colliders no size or a negative one; a strip
//     wider than WidestStrip.
// Warnings:
//   - gates of one row that stand closer than the dude is wide: the dude can never pass
//     between them (a row then always gives a part, which a designer may want).
//
// What a template is comes from its file: its root's tag and component classes, its ground
// pieces (children tagged "Ground") and its gates. Files are read once per process.
// Threads: any (the cache of template files is guarded).

#include "engine/services/PathLayout.h"

namespace df {
class SplineCurve;
}  // namespace df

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
  // The first stretch of the path (world units): about a second of the run, in which no hazard
  // may stand and no finish lie, since a player cannot steer yet.
  static constexpr float kStartZone = 6.0f;
  // How far across the path the steering takes the dude from the centre line (the game scene's
  // steering range, 7 units, half to each side).
  static constexpr float kSteerReach = 3.5f;
  // The steepest climb the dude runs up, in degrees, at every speed it can have, as the slope
  // over kSlopeWindow of path. Measured on ramps of constant slope at 30, 60 and 144 frames a
  // second: running, the dude climbs 14.5 in normal gravity and 14 in strong; crawling (legs
  // cut) in strong gravity, the weakest case, it climbs 13.5 and stays at the foot of 14. A
  // ramp's ends bend a little steeper than its middle, so a ramp of 13.5 measures about 14.7
  // here and passes only up to about 12.4: the limit keeps that margin.
  static constexpr float kSteepestClimb = 13.5f;
  // The stretch of path a slope is measured over (world units): a ground piece's length.
  static constexpr float kSlopeWindow = 5.0f;
  // The narrowest strip that is never too wide (world units); see WidestStrip.
  static constexpr float kWidestShortStrip = 100.0f;

  // The steepest uphill place of a path from its start up to `until`: its distance and its
  // slope in degrees (0 for a path that never climbs). Compare with kSteepestClimb.
  struct Slope {
    float at = 0.0f;
    float degrees = 0.0f;
  };
  [[nodiscard]] static Slope SteepestClimb(const SplineCurve& curve, float until);
  // The widest strip a level of this path length may lay (world units): what the dude could
  // cross at its run speed in the level's time, which is the path's own length (and never
  // less than kWidestShortStrip). Wider, a strip is no ground a dude can use, and the physics
  // loses its precision on it.
  [[nodiscard]] static float WidestStrip(float pathLength);

  // Runs the check (throws LoadError; warnings go to the log).
  static void Check(const PathLayout::Layout& layout);

  // Makes every path layout loaded from now on pass through Check. Called by the game's
  // registration.
  static void Register();
};

}  // namespace df::game
