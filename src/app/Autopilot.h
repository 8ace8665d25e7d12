#pragma once
// The autopilot: a player that plays only through the pointer, as a person would. It reads the
// scene to decide (which buttons are shown, where the hazards stand, where the dude is) but
// never moves or changes anything itself; every effect it has goes through the pointer events
// it produces. What it reads of the game comes through the game's read-only game::RunQuery.
//
// What it does, frame by frame:
//   - a button shown and reachable (the home panel's play, an end panel's replay) is tapped at
//     its centre after a short look, a press and a release over it;
//   - once the run is released (RunQuery::MoveAllowed) it presses the screen away from any
//     button and keeps the finger down; in Play it drags sideways so that the dude passes
//     beside the saws ahead and through the things it wants (jump pads, and in each gate row
//     the gate whose letter fits the order), choosing among lanes across the path by how
//     close the coming hazards are; it passes beside a magnet whose part counts (a head or
//     hands that fit the order, or hands a hang bar ahead needs) and ignores one that would
//     take nothing that matters; through a hang it just keeps the finger down;
//   - near the end of the path it lifts the finger, so the dude stands at the finish place;
//   - it lifts the finger whenever the run is not in Play;
//   - in the joystick set-up it steers with the stick instead: the finger stays where it went
//     down (the stick's centre) and leans towards the chosen lane.
// Its choices depend only on the scene and the game time, so the same run gives the same
// events; it steers at a pace of its own (kSteerStep), so the frame rate changes little. Units: screen pixels (x right, y up) for the pointer, world units along the path.
//
// A steering error makes it play like a less exact hand: it aims beside the lane it chose, by
// an error drawn afresh every kErrorHold seconds, uniformly within ±steerError world units.
// The errors come from its own generator, seeded by `errorSeed`, so they never shift the
// game's own random draws and the same seed gives the same misses.

#include <cstdint>
#include <optional>
#include <vector>

#include "engine/core/Input.h"
#include "engine/core/Math.h"
#include "engine/core/Object.h"

namespace df {
class GameObject;
class SplinePath;
class Transform;
class World;
}  // namespace df

namespace df::app {

class Autopilot final : public InputSource {
 public:
  // Seconds a newly shown button is looked at before it is tapped.
  static constexpr double kButtonLook = 0.4;
  // A button that is still shown this long after its tap is tapped again (the tap was lost).
  static constexpr double kRetap = 3.0;
  // Between runs the screen is looked over for buttons this often (seconds).
  static constexpr double kButtonScan = 0.1;
  // The dude's lane is chosen among offsets from the centre line within this half width.
  static constexpr float kLaneHalfWidth = 2.75f;
  // How far ahead along the path hazards count, in world units.
  static constexpr float kLookAhead = 16.0f;
  // Sideways clearance wanted from a saw's centre (its half width, the dude's and a margin).
  static constexpr float kSawClearance = 1.6f;
  // Sideways clearance wanted from a magnet's centre (its pull zone is 2.4 wide).
  static constexpr float kMagnetClearance = 1.9f;
  // A saw from this far behind the dude to this far ahead stands in the way of a change of
  // lane across it: the dude would meet it on the way (a crossing of the path's width takes
  // about a third of a second, two units of run).
  static constexpr float kCrossBehind = 1.0f;
  static constexpr float kCrossAhead = 2.0f;
  // The finger is lifted this far before the end of the path.
  static constexpr float kStopBeforeEnd = 5.0f;
  // At most this many pixels of finger travel a second.
  static constexpr float kMaxDragSpeed = 1800.0f;
  // The steering is decided once per this much game time (seconds), whatever the frame rate.
  static constexpr double kSteerStep = 1.0 / 60.0;
  // A steering error holds for this long (seconds) before the next one is drawn.
  static constexpr double kErrorHold = 0.4;
  // The largest steering error accepted, in world units (the path is 8 wide).
  static constexpr float kMostSteerError = 4.0f;

  Autopilot() = default;
  // An autopilot that misjudges its lane by up to `steerError` world units (clamped to
  // [0, kMostSteerError]); 0 steers exactly.
  Autopilot(float steerError, std::uint64_t errorSeed);

  void Poll(double time, std::vector<PointerEvent>& out) override;

 private:
  // A thing along the path, by its distance and its offset to the right of the centre line.
  struct Mark {
    float distance;
    float offset;
    bool wanted;  // steer through it (a jump pad, a fitting gate) rather than around it (a saw)
    float pull;   // for wanted marks: how hard it draws the dude, per unit of distance off it
    bool gate;    // a gate that fits the order
    ObjectId magnet{};     // a magnet: avoided only while `avoid` says its part counts
    bool avoid = true;     // for magnets, refreshed each frame
    bool hang = false;     // the start of a hang stretch (taken only with hands)
  };

  // A mark in ChooseLane's reach as it weighs on every lane: its weight times its pull (wanted
  // marks) or times 10 (avoided ones), and whether it is crossed on the way to a far lane.
  struct Weighed {
    float offset;
    float pulled;
    float pushed;
    float clearance;
    bool wanted;
    bool avoid;
    bool crossed;
  };
  mutable std::vector<Weighed> weighed_;  // ChooseLane's, kept for its room

  void Release(std::vector<PointerEvent>& out);
  // In the joystick set-up: holds the stick deflected towards `lane`; `pad` is what it moves.
  void SteerStick(World& world, const Transform* pad, float lane, std::vector<PointerEvent>& out);
  bool TapButton(World& world, double time, std::vector<PointerEvent>& out);
  void Steer(World& world, double time, std::vector<PointerEvent>& out);
  // Where the dude should be across the path now, from the marks ahead of `distance`.
  [[nodiscard]] float ChooseLane(float distance, float current) const;
  void MapLevel(World& world, const SplinePath& path);
  // Marks each magnet ahead as avoided or not, from what the dude wears now.
  void WeighMagnets(float distance);
  // The steering error at game time `time` (0 without one).
  float ErrorAt(double time);

  bool held_ = false;
  Vec2 pointer_{0, 0};
  Vec2 pressPoint_{0, 0};  // where the finger went down: the joystick's centre
  // A tap under way: pressed at `tapAt`, released two frames later.
  std::optional<Vec2> tap_;
  int tapFrames_ = 0;
  // The button being looked at before a tap, and since when.
  ObjectId lookedAt_{};
  double lookSince_ = 0.0;
  // When the buttons are looked over next, and whether the last look found one to deal with.
  double nextButtonScan_ = 0.0;
  bool buttonBusy_ = false;
  // The button tapped last, and when.
  ObjectId tapped_{};
  double tappedAt_ = 0.0;
  // When the finger went down to start the run (to retry a press nobody took).
  double pressedAt_ = -1.0;
  // The path the marks were taken from, and the marks, sorted by distance.
  ObjectId mappedPath_{};
  std::vector<Mark> marks_;
  // Where the last hang stretch of the map starts: past it, none does.
  float lastHang_ = -INFINITY;
  // The steering error: its size, the generator's state, the error now and when it was drawn.
  float steerError_ = 0.0f;
  std::uint64_t errorState_ = 0;
  float error_ = 0.0f;
  double errorUntil_ = -1.0;
  // When the steering is decided next (game seconds).
  double nextSteer_ = 0.0;
};

}  // namespace df::app
