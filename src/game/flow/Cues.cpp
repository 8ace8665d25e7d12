/*
 * Passes named cues to the audio service and adapts the visual ones to the reduce-flashing
 * setting. Coin remembers the time and step of the last pickup between calls; the other cues keep
 * no state here.
 */
#include "game/flow/Cues.h"

#include <algorithm>
#include <cmath>

#include "engine/audio/Audio.h"
#include "engine/core/Time.h"
#include "engine/core/GameObject.h"
#include "engine/core/World.h"
#include "engine/render/Material.h"
#include "engine/render/MeshRenderer.h"
#include "game/flow/Settings.h"
#include "game/steering/CameraShake.h"

namespace df::game {
namespace {
// Far enough in the past that the first coin falls outside the gap and plays at its recorded
// pitch.
double lastCoin = -1e9;
int coinStep = 0;
}  // namespace

void Cues::Sound(std::string_view cue) { Audio::Play(cue); }

void Cues::Sting(std::string_view cue) { Audio::PlaySting(cue, kStingDuck); }

float Cues::Coin() {
  const double now = Time::time();
  // The gap is measured from the previous coin, not from the start of the line, so a long line
  // keeps going and holds at step 12.
  coinStep = now - lastCoin < kCoinLineGap ? std::min(coinStep + 1, kCoinLineSteps) : 0;
  lastCoin = now;
  // Equal-tempered semitones: step 0 gives 1, step 7 about 1.498 and step 12 gives 2.
  const float pitch = static_cast<float>(std::exp2(coinStep / 12.0));
  Audio::Play("coin", pitch);
  return pitch;
}

void Cues::Shake(ShakeKind kind) {
  if (Settings::reduceFlashing()) return;
  World* world = World::Current();
  if (!world) return;
  if (CameraShake* shake = world->FindObjectOfType<CameraShake>(true)) shake->ShakeCamera(kind.seconds, kind.amount);
}

void Cues::Burst(GameObject* effect) {
  // The setting works the opposite way from Shake: without it the burst is left untouched, with it
  // the burst is dimmed, not dropped.
  if (!effect || !Settings::reduceFlashing()) return;
  std::vector<MeshRenderer*> renderers;
  effect->GetComponentsInChildren<MeshRenderer>(renderers, true);
  for (MeshRenderer* r : renderers) {
    Vec4& color = r->material().color;
    // Scales the colour channels only and keeps alpha, so a channel at 1.0 becomes 0.45 while the
    // transparency stays the same.
    color = Vec4(Vec3(color) * kDimmed, color.a);
  }
}

void Cues::Reset() {
  lastCoin = -1e9;
  coinStep = 0;
}

}  // namespace df::game
