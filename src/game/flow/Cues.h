#pragma once
// The game's feedback cues in one place: named sounds, stings that duck the music, the coin
// sound whose pitch climbs through a line of coins, and camera shakes (left out when the
// player reduces flashing). Components call these instead of the services directly.
//
// Threads: main thread. The coin line's state is process-wide; Reset() clears it.

#include <string_view>

namespace df {
class GameObject;
}  // namespace df

namespace df::game {

class Cues {
 public:
  struct ShakeKind {
    float seconds;  // how long
    float amount;   // largest displacement, world units
  };
  // The shakes of a saw cut, a saw death and a jump-pad landing.
  static constexpr ShakeKind kCutShake{0.35f, 0.12f};
  static constexpr ShakeKind kDeathShake{0.6f, 0.22f};
  static constexpr ShakeKind kLandingShake{0.25f, 0.08f};

  // How long a sting lowers the music, in seconds.
  static constexpr float kStingDuck = 2.5f;
  // Coins picked up less than this many seconds apart form a line; each raises the pitch by a
  // semitone, up to an octave.
  static constexpr double kCoinLineGap = 0.6;
  static constexpr int kCoinLineSteps = 12;

  static void Sound(std::string_view cue);
  static void Sting(std::string_view cue);
  // The coin pickup sound, one step higher than the last if it came within the gap. Returns
  // the pitch it played (1 as recorded, 2 an octave up).
  static float Coin();
  // Shakes the scene's CameraShake, unless the player reduces flashing or the scene has none.
  static void Shake(ShakeKind shake);
  // A burst effect just spawned (a gate's, a coin's): with reduced flashing its pieces are
  // shown at kDimmed of their brightness, so the burst reads without flaring.
  static void Burst(GameObject* effect);
  static constexpr float kDimmed = 0.45f;

  static void Reset();
};

}  // namespace df::game
