/*
 * Runs a controller's state machine on one object. Each Update moves the state's clock on, writes
 * the clip's tracks, fires the events passed, runs the behaviours and then takes at most one
 * transition. Sync rebuilds parameters, behaviours and bindings when the controller pointer has
 * changed. Behaviours, events and activation run outside code that may swap the controller,
 * disable or destroy the animator, so each such call is followed by StillRunning, and false
 * travels up to end the update. A rest rule lets simple looping states that are far away move
 * their clock without writing tracks.
 */
#include "engine/anim/Animator.h"

#include <algorithm>
#include <array>
#include <bit>
#include <cmath>
#include <cstdint>

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Time.h"
#include "engine/core/Transform.h"
#include "engine/scene/Registry.h"

namespace df {
namespace {

// A looping clip fires its events for at most this many loops in one frame, so a clip of a
// millisecond at a huge speed cannot stall the frame.
constexpr double kMaxLoopsPerFrame = 1000;

const char* TypeName(AnimParamType t) {
  switch (t) {
    case AnimParamType::Bool: return "bool";
    case AnimParamType::Int: return "int";
    case AnimParamType::Float: return "float";
    case AnimParamType::Trigger: return "trigger";
  }
  return "?";
}

// The last sample of each track, by the track's id and the clip time: animators of one clip
// that run in step (a level's coins, its saws) ask for the same sample one after another, and
// it is worked out once. Per thread, so the shared clips stay read-only.
struct KeptSample {
  // 0 marks an unused slot. It cannot match a track, because KeptFor turns away id 0 before
  // looking.
  std::uint64_t id = 0;
  std::uint32_t time = 0;  // the clip time's bits
  // One of value and rotation is filled, depending on the track's property; the other may be left
  // from an earlier track.
  Vec3 value{0, 0, 0};
  Quat rotation = math::kIdentity;
};
// Slots are shared by remainder: ids 1 and 257 both use slot 1 and displace each other. That costs
// a new sample but gives no wrong one, since the full id is compared.
constexpr std::size_t kKeptSamples = 256;
thread_local std::array<KeptSample, kKeptSamples> keptSamples;

KeptSample* KeptFor(const AnimationTrack& track, float t) {
  // Tracks made in code all carry id 0 and could not be told apart here, so they are sampled
  // directly.
  if (track.id == 0) return nullptr;
  KeptSample& k = keptSamples[track.id % kKeptSamples];
  // Comparing bits means a kept sample serves exactly the same time, not a nearby one.
  const std::uint32_t bits = std::bit_cast<std::uint32_t>(t);
  if (k.id == track.id && k.time == bits) return &k;
  k.id = track.id;
  k.time = bits;
  if (track.property == TrackProperty::LocalRotation) {
    k.rotation = track.SampleRotation(t);
  } else {
    k.value = track.Sample(t);
  }
  return &k;
}

// For position and scale tracks; a rotation track refreshes `rotation` instead and must go through
// RotationOf.
Vec3 SampleOf(const AnimationTrack& track, float t) {
  const KeptSample* k = KeptFor(track, t);
  return k ? k->value : track.Sample(t);
}

Quat RotationOf(const AnimationTrack& track, float t) {
  const KeptSample* k = KeptFor(track, t);
  return k ? k->rotation : track.SampleRotation(t);
}

std::string ObjectPath(const GameObject& go) {
  std::string path = go.name;
  for (const Transform* t = go.transform().parent(); t; t = t->parent()) {
    path = t->gameObject().name + "/" + path;
  }
  return path;
}

}  // namespace

// currentStateName returns a reference, so the case without a controller needs a string that
// outlives the call.
const std::string Animator::kNoState;
Animator::RestRule Animator::restRule_;
// Starts different from nearGeneration_, so the first FarNow with a near rule has to ask for the
// stretch.
unsigned Animator::restRuleGeneration_ = 1;
Animator::Stretch Animator::nearStretch_{0.0f, 0.0f};
std::int64_t Animator::nearFrame_ = -1;
unsigned Animator::nearResets_ = 0;
unsigned Animator::nearGeneration_ = 0;

void Animator::SetRestRule(RestRule rule) {
  restRule_ = std::move(rule);
  // Outdates everything worked out under the old rule: the shared near stretch, each animator's
  // place and its kept resting values.
  ++restRuleGeneration_;
}

bool Animator::FarNow(float place) {
  if (!restRule_.near) return restRule_.far(place);
  // The stretch is shared by all animators and asked for again when the frame, the reset count or
  // the rule differs, so many animators cost one call per frame.
  if (nearFrame_ != Time::frameCount() || nearResets_ != Time::resetCount() ||
      nearGeneration_ != restRuleGeneration_) {
    nearStretch_ = restRule_.near();
    nearFrame_ = Time::frameCount();
    nearResets_ = Time::resetCount();
    nearGeneration_ = restRuleGeneration_;
  }
  // The ends count as near: with a stretch of 10 to 50, a place at 50 still plays and one at 51
  // rests.
  return place > nearStretch_.hi || place < nearStretch_.lo;
}

// Whether the current state may skip its update at this moment. The caller must have a synced
// controller and an entered state, because MayRest indexes by current_. The place is kept per rule
// and the MayRest answer per state and generation, which leaves the distance test as the recurring
// work.
bool Animator::Rests() {
  if (!restRule_.place || (!restRule_.far && !restRule_.near)) return false;
  // The place is asked for once per rule, so an animator that moves afterwards is still judged by
  // its first place.
  if (restPlaceGeneration_ != restRuleGeneration_) {
    restPlace_ = restRule_.place(*this);
    restPlaceGeneration_ = restRuleGeneration_;
  }
  if (!restPlace_) return false;
  if (mayRestState_ != current_ || mayRestGeneration_ != generation_) {
    mayRest_ = MayRest();
    mayRestState_ = current_;
    mayRestGeneration_ = generation_;
  }
  if (!mayRest_) return false;
  // Keeps what Update's short path needs, speed and clip length included, together with the keys
  // that tell when it is outdated. This is filled in whether or not the animator is far now;
  // Update tests the distance itself.
  if (!restKept_ || restKeptState_ != current_ || restKeptGeneration_ != generation_ ||
      restKeptRule_ != restRuleGeneration_ || restKeptFor_ != built_) {
    restKept_ = true;
    restKeptState_ = current_;
    restKeptGeneration_ = generation_;
    restKeptRule_ = restRuleGeneration_;
    restKeptFor_ = built_;
    restKeptPlace_ = *restPlace_;
    restKeptSpeed_ = built_->states[current_].speed;
    restKeptLength_ = built_->states[current_].clip->length;
  }
  return FarNow(*restPlace_);
}

// A state may rest when skipping it leaves out nothing but transform writes: it loops and has no
// events, behaviours or transitions, its own or any-state ones.
bool Animator::MayRest() const {
  const AnimState& s = built_->states[current_];
  if (!s.loop || !s.clip->events.empty() || !s.transitions.empty() ||
      !built_->anyStateTransitions.empty() || !states_[current_].behaviours.empty()) {
    return false;
  }
  for (const AnimationTrack& t : s.clip->tracks) {
    // Switching objects on and off runs OnEnable and OnDisable, which other code can notice, so
    // such a track has to be played.
    if (t.property == TrackProperty::Active) return false;
  }
  return true;
}

// Only the controller is carried over. Parameter values, the current state and the behaviours
// belong to one animator, and Sync builds them for the copy.
Animator::Animator(const Animator& other) : Component(other), controller(other.controller) {}

Animator::~Animator() = default;

bool Animator::Sync() {
  // Compares pointers, so assigning the same controller again keeps the running state and the
  // parameter values.
  if (controller.get() == built_) return built_ != nullptr;
  // A behaviour may be running right now (it set a parameter after the controller changed);
  // its object stays alive until the next update.
  for (StateRuntime& s : states_) retired_.push_back(std::move(s));
  states_.clear();
  // The old controller is held as well: functions further up the stack may still have references
  // to its states, clips or transitions.
  if (keepAlive_) retiredControllers_.push_back(std::move(keepAlive_));
  // Makes every Guard taken before this point fail, so an update in progress stops instead of
  // indexing the new tables with old positions.
  ++generation_;
  keepAlive_ = controller;
  built_ = controller.get();
  // -1 means no state entered yet; the next Update enters the default one. A pending Play is
  // dropped too, since its index belongs to the old controller.
  current_ = -1;
  pendingPlay_ = -1;
  stateTime_ = 0.0;
  values_.clear();
  if (!built_) return false;

  // values_ runs parallel to the controller's parameters, so an index from Parameter or from a
  // condition fits both.
  values_.resize(built_->parameters.size());
  for (std::size_t i = 0; i < built_->parameters.size(); ++i) {
    const AnimParameter& p = built_->parameters[i];
    Value& v = values_[i];
    switch (p.type) {
      case AnimParamType::Bool:
      case AnimParamType::Trigger: v.b = p.defaultBool; break;
      case AnimParamType::Int: v.i = p.defaultInt; break;
      case AnimParamType::Float: v.f = p.defaultFloat; break;
    }
  }
  states_.resize(built_->states.size());
  for (std::size_t i = 0; i < built_->states.size(); ++i) {
    const AnimState& s = built_->states[i];
    for (const std::string& name : s.behaviours) {
      // Loading checked the name; a class registered then is registered now.
      if (auto b = StateBehaviours::Create(name)) states_[i].behaviours.push_back(std::move(b));
    }
    // One binding per track in the same order; WriteTracks uses the track's index for both.
    states_[i].bindings.resize(s.clip->tracks.size());
  }
  return true;
}

std::string Animator::Describe() const {
  std::string d = "Animator on " + ObjectPath(gameObject());
  if (built_) d += " (" + built_->file + ")";
  return d;
}

// The key, not the message, decides what counts as repeated: "param speed" and "type speed" are
// reported separately. Sync leaves the list alone, so a key stays quiet after a controller change.
void Animator::LogOnce(const std::string& key, const std::string& message) {
  if (std::find(logged_.begin(), logged_.end(), key) != logged_.end()) return;
  logged_.push_back(key);
  Log::Error(message);
}

// Returns the parameter's index, or -1 after logging the reason once. It syncs first, so a value
// set right after assigning a controller goes to the new one and is not wiped by the next Update.
int Animator::Parameter(std::string_view name, AnimParamType type, bool acceptTrigger) {
  if (!Sync()) {
    LogOnce("no controller", Describe() + ": no controller, parameter \"" + std::string(name) + "\" ignored");
    return -1;
  }
  const int index = built_->ParameterIndex(name);
  if (index < 0) {
    LogOnce("param " + std::string(name), Describe() + ": no parameter \"" + std::string(name) + "\"");
    return -1;
  }
  const AnimParamType actual = built_->parameters[index].type;
  // SetBool and GetBool pass acceptTrigger, because a trigger keeps its state in the same bool;
  // the reverse, SetTrigger on a bool, is refused.
  if (actual != type && !(acceptTrigger && actual == AnimParamType::Trigger)) {
    LogOnce("type " + std::string(name), Describe() + ": parameter \"" + std::string(name) + "\" is a " +
                                             TypeName(actual) + ", not a " + TypeName(type));
    return -1;
  }
  return index;
}

void Animator::SetBool(std::string_view name, bool value) {
  if (int i = Parameter(name, AnimParamType::Bool, true); i >= 0) values_[i].b = value;
}
void Animator::SetInteger(std::string_view name, int value) {
  if (int i = Parameter(name, AnimParamType::Int); i >= 0) values_[i].i = value;
}
void Animator::SetFloat(std::string_view name, float value) {
  if (int i = Parameter(name, AnimParamType::Float); i >= 0) values_[i].f = value;
}
// The trigger stays set over any number of updates until a transition that tests it is taken or
// ResetTrigger clears it.
void Animator::SetTrigger(std::string_view name) {
  if (int i = Parameter(name, AnimParamType::Trigger); i >= 0) values_[i].b = true;
}
void Animator::ResetTrigger(std::string_view name) {
  if (int i = Parameter(name, AnimParamType::Trigger); i >= 0) values_[i].b = false;
}
bool Animator::GetBool(std::string_view name) {
  const int i = Parameter(name, AnimParamType::Bool, true);
  return i >= 0 && values_[i].b;
}
int Animator::GetInteger(std::string_view name) {
  const int i = Parameter(name, AnimParamType::Int);
  return i >= 0 ? values_[i].i : 0;
}
float Animator::GetFloat(std::string_view name) {
  const int i = Parameter(name, AnimParamType::Float);
  return i >= 0 ? values_[i].f : 0.0f;
}

void Animator::Play(std::string_view stateName) {
  if (!Sync()) {
    Log::Error(Describe() + ": Play(\"" + std::string(stateName) + "\") without a controller");
    return;
  }
  const int index = built_->StateIndex(stateName);
  if (index < 0) {
    Log::Error(Describe() + ": Play: no state \"" + std::string(stateName) + "\"");
    return;
  }
  // Only noted here; the next Update enters the state. Of several calls before that, the last one
  // wins.
  pendingPlay_ = index;
}

// While a state runs, its name is returned even if a Play is pending. If Sync has not yet seen a
// newly assigned controller, the answer is that controller's default state.
const std::string& Animator::currentStateName() const {
  if (!controller) return kNoState;
  if (built_ == controller.get()) {
    if (current_ >= 0) return built_->states[current_].name;
    if (pendingPlay_ >= 0) return built_->states[pendingPlay_].name;
  }
  return controller->states[controller->defaultState].name;
}

float Animator::normalizedTime() const noexcept {
  if (current_ < 0 || !built_) return 0.0f;
  // Not wrapped at the loop's end: 2.5 seconds into a one-second clip gives 2.5, so the whole part
  // counts finished loops.
  return static_cast<float>(stateTime_ / built_->states[current_].clip->length);
}

// Fails when the animator was destroyed, rebuilt by Sync or disabled. A Play made from a callback
// changes none of these, so the current step finishes first.
bool Animator::StillRunning(const Animator* animator, const Guard& g) {
  // The handle first: nothing of the animator is read once it has been destroyed.
  return g.self.Get() == animator && animator->generation_ == g.generation &&
         animator->isActiveAndEnabled();
}

void Animator::Update() {
  // Releases the behaviours and controllers that Sync set aside, which had to outlast the update
  // that replaced them.
  retired_.clear();
  retiredControllers_.clear();
  // A resting frame, as Advance would play it, without the rest of the update: a resting state
  // has no transitions to look for.
  // The state only loops its clip, so the clip time's loop start moves on as ClipTime moves it.
  if (restKept_ && restKeptFor_ == built_ && controller.get() == built_ &&
      restKeptState_ == current_ && restKeptGeneration_ == generation_ &&
      restKeptRule_ == restRuleGeneration_ && pendingPlay_ < 0 && FarNowKept(restKeptPlace_)) {
    // Works from the kept copies alone, without reading the state or its clip.
    const double to = stateTime_ + static_cast<double>(Time::deltaTime()) * restKeptSpeed_;
    stateTime_ = to;
    const double local = to - loopStart_;
    // With a length of 2 and a time of 5, the remainder is 1 and the loop start becomes 4.
    if (local < 0 || local >= restKeptLength_) loopStart_ = to - std::fmod(to, restKeptLength_);
    return;
  }
  // The tests before Rests are its preconditions: a current controller and an entered state.
  if (built_ && controller.get() == built_ && current_ >= 0 && pendingPlay_ < 0 && Rests()) {
    const double to = stateTime_ + static_cast<double>(Time::deltaTime()) * built_->states[current_].speed;
    stateTime_ = to;
    (void)ClipTime(to);
    return;
  }
  if (!Sync()) return;
  const Guard g{Ref<Animator>(this), generation_};

  // Entering a state takes up the whole update: the clock stays at 0, and neither time nor
  // transitions are handled until the next one.
  if (current_ < 0 || pendingPlay_ >= 0) {
    const int state = pendingPlay_ >= 0 ? pendingPlay_ : built_->defaultState;
    pendingPlay_ = -1;
    Enter(state, g);
    return;
  }
  if (!Advance(Time::deltaTime(), g)) return;
  // Searched after Advance, so exit times see this frame's clock and conditions see what events
  // and behaviours have just set.
  if (const AnimTransition* t = FindTransition()) {
    // Cleared before Enter, so a trigger set again by an exit or enter callback survives for the
    // next update.
    ConsumeTriggers(*t);
    Enter(t->to, g);
  }
}

bool Animator::Enter(int state, const Guard& g) {
  if (current_ >= 0) {
    // OnStateExit runs while current_ still names the old state. The check after each call also
    // protects the loop, since Sync empties the list being walked.
    for (auto& b : states_[current_].behaviours) {
      b->OnStateExit(*this);
      if (!StillRunning(this, g)) return false;
    }
  }
  current_ = state;
  stateTime_ = 0.0;
  loopStart_ = 0.0;
  for (auto& b : states_[state].behaviours) {
    b->OnStateEnter(*this);
    if (!StillRunning(this, g)) return false;
  }
  if (!WriteTracks(0.0, g)) return false;
  const AnimState& s = built_->states[state];
  // FireEvents leaves out the start of its interval, so events at time 0 would be missed on entry
  // if they were not called here. Events are in time order, which allows the break.
  for (const AnimationEvent& e : s.clip->events) {
    if (e.time > 0) break;
    if (!CallEvent(e, g)) return false;
  }
  return true;
}

bool Animator::CallEvent(const AnimationEvent& e, const Guard& g) {
  // Loading checked that some class has the operation; when no component of this object has
  // it, the registry logs that (once per operation).
  (void)Registry::Call(gameObject(), e.operation, e.intArg);
  return StillRunning(this, g);
}

bool Animator::Advance(float dt, const Guard& g) {
  const AnimState& s = built_->states[current_];
  const double from = stateTime_;
  // The state time keeps growing past the clip's length; ClipTime maps it into the clip, and
  // FireEvents and normalizedTime use it unwrapped.
  const double to = from + static_cast<double>(dt) * s.speed;
  stateTime_ = to;
  if (Rests()) {
    (void)ClipTime(to);  // the loop start moves on as if the tracks were written
    return true;
  }
  if (!WriteTracks(to, g)) return false;
  // The order is tracks, events, behaviours, so events and behaviours find the objects already
  // posed for this frame. No events fire when time stands still or runs backwards.
  if (to > from && !FireEvents(s, from, to, g)) return false;
  for (auto& b : states_[current_].behaviours) {
    b->OnStateUpdate(*this);
    if (!StillRunning(this, g)) return false;
  }
  return true;
}

// Fires the events in (from, to]. An event exactly at `to` fires now and, being equal to the next
// `from`, not again.
bool Animator::FireEvents(const AnimState& state, double from, double to, const Guard& g) {
  const AnimationClip& clip = *state.clip;
  if (clip.events.empty()) return true;
  const double length = clip.length;
  auto fire = [&](const AnimationEvent& e) { return CallEvent(e, g); };

  if (!state.loop) {
    for (const AnimationEvent& e : clip.events) {
      if (e.time > to) break;
      if (e.time > from && !fire(e)) return false;
    }
    return true;
  }
  // Loop k plays clip time [k * length, (k + 1) * length); an event at t occurs at
  // k * length + t in every loop.
  const double lastLoop = std::floor(to / length);
  // After a very long step the oldest loops are skipped and the latest kept. The limit also keeps
  // the difference below small enough for an int.
  const double firstLoop = std::max(std::floor(from / length), lastLoop - kMaxLoopsPerFrame);
  // Counted in integers: at huge times adding 1 to a double loop number may not change it.
  const int loops = static_cast<int>(lastLoop - firstLoop);
  for (int i = 0; i <= loops; ++i) {
    // With length 2, an event at 0.5 and a step from 3.9 to 4.6, loops 1 and 2 are visited: 2.5 is
    // already past and 4.5 fires.
    const double base = (firstLoop + i) * length;
    for (const AnimationEvent& e : clip.events) {
      const double at = base + e.time;
      if (at > to) break;
      if (at > from && !fire(e)) return false;
    }
  }
  return true;
}

// Maps state time to clip time. A state that does not loop holds at the clip's end. For a looping
// one the call also moves loopStart_ on, which is why resting updates call it and drop the result.
double Animator::ClipTime(double time) {
  const AnimationClip& clip = *built_->states[current_].clip;
  const double length = clip.length;
  if (!built_->states[current_].loop) return std::min(time, length);
  // The start of the current loop is kept, so the division happens once per loop.
  double local = time - loopStart_;
  if (local < 0 || local >= length) {
    // With length 2 and time 5.5 this gives 1.5 and a loop start of 4; a later time of 5.9 then
    // needs just the subtraction, 1.9.
    local = std::fmod(time, length);
    loopStart_ = time - local;
  }
  return local;
}

bool Animator::WriteTracks(double time, const Guard& g) {
  const AnimationClip& clip = *built_->states[current_].clip;
  if (clip.tracks.empty()) return true;
  const float t = static_cast<float>(ClipTime(time));
  std::vector<Binding>& bindings = states_[current_].bindings;
  for (std::size_t i = 0; i < clip.tracks.size(); ++i) {
    const AnimationTrack& track = clip.tracks[i];
    Binding& binding = bindings[i];
    // The found object is kept by handle, so the search by name is not repeated while it lives,
    // even if it is renamed. Once it is gone, the handle gives null and the search starts again.
    Transform* target = binding.target.Get();
    if (!target) {
      // Looked up again while missing: the object may be created or renamed later.
      target = track.path.empty() ? &transform() : transform().Find(track.path);
      if (!target) {
        // A missing object is reported once per track and state until Sync rebuilds the bindings;
        // the other tracks still play.
        if (!binding.missingLogged) {
          binding.missingLogged = true;
          Log::Error(Describe() + ": no object \"" + track.path + "\" below it for a track");
        }
        continue;
      }
      binding.target = target;
    }
    switch (track.property) {
      case TrackProperty::LocalPosition: target->SetLocalPosition(SampleOf(track, t)); break;
      case TrackProperty::LocalRotation: target->SetLocalRotation(RotationOf(track, t)); break;
      case TrackProperty::LocalScale: target->SetLocalScale(SampleOf(track, t)); break;
      case TrackProperty::Active: {
        const bool active = track.SampleActive(t);
        GameObject& go = target->gameObject();
        // Called on a change only, because SetActive runs callbacks and this line is reached every
        // frame.
        if (go.activeSelf() != active) {
          go.SetActive(active);  // runs OnEnable / OnDisable of that subtree
          // Must leave at once: after a rebuild `bindings` refers to a list that Sync has cleared.
          if (!StillRunning(this, g)) return false;
        }
        break;
      }
    }
  }
  return true;
}

// All conditions must hold together. A transition with neither conditions nor an exit time holds
// at once.
bool Animator::Holds(const AnimTransition& t) const {
  // normalizedTime does not wrap, so on a looping state an exit time of 0.75 is met from 0.75
  // onwards, later loops included, and 2 means after two full loops.
  if (t.hasExitTime && normalizedTime() < t.exitTime) return false;
  for (const AnimCondition& c : t.conditions) {
    const Value& v = values_[c.parameter];
    bool ok = false;
    switch (built_->parameters[c.parameter].type) {
      case AnimParamType::Bool:
      case AnimParamType::Trigger: ok = c.mode == ConditionMode::If ? v.b : !v.b; break;
      case AnimParamType::Int:
        switch (c.mode) {
          case ConditionMode::Greater: ok = v.i > c.intThreshold; break;
          case ConditionMode::Less: ok = v.i < c.intThreshold; break;
          case ConditionMode::Equals: ok = v.i == c.intThreshold; break;
          case ConditionMode::NotEqual: ok = v.i != c.intThreshold; break;
          // A mode that does not apply to ints leaves ok false, so the transition is not taken.
          default: break;
        }
        break;
      case AnimParamType::Float:
        // Every mode but Greater is treated as Less here, and a value equal to the threshold
        // satisfies neither.
        ok = c.mode == ConditionMode::Greater ? v.f > c.threshold : v.f < c.threshold;
        break;
    }
    if (!ok) return false;
  }
  return true;
}

const AnimTransition* Animator::FindTransition() const {
  // Any-state transitions come before the state's own, and within each list the first that holds
  // wins, so their order in the controller is their priority.
  for (const AnimTransition& t : built_->anyStateTransitions) {
    // Without toSelf, a condition that stays true would enter the current state again on every
    // update.
    if (t.to == current_ && !t.toSelf) continue;
    if (Holds(t)) return &t;
  }
  for (const AnimTransition& t : built_->states[current_].transitions) {
    if (Holds(t)) return &t;
  }
  return nullptr;
}

// Clears just the triggers that the taken transition tests; others stay set for a later
// transition.
void Animator::ConsumeTriggers(const AnimTransition& t) {
  for (const AnimCondition& c : t.conditions) {
    if (built_->parameters[c.parameter].type == AnimParamType::Trigger) values_[c.parameter].b = false;
  }
}

}  // namespace df
