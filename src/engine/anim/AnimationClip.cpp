#include "engine/anim/AnimationClip.h"

#include <algorithm>
#include <atomic>
#include <cmath>
#include <concepts>
#include <map>
#include <mutex>

#include "engine/anim/AnimJson.h"
#include "engine/scene/Assets.h"
#include "engine/scene/LoadError.h"
#include "engine/scene/Registry.h"

namespace df {
namespace {

bool ParseProperty(const std::string& name, TrackProperty& out) {
  static const std::pair<const char*, TrackProperty> kNames[] = {
      {"localPosition", TrackProperty::LocalPosition},
      {"localRotation", TrackProperty::LocalRotation},
      {"localScale", TrackProperty::LocalScale},
      {"active", TrackProperty::Active},
  };
  for (const auto& [n, p] : kNames) {
    if (name == n) {
      out = p;
      return true;
    }
  }
  return false;
}

std::atomic<std::uint64_t> lastTrackId{0};

AnimationTrack ParseTrack(const AnimJson& r) {
  r.ExpectObject({"path", "property", "keys"});
  AnimationTrack track;
  track.id = ++lastTrackId;
  track.path = r.String("path", "");
  if (!track.path.empty() && (track.path.front() == '/' || track.path.back() == '/')) {
    r.Fail("path", "must be names separated by '/', without a leading or trailing '/'");
  }
  const std::string property = r.String("property");
  if (!ParseProperty(property, track.property)) {
    r.Fail("property", "unknown property \"" + property +
                           "\" (localPosition, localRotation, localScale or active)");
  }
  const std::vector<AnimJson> keys = r.Elements("keys");
  if (keys.empty()) r.Fail("keys", "a track needs at least one key");
  for (const AnimJson& k : keys) {
    k.ExpectObject({"time", "value"});
    const float time = k.Number("time");
    if (time < 0) k.Fail("time", "must not be negative");
    if (!track.times.empty() && time < track.times.back()) {
      k.Fail("time", "keys must be in time order");
    }
    Vec3 value;
    if (track.property == TrackProperty::Active) {
      if (!k.Has("value")) k.Fail("value", "missing");
      value = Vec3{k.Bool("value", false) ? 1.0f : 0.0f, 0, 0};
    } else {
      value = k.Vector3("value");
    }
    track.times.push_back(time);
    track.values.push_back(value);
    if (track.property == TrackProperty::LocalRotation) {
      track.rotations.push_back(AnimationTrack::EulerRotation(value));
    }
  }
  return track;
}

// Whether any registered component class has an operation of this name. It needs the
// registry's query over all classes (Registry::HasOperation); without it every name passes
// here and a wrong one is only reported when the event is called.
template <class R = Registry>
bool AnyClassHasOperation(std::string_view op) {
  if constexpr (requires { { R::HasOperation(op) } -> std::convertible_to<bool>; }) {
    return R::HasOperation(op);
  } else {
    return true;
  }
}

AnimationEvent ParseEvent(const AnimJson& r) {
  r.ExpectObject({"time", "operation", "intArg"});
  AnimationEvent e;
  e.time = r.Number("time");
  if (e.time < 0) r.Fail("time", "must not be negative");
  e.operation = r.String("operation");
  if (!AnyClassHasOperation(e.operation)) {
    r.Fail("operation", "no component class has an operation \"" + e.operation + "\"");
  }
  e.intArg = r.Int("intArg", 0);
  return e;
}

struct Cache {
  std::mutex mutex;
  std::map<std::string, std::shared_ptr<const AnimationClip>, std::less<>> clips;
};

Cache& cache() {
  static Cache c;
  return c;
}

}  // namespace

Vec3 AnimationTrack::Sample(float t) const {
  // upper_bound: the first key after t, so two keys at one time (a jump) give the later key's
  // value from that time on.
  const auto it = std::upper_bound(times.begin(), times.end(), t);
  if (it == times.begin()) return values.front();
  if (it == times.end()) return values.back();
  const std::size_t hi = static_cast<std::size_t>(it - times.begin());
  const std::size_t lo = hi - 1;
  const float span = times[hi] - times[lo];
  const float f = span > 0 ? (t - times[lo]) / span : 1.0f;
  return values[lo] + (values[hi] - values[lo]) * f;
}

Quat AnimationTrack::EulerRotation(Vec3 degrees) {
  const Vec3 half = degrees * (0.5f * math::kDeg2Rad);
  // Most tracks turn about one axis: an angle of +0 has cosine 1 and sine +0 exactly, so the
  // two calls are left out there (a -0 keeps them, for its sine's sign).
  auto turn = [](float a, float& c, float& s) {
    if (a == 0.0f && !std::signbit(a)) {
      c = 1.0f;
      s = 0.0f;
    } else {
      c = std::cos(a);
      s = std::sin(a);
    }
  };
  float cx, sx, cy, sy, cz, sz;
  turn(half.x, cx, sx);
  turn(half.y, cy, sy);
  turn(half.z, cz, sz);
  const Quat qx(cx, sx, 0, 0);
  const Quat qy(cy, 0, sy, 0);
  const Quat qz(cz, 0, 0, sz);
  return qy * qx * qz;
}

Quat AnimationTrack::SampleRotation(float t) const {
  if (rotations.size() != values.size()) return EulerRotation(Sample(t));
  // Sample's search and interpolation, written out so that the key found once serves both.
  const auto it = std::upper_bound(times.begin(), times.end(), t);
  if (it == times.begin()) return rotations.front();
  if (it == times.end()) return rotations.back();
  const std::size_t hi = static_cast<std::size_t>(it - times.begin());
  const std::size_t lo = hi - 1;
  const Vec3 a = values[lo];
  const Vec3 b = values[hi];
  // Between two equal keys the interpolation gives the key's value itself (unless a component
  // is -0, which it turns into +0).
  auto plain = [](float x) { return x != 0.0f || !std::signbit(x); };
  if (a == b && plain(a.x) && plain(a.y) && plain(a.z)) return rotations[lo];
  const float span = times[hi] - times[lo];
  const float f = span > 0 ? (t - times[lo]) / span : 1.0f;
  return EulerRotation(a + (b - a) * f);
}

bool AnimationTrack::SampleActive(float t) const {
  const auto it = std::upper_bound(times.begin(), times.end(), t);
  if (it == times.begin()) return values.front().x != 0;
  return values[static_cast<std::size_t>(it - times.begin()) - 1].x != 0;
}

std::shared_ptr<const AnimationClip> AnimationClip::Parse(const AnimJson& r) {
  r.ExpectObject({"length", "tracks", "events"});
  auto clip = std::make_shared<AnimationClip>();

  for (const AnimJson& track : r.Elements("tracks")) clip->tracks.push_back(ParseTrack(track));
  for (const AnimJson& event : r.Elements("events")) clip->events.push_back(ParseEvent(event));

  float latest = 0;
  for (const AnimationTrack& t : clip->tracks) latest = std::max(latest, t.times.back());
  for (const AnimationEvent& e : clip->events) latest = std::max(latest, e.time);
  clip->length = r.Number("length", latest);
  if (clip->length <= 0) r.Fail("length", "a clip must last longer than 0 seconds");
  if (latest > clip->length) {
    // Name the first key or event past the end, so the author finds it.
    for (std::size_t i = 0; i < clip->tracks.size(); ++i) {
      const auto& times = clip->tracks[i].times;
      for (std::size_t k = 0; k < times.size(); ++k) {
        if (times[k] > clip->length) {
          r.Element("tracks", i).Element("keys", k).Fail("time", "after the clip's length");
        }
      }
    }
    for (std::size_t i = 0; i < clip->events.size(); ++i) {
      if (clip->events[i].time > clip->length) {
        r.Element("events", i).Fail("time", "after the clip's length");
      }
    }
  }
  std::stable_sort(clip->events.begin(), clip->events.end(),
                   [](const AnimationEvent& a, const AnimationEvent& b) { return a.time < b.time; });
  return clip;
}

std::shared_ptr<const AnimationClip> AnimationClip::ParseText(std::string_view text,
                                                              const std::string& fileName) {
  const JsonDocument doc = AnimJson::ParseDocument(text, fileName);
  return Parse(AnimJson(doc.root(), fileName, ""));
}

std::shared_ptr<const AnimationClip> AnimationClip::Load(const std::string& assetPath) {
  Cache& c = cache();
  {
    std::lock_guard lock(c.mutex);
    if (auto it = c.clips.find(assetPath); it != c.clips.end()) return it->second;
  }
  // Parsed outside the lock: two threads asking at once both parse, and the first one stored
  // wins; the copies are equal.
  auto clip = ParseText(Assets::ReadText(assetPath), assetPath);
  std::lock_guard lock(c.mutex);
  return c.clips.emplace(assetPath, std::move(clip)).first->second;
}

void AnimationClip::ClearCache() {
  Cache& c = cache();
  std::lock_guard lock(c.mutex);
  c.clips.clear();
}

}  // namespace df
