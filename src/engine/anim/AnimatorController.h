#pragma once
// An animator controller: the parameters, states and transitions that an Animator plays.
// Parsed once from a controller file, immutable and shared by every Animator that uses it;
// loading and parsing are safe on a worker thread (nothing of the scene is touched).
//
// A controller file (assets/anim/*.json):
//
//   {
//     "parameters": [
//       {"name": "stand", "type": "bool", "default": true},     bool | int | float | trigger
//       {"name": "state", "type": "int"},                       default false / 0 / 0.0
//       {"name": "hang",  "type": "trigger"}
//     ],
//     "defaultState": "Idle",                                   default: the first state
//     "states": [
//       {"name": "Idle", "clip": "anim/clips/idle.json", "loop": true},
//       {"name": "Hang", "clip": {...inline clip...}, "speed": 1.5,
//        "behaviours": ["Stand_Hang_Behaviour"]},
//       {"name": "Empty"}                                       no clip: a 1 s clip, no tracks
//     ],
//     "transitions": [
//       {"from": "Idle", "to": "Hang",
//        "conditions": [{"param": "hang", "mode": "if"}]},
//       {"from": "Hang", "to": "Idle", "hasExitTime": true, "exitTime": 1.0,
//        "conditions": [{"param": "state", "mode": "equals", "value": 2}],
//        "duration": 0.25}                                      accepted; switches are instant
//     ],
//     "anyStateTransitions": [
//       {"to": "Die", "conditions": [{"param": "die", "mode": "if"}], "toSelf": false}
//     ]
//   }
//
// State fields: "clip" (asset path of a clip file, or an inline clip, see AnimationClip.h),
// "speed" (>= 0, default 1), "loop" (default false), "behaviours" (state behaviour class
// names, see StateBehaviour.h).
// Condition modes by parameter type: bool "if" / "ifNot"; trigger "if"; int "greater",
// "less", "equals", "notEqual" with an integer "value"; float "greater", "less" with a
// number "value". A transition needs at least one condition or an exit time ("exitTime" is
// normalised: 1.0 is the end of the clip; default 1.0 when "hasExitTime" is true).
// Any-state transitions leave any state, but not for their own target unless "toSelf".
//
// Every fault is a LoadError naming the file, the path inside it and the field, e.g.
//   anim/dude.json: transitions[1].conditions[0]: param: unknown parameter "jmp"

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/anim/AnimationClip.h"

namespace df {

enum class AnimParamType : std::uint8_t { Bool, Int, Float, Trigger };

struct AnimParameter {
  std::string name;
  AnimParamType type = AnimParamType::Bool;
  bool defaultBool = false;  // bool and trigger
  int defaultInt = 0;
  float defaultFloat = 0.0f;
};

enum class ConditionMode : std::uint8_t { If, IfNot, Greater, Less, Equals, NotEqual };

struct AnimCondition {
  int parameter = 0;  // index into AnimatorController::parameters
  ConditionMode mode = ConditionMode::If;
  float threshold = 0.0f;  // float parameters
  int intThreshold = 0;    // int parameters
};

struct AnimTransition {
  int to = 0;  // state index
  std::vector<AnimCondition> conditions;
  bool hasExitTime = false;
  float exitTime = 1.0f;  // normalised time of the source state
  bool toSelf = false;    // any-state transitions only
};

struct AnimState {
  std::string name;
  std::shared_ptr<const AnimationClip> clip;  // never null: states without a clip get an empty one
  float speed = 1.0f;
  bool loop = false;
  std::vector<std::string> behaviours;  // state behaviour class names
  std::vector<AnimTransition> transitions;  // in file order
};

class AnimatorController {
 public:
  std::string file;  // the asset path or file name it was parsed from
  std::vector<AnimParameter> parameters;
  std::vector<AnimState> states;
  std::vector<AnimTransition> anyStateTransitions;
  int defaultState = 0;

  [[nodiscard]] int ParameterIndex(std::string_view name) const noexcept;  // -1 when absent
  [[nodiscard]] int StateIndex(std::string_view name) const noexcept;      // -1 when absent

  // Parses a controller file's text; `fileName` names it in errors and in `file`.
  // Throws LoadError.
  [[nodiscard]] static std::shared_ptr<const AnimatorController> Parse(std::string_view text,
                                                                       const std::string& fileName);
  // The controller file at an asset path ("anim/dude.json"), parsed once and cached
  // (thread-safe). Throws LoadError.
  [[nodiscard]] static std::shared_ptr<const AnimatorController> Load(const std::string& assetPath);
  // Forgets every cached controller and clip (a new asset folder, or tests).
  static void ClearCache();

 private:
  // A copy of a cached controller read from a file with exactly `text`, named `assetPath`;
  // nullptr when none was.
  [[nodiscard]] static std::shared_ptr<const AnimatorController> SameText(
      const std::string& text, std::size_t hash, const std::string& assetPath);
};

using AnimatorControllerPtr = std::shared_ptr<const AnimatorController>;

}  // namespace df
