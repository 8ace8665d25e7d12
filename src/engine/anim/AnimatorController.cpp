/*
 * Turns the JSON text of a controller into an AnimatorController and keeps one shared instance per
 * asset path. Parse reads parameters, then states, then the default state and transitions; the
 * later sections refer to the earlier ones by name and store indices, so that order must stay. The
 * first fault throws, so a half-filled controller never leaves Parse. Load looks in the cache,
 * then has SameText look for a loaded file with identical text, and parses only when both find
 * nothing. One mutex guards the cache's two maps and is released while files are read or parsed.
 */
#include "engine/anim/AnimatorController.h"

#include <map>
#include <string_view>
#include <unordered_map>
#include <utility>
#include <vector>
#include <mutex>

#include "engine/anim/AnimJson.h"
#include "engine/anim/StateBehaviour.h"
#include "engine/scene/Assets.h"
#include "engine/scene/LoadError.h"

namespace df {
namespace {

// One clip shared by every state without a clip, so that AnimState::clip is never null. The static
// is built on first use, which C++ makes thread-safe.
const std::shared_ptr<const AnimationClip>& EmptyClip() {
  static const auto empty = std::make_shared<const AnimationClip>();
  return empty;
}

// There is no return after the last line: the function relies on Fail throwing.
AnimParamType ParseType(const AnimJson& r) {
  const std::string type = r.String("type");
  if (type == "bool") return AnimParamType::Bool;
  if (type == "int") return AnimParamType::Int;
  if (type == "float") return AnimParamType::Float;
  if (type == "trigger") return AnimParamType::Trigger;
  r.Fail("type", "unknown parameter type \"" + type + "\" (bool, int, float or trigger)");
}

void ParseParameters(const AnimJson& top, AnimatorController& c) {
  for (const AnimJson& r : top.Elements("parameters")) {
    r.ExpectObject({"name", "type", "default"});
    AnimParameter p;
    p.name = r.String("name");
    // Looks among the parameters stored so far, so of two with the same name the later one is
    // reported.
    if (c.ParameterIndex(p.name) >= 0) r.Fail("name", "a second parameter \"" + p.name + "\"");
    p.type = ParseType(r);
    switch (p.type) {
      case AnimParamType::Bool:
      // A trigger shares defaultBool with bools, so a controller can start with a trigger already
      // set.
      case AnimParamType::Trigger: p.defaultBool = r.Bool("default", false); break;
      case AnimParamType::Int: p.defaultInt = r.Int("default", 0); break;
      case AnimParamType::Float: p.defaultFloat = r.Number("default", 0.0f); break;
    }
    c.parameters.push_back(std::move(p));
  }
}

std::shared_ptr<const AnimationClip> ParseStateClip(const AnimJson& r) {
  if (!r.Has("clip")) return EmptyClip();
  const JsonValue clip = r.Member("clip").value();
  if (clip.IsString()) {
    const std::string path(clip.String());
    if (path.empty()) r.Fail("clip", "must not be empty");
    try {
      return AnimationClip::Load(path);
    } catch (const AssetPathError& e) {
      // Reported again through r, so that the error names the state whose "clip" holds the bad
      // path, not just the path.
      r.Fail("clip", "clip " + e.message);
    } catch (const LoadError& e) {
      // A missing clip file is the controller's fault (a wrong path); a broken one is the
      // clip file's, and its own error already names it.
      if (e.file != path || !e.objectPath.empty() || !e.field.empty()) throw;
      r.Fail("clip", e.what());
    }
  }
  if (clip.IsObject()) return AnimationClip::Parse(r.Member("clip"));
  r.Fail("clip", "expected a clip asset path or a clip object, got " + AnimJson::Describe(clip));
}

void ParseStates(const AnimJson& top, AnimatorController& c) {
  const std::vector<AnimJson> list = top.Elements("states");
  if (list.empty()) top.Fail("states", "a controller needs at least one state");
  // Names first, so that transitions may name states further down.
  for (const AnimJson& r : list) {
    r.ExpectObject({"name", "clip", "speed", "loop", "behaviours"});
    AnimState s;
    s.name = r.String("name");
    if (c.StateIndex(s.name) >= 0) r.Fail("name", "a second state \"" + s.name + "\"");
    c.states.push_back(std::move(s));
  }
  // The first loop pushed exactly one state per element or threw, so list[i] and c.states[i] are
  // the same state.
  for (std::size_t i = 0; i < list.size(); ++i) {
    const AnimJson& r = list[i];
    AnimState& s = c.states[i];
    s.speed = r.Number("speed", 1.0f);
    // Zero is accepted: the state's time then stands still.
    if (s.speed < 0) r.Fail("speed", "must not be negative");
    s.loop = r.Bool("loop", false);
    const std::vector<AnimJson> behaviours = r.Elements("behaviours");
    for (std::size_t b = 0; b < behaviours.size(); ++b) {
      const std::string field = "behaviours[" + std::to_string(b) + "]";
      const JsonValue v = behaviours[b].value();
      if (!v.IsString()) r.Fail(field, "expected a class name, got " + AnimJson::Describe(v));
      std::string name(v.String());
      // Checked while parsing, so a behaviour class must be registered before any controller
      // naming it is loaded.
      if (!StateBehaviours::Has(name)) r.Fail(field, "unknown state behaviour \"" + name + "\"");
      s.behaviours.push_back(std::move(name));
    }
    s.clip = ParseStateClip(r);
  }
}

// Returns an index, not a pointer: it stays valid when the states vector is copied, which SameText
// depends on. All states must have been named before this is called.
int StateByName(const AnimJson& r, std::string_view field, const AnimatorController& c) {
  const std::string name = r.String(field);
  const int index = c.StateIndex(name);
  if (index < 0) r.Fail(field, "unknown state \"" + name + "\"");
  return index;
}

// Needs the parameters parsed already, since the parameter's type decides which modes and which
// kind of value are accepted.
AnimCondition ParseCondition(const AnimJson& r, const AnimatorController& c) {
  r.ExpectObject({"param", "mode", "value"});
  AnimCondition cond;
  const std::string param = r.String("param");
  cond.parameter = c.ParameterIndex(param);
  if (cond.parameter < 0) r.Fail("param", "unknown parameter \"" + param + "\"");
  const AnimParamType type = c.parameters[cond.parameter].type;

  const std::string mode = r.String("mode");
  static const std::pair<const char*, ConditionMode> kModes[] = {
      {"if", ConditionMode::If},           {"ifNot", ConditionMode::IfNot},
      {"greater", ConditionMode::Greater}, {"less", ConditionMode::Less},
      {"equals", ConditionMode::Equals},   {"notEqual", ConditionMode::NotEqual},
  };
  bool found = false;
  for (const auto& [n, m] : kModes) {
    if (mode == n) {
      cond.mode = m;
      found = true;
    }
  }
  if (!found) r.Fail("mode", "unknown mode \"" + mode + "\"");

  const char* allowed = nullptr;
  bool fits = false;
  // Sets both the verdict and the text for the error. For example, "equals" on a float leaves fits
  // false, and the message ends in "(greater or less for a float)".
  switch (type) {
    case AnimParamType::Bool:
      fits = cond.mode == ConditionMode::If || cond.mode == ConditionMode::IfNot;
      allowed = "if or ifNot for a bool";
      break;
    case AnimParamType::Trigger:
      fits = cond.mode == ConditionMode::If;
      allowed = "if for a trigger";
      break;
    case AnimParamType::Int:
      fits = cond.mode != ConditionMode::If && cond.mode != ConditionMode::IfNot;
      allowed = "greater, less, equals or notEqual for an int";
      break;
    case AnimParamType::Float:
      fits = cond.mode == ConditionMode::Greater || cond.mode == ConditionMode::Less;
      allowed = "greater or less for a float";
      break;
  }
  if (!fits) r.Fail("mode", "mode \"" + mode + "\" does not fit parameter \"" + param + "\" (" + allowed + ")");

  if (type == AnimParamType::Int) {
    // Asked first because the Int call below has a fallback, which would let a missing value pass
    // as 0.
    if (!r.Has("value")) r.Fail("value", "missing");
    cond.intThreshold = r.Int("value", 0);
  } else if (type == AnimParamType::Float) {
    cond.threshold = r.Number("value");
  } else if (r.Has("value")) {
    r.Fail("value", "a " + std::string(type == AnimParamType::Bool ? "bool" : "trigger") +
                        " condition takes no value");
  }
  return cond;
}

AnimTransition ParseTransition(const AnimJson& r, const AnimatorController& c, bool anyState) {
  if (anyState) {
    // The two lists differ in "from" and "toSelf": an any-state transition has no source, and only
    // it may say whether it re-enters its own target.
    r.ExpectObject({"to", "conditions", "hasExitTime", "exitTime", "duration", "toSelf"});
  } else {
    r.ExpectObject({"from", "to", "conditions", "hasExitTime", "exitTime", "duration"});
  }
  AnimTransition t;
  t.to = StateByName(r, "to", c);
  for (const AnimJson& condition : r.Elements("conditions")) {
    t.conditions.push_back(ParseCondition(condition, c));
  }
  t.hasExitTime = r.Bool("hasExitTime", false);
  t.exitTime = r.Number("exitTime", 1.0f);
  if (t.exitTime < 0) r.Fail("exitTime", "must not be negative");
  // Has is needed here because t.exitTime is 1.0 both when the field is absent and when the file
  // says 1.0.
  if (r.Has("exitTime") && !t.hasExitTime) r.Fail("exitTime", "given without \"hasExitTime\": true");
  // Checked but not stored, as AnimTransition has no field for it: 0.25 passes and changes
  // nothing, while -0.25 fails the load.
  const float duration = r.Number("duration", 0.0f);
  if (duration < 0) r.Fail("duration", "must not be negative");
  if (anyState) t.toSelf = r.Bool("toSelf", false);
  if (t.conditions.empty() && !t.hasExitTime) {
    // It would fire every frame.
    r.Fail("conditions", "a transition needs a condition or an exit time");
  }
  return t;
}

void ParseTransitions(const AnimJson& top, AnimatorController& c) {
  for (const AnimJson& r : top.Elements("transitions")) {
    // "from" is read before ParseTransition makes its own object check, so the element's kind has
    // to be tested here.
    if (!r.value().IsObject()) r.Fail("", "expected an object, got " + AnimJson::Describe(r.value()));
    const int from = StateByName(r, "from", c);
    AnimTransition t = ParseTransition(r, c, /*anyState=*/false);
    // Appending keeps file order within each source state. With sources A, B, A in the file, A
    // gets the first and third in that order, and the Animator takes the first that holds.
    c.states[from].transitions.push_back(std::move(t));
  }
  for (const AnimJson& r : top.Elements("anyStateTransitions")) {
    c.anyStateTransitions.push_back(ParseTransition(r, c, /*anyState=*/true));
  }
}

// The mutex guards both maps. byText holds only paths, so a hit there must still be looked up in
// controllers.
struct Cache {
  std::mutex mutex;
  std::map<std::string, AnimatorControllerPtr, std::less<>> controllers;
  // The asset paths read so far by the hash of their text: a second file with the same text
  // (the same legs' controller under another name) is copied, not parsed again.
  std::unordered_multimap<std::size_t, std::string> byText;
};

Cache& cache() {
  static Cache c;
  return c;
}

}  // namespace

int AnimatorController::ParameterIndex(std::string_view name) const noexcept {
  for (std::size_t i = 0; i < parameters.size(); ++i) {
    if (parameters[i].name == name) return static_cast<int>(i);
  }
  return -1;
}

int AnimatorController::StateIndex(std::string_view name) const noexcept {
  for (std::size_t i = 0; i < states.size(); ++i) {
    if (states[i].name == name) return static_cast<int>(i);
  }
  return -1;
}

AnimatorControllerPtr AnimatorController::Parse(std::string_view text, const std::string& fileName) {
  const JsonDocument doc = AnimJson::ParseDocument(text, fileName);
  const AnimJson top(doc.root(), fileName, "");
  top.ExpectObject({"parameters", "states", "defaultState", "transitions", "anyStateTransitions"});

  auto c = std::make_shared<AnimatorController>();
  c->file = fileName;
  ParseParameters(top, *c);
  ParseStates(top, *c);
  // Index 0 is valid because ParseStates refuses an empty list.
  c->defaultState = top.Has("defaultState") ? StateByName(top, "defaultState", *c) : 0;
  ParseTransitions(top, *c);
  return c;
}

// A read or parse that throws stores nothing, so the next call for that path tries again.
AnimatorControllerPtr AnimatorController::Load(const std::string& assetPath) {
  Cache& k = cache();
  {
    std::lock_guard lock(k.mutex);
    if (auto it = k.controllers.find(assetPath); it != k.controllers.end()) return it->second;
  }
  // Parsed outside the lock (a clip file may be read meanwhile); when two threads race, the
  // first stored wins and the copies are equal.
  const std::string text = Assets::ReadText(assetPath);
  const std::size_t hash = std::hash<std::string_view>{}(text);
  AnimatorControllerPtr c = SameText(text, hash, assetPath);
  if (!c) c = Parse(text, assetPath);
  std::lock_guard lock(k.mutex);
  k.byText.emplace(hash, assetPath);
  // emplace keeps an entry that is already there, so the map's pointer is returned rather than c:
  // threads that raced end up sharing one controller.
  return k.controllers.emplace(assetPath, std::move(c)).first->second;
}

AnimatorControllerPtr AnimatorController::SameText(const std::string& text, std::size_t hash,
                                                   const std::string& assetPath) {
  Cache& k = cache();
  // Holds shared pointers, so the candidates stay alive after the lock is released, even if
  // ClearCache runs during the file reads below.
  std::vector<std::pair<std::string, AnimatorControllerPtr>> candidates;
  {
    std::lock_guard lock(k.mutex);
    const auto [from, to] = k.byText.equal_range(hash);
    for (auto it = from; it != to; ++it) {
      if (auto found = k.controllers.find(it->second); found != k.controllers.end()) {
        candidates.emplace_back(it->second, found->second);
      }
    }
  }
  for (const auto& [path, controller] : candidates) {
    // The hash only points the way: the texts must be the same byte for byte.
    std::string other;
    try {
      other = Assets::ReadText(path);
    } catch (const std::exception&) {
      // A file that can't be read now only rules out this candidate; at worst the caller parses
      // the text itself.
      continue;
    }
    if (other != text) continue;
    // The copy shares its clips with the original through their shared pointers, and its state and
    // parameter indices fit its own vectors. Only the file name has to change.
    auto copy = std::make_shared<AnimatorController>(*controller);
    copy->file = assetPath;
    return copy;
  }
  return nullptr;
}

// Controllers still held by an Animator live on through their shared pointers; only later loads
// read the files again. The inner block releases the lock before the clip cache is cleared.
void AnimatorController::ClearCache() {
  {
    Cache& k = cache();
    std::lock_guard lock(k.mutex);
    k.controllers.clear();
    k.byText.clear();
  }
  AnimationClip::ClearCache();
}

}  // namespace df
