#pragma once
// The Animator plays an animator controller (AnimatorController.h) on its object: it keeps the
// parameter values, runs one state at a time, writes the state's clip tracks onto the objects
// below it, calls the clip's events on the components of its own object, and follows the
// transitions whose conditions hold.
//
// Each frame, in Update (the class runs after every game script's Update, see
// kExecutionOrder, so parameters set in this frame's Updates count in this frame; timed
// sequences and LateUpdates that set parameters count in the next frame):
//   1. the first update enters the state asked for by Play, else the default state;
//      a Play since the last update re-enters its state instead of advancing;
//   2. otherwise the state's time advances by frame time x speed; its tracks are written at
//      the new time; every event whose time was crossed, (previous, new], is called, in time
//      order, once per crossing (a looping clip crosses each event once per loop, even when
//      one frame spans several loops); the state's behaviours get OnStateUpdate;
//   3. then the first transition that holds is taken: any-state transitions first, then the
//      state's own, in file order. At most one state change per frame.
// Entering a state: the old state's behaviours get OnStateExit, the new state's OnStateEnter,
// its time starts at 0, its tracks are written at 0 and its events at time 0 are called.
// Triggers stay set until a transition that tests them is taken (or ResetTrigger).
// Time: a looping clip wraps; a non-looping clip holds its last pose and fires no more events,
// while its normalised time goes on growing past 1 (so exit times above 1 wait longer).
//
// A disabled Animator, or one on an inactive object, does not advance, writes nothing and
// calls nothing; it goes on from where it was when it runs again. Parameters may be set at any
// time, also before the first update and while disabled.
//
// Resting: a game may say which animators are far from the play (SetRestTest). Such an
// animator, while its state only turns its tracks over and over (a looping clip without events
// or "active" tracks, no behaviours, no transitions), rests: its clock runs on exactly as it
// would, but it writes nothing, so it takes up its pose where it would have been the moment it
// stops resting. The test is the game's, by where things stand along the path, never by what
// is on screen, so a headless run is the same run.
//
// Scene field: "controller", the asset path of a controller file; it is loaded and checked
// while the scene file is parsed, so a missing or broken controller fails the scene load.

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/anim/AnimatorController.h"
#include "engine/anim/StateBehaviour.h"
#include "engine/core/Component.h"
#include "engine/core/Object.h"

namespace df {

class Transform;

class Animator : public Component {
 public:
  // Later than any game script; see above.
  static constexpr int kExecutionOrder = 10000;

  Animator() = default;
  // A copy plays the same controller from its start, with the controller's default parameter
  // values; nothing of the original's playback is copied.
  Animator(const Animator& other);
  ~Animator() override;

  // The controller played. Setting it (by the scene or in code) starts over with the new
  // controller's defaults at the next use.
  AnimatorControllerPtr controller;

  void SetBool(std::string_view name, bool value);
  void SetInteger(std::string_view name, int value);
  void SetFloat(std::string_view name, float value);
  void SetTrigger(std::string_view name);
  void ResetTrigger(std::string_view name);
  // An unknown name, or one of another type, logs an error (once per name) and reads as
  // false / 0.
  [[nodiscard]] bool GetBool(std::string_view name);
  [[nodiscard]] int GetInteger(std::string_view name);
  [[nodiscard]] float GetFloat(std::string_view name);

  // Switches to `stateName` at the next update, from its start, even when it is the current
  // state. An unknown state logs an error and changes nothing.
  void Play(std::string_view stateName);

  // The state being played (before the first update: the one that update will enter), or ""
  // without a controller.
  [[nodiscard]] const std::string& currentStateName() const;
  // Time in the current state as a fraction of its clip's length (1 = one play-through).
  [[nodiscard]] float normalizedTime() const noexcept;
  // Seconds of clip time in the current state (speed applied).
  [[nodiscard]] double stateTime() const noexcept { return stateTime_; }

  void Update() override;

  // Which animators rest (see Resting above): `place` says once per animator where it stands
  // (say, its distance along a path; nullopt: it never rests), `far` says each frame whether a
  // place is far from the play. Empty functions (the default): none rests. Main thread; set by
  // the game at start-up; setting it again asks every animator for its place again.
  struct RestRule {
    std::function<std::optional<float>(const Animator&)> place;
    std::function<bool(float place)> far;
  };
  static void SetRestRule(RestRule rule);

 private:
  struct Binding {
    Ref<Transform> target;
    bool missingLogged = false;
  };
  struct StateRuntime {
    std::vector<std::unique_ptr<StateBehaviour>> behaviours;
    std::vector<Binding> bindings;  // one per clip track
  };
  union Value {
    bool b;
    int i;
    float f;
  };

  // Builds the runtime data for `controller` when it changed since the last call; false when
  // there is no controller.
  bool Sync();
  int Parameter(std::string_view name, AnimParamType type, bool acceptTrigger = false);
  void LogOnce(const std::string& key, const std::string& message);
  [[nodiscard]] std::string Describe() const;

  // What tells, after a call into other code, whether the animator may go on: it still
  // exists, still plays the same runtime data, and is still enabled in an active object.
  struct Guard {
    Ref<Animator> self;
    unsigned generation;
  };
  // Each of these returns false when the animator must stop for this frame.
  bool Enter(int state, const Guard& g);
  bool Advance(float dt, const Guard& g);
  bool FireEvents(const AnimState& state, double from, double to, const Guard& g);
  bool CallEvent(const AnimationEvent& e, const Guard& g);
  bool WriteTracks(double time, const Guard& g);
  // The clip time of state time `time`: a looping clip's loop start is kept up to date here.
  [[nodiscard]] double ClipTime(double time);
  // Whether the current state only turns its tracks (see Resting above).
  [[nodiscard]] bool MayRest() const;
  [[nodiscard]] const AnimTransition* FindTransition() const;
  [[nodiscard]] bool Holds(const AnimTransition& t) const;
  void ConsumeTriggers(const AnimTransition& t);
  // Takes the pointer rather than being a member: the call may have destroyed the animator.
  [[nodiscard]] static bool StillRunning(const Animator* animator, const Guard& g);

  const AnimatorController* built_ = nullptr;  // the controller the runtime data below is for
  AnimatorControllerPtr keepAlive_;            // holds built_ while `controller` changes
  std::vector<Value> values_;
  std::vector<StateRuntime> states_;
  // Runtime data and controllers replaced while a call of this animator's was running (an
  // event or behaviour set a new controller and a parameter); freed at the next update.
  std::vector<StateRuntime> retired_;
  std::vector<AnimatorControllerPtr> retiredControllers_;
  unsigned generation_ = 0;  // bumped whenever the runtime data is rebuilt
  std::vector<std::string> logged_;  // messages already logged, by key
  int current_ = -1;                 // -1 until the first update
  int pendingPlay_ = -1;
  double stateTime_ = 0.0;
  double loopStart_ = 0.0;  // state time at which the current loop of a looping clip began
  static const std::string kNoState;
  [[nodiscard]] bool Rests();

  static RestRule restRule_;
  static unsigned restRuleGeneration_;
  unsigned restPlaceGeneration_ = 0;  // the rule generation restPlace_ was asked under
  std::optional<float> restPlace_;
  // Whether the state may rest (MayRest), kept for the state and runtime data it was asked for:
  // it depends on nothing else, and resting animators ask every frame.
  int mayRestState_ = -1;
  unsigned mayRestGeneration_ = 0;
  bool mayRest_ = false;
};

}  // namespace df
