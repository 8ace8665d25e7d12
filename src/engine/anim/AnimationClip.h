#pragma once
// An animation clip: a length in seconds, tracks that move objects below the animator, and
// events that call operations at set times. Parsed once, immutable, shared by every animator
// that plays it (safe to read from any thread).
//
// Format (inline in a controller state's "clip", or a file of its own, e.g.
// "anim/clips/pulse.json", whose top level is this object):
//
//   {
//     "length": 1.0,                       seconds, > 0; default: the latest key or event time
//     "tracks": [
//       {"path": "Arm/Hand",               object below the animator's, by names; "" = its own
//        "property": "localPosition",      localPosition | localRotation | localScale | active
//        "keys": [{"time": 0, "value": [0, 0, 0]},
//                 {"time": 0.5, "value": [0, 1, 0]}]}
//     ],
//     "events": [{"time": 0.5, "operation": "Head", "intArg": 2}]
//   }
//
// Keys are in time order within [0, length]. Position, Euler rotation (degrees) and scale take
// [x, y, z] values and are interpolated linearly between keys (before the first key the first
// value holds, after the last the last). "active" takes true/false and steps: the value of the
// latest key at or before the time. An event calls its operation (a registered operation of a
// component class; `intArg` goes to operations that take an int, default 0) on the components
// of the animator's own object. An operation that no registered class has is a load error.

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include <nlohmann/json.hpp>

#include "engine/core/Math.h"

namespace df {

class AnimJson;

enum class TrackProperty { LocalPosition, LocalRotation, LocalScale, Active };

struct AnimationTrack {
  std::string path;  // relative to the animator's object; "" is the object itself
  TrackProperty property = TrackProperty::LocalPosition;
  std::vector<float> times;   // ascending
  std::vector<Vec3> values;   // one per time; "active" keeps 1 or 0 in x
  // localRotation tracks: each key's rotation, worked out once when the clip is read.
  std::vector<Quat> rotations;
  // Told apart from every other track read in this run (0: a track made in code), so that a
  // sample may be kept for the next animator asking for the same track at the same time.
  std::uint64_t id = 0;

  // The interpolated value at `t` seconds (clamped to the keys).
  [[nodiscard]] Vec3 Sample(float t) const;
  // A localRotation track's rotation at `t`: the Euler angles of Sample turned into a
  // rotation (Z, then X, then Y), taken from `rotations` where `t` holds one key's value.
  [[nodiscard]] Quat SampleRotation(float t) const;
  // The rotation of Euler angles in degrees, Z then X then Y (math::Euler without its checks).
  [[nodiscard]] static Quat EulerRotation(Vec3 degrees);
  // The stepped value of an "active" track at `t` seconds.
  [[nodiscard]] bool SampleActive(float t) const;
};

struct AnimationEvent {
  float time = 0.0f;  // seconds into the clip
  std::string operation;
  int intArg = 0;
};

class AnimationClip {
 public:
  float length = 1.0f;  // seconds
  std::vector<AnimationTrack> tracks;
  std::vector<AnimationEvent> events;  // in time order (stable for equal times)

  // Parses a clip object read by `reader` (which names the file and path for errors).
  // Throws LoadError.
  [[nodiscard]] static std::shared_ptr<const AnimationClip> Parse(const AnimJson& reader);
  // Parses a clip file's text. Throws LoadError naming `fileName`.
  [[nodiscard]] static std::shared_ptr<const AnimationClip> ParseText(std::string_view text,
                                                                      const std::string& fileName);
  // The clip file at an asset path, parsed once and cached (thread-safe). Throws LoadError.
  [[nodiscard]] static std::shared_ptr<const AnimationClip> Load(const std::string& assetPath);
  static void ClearCache();
};

}  // namespace df
