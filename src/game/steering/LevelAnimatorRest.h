#pragma once
// Which of the level's animators rest (see Animator's "Resting"): those standing along the
// path more than kRestAhead world units ahead of the dude or kRestBehind behind it. Where an
// object stands along the path is worked out once per object, from its place when first asked.
// Only objects of the spawned level (under the root of GameManager.path) rest; nothing rests
// without a GameManager, its path runner and a path. Installed with the game's components.

#include <optional>

#include "engine/anim/Animator.h"

namespace df::game {

inline constexpr float kRestAhead = 60.0f;
inline constexpr float kRestBehind = 20.0f;

// Sets Animator::SetRestRule to the rule above.
void InstallLevelAnimatorRest();
// The rule's halves, for tests: where the animator stands along the level's path (nullopt:
// not the level's, or no level), and whether that place is far from the dude.
[[nodiscard]] std::optional<float> LevelPlace(const Animator& animator);
[[nodiscard]] bool FarFromTheDude(float place);
// The stretch of the path near the dude (everything, without a path runner): FarFromTheDude
// is a place outside it. The rule asks this once a frame.
[[nodiscard]] Animator::Stretch NearTheDude();

}  // namespace df::game
