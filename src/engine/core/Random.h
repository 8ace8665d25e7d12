#pragma once
// The game's random numbers: one generator for the whole run, seeded from --seed so that the
// same seed and input replay the same run. The sequence is our own (xoshiro256**), the same on
// every platform and library.

#include <cstdint>
#include <string>

#include "engine/core/EngineContext.h"
#include "engine/core/Math.h"

namespace df {

class Random {
 public:
  static void Seed(std::uint64_t seed);
  // A whole number in [min, max): the upper end is excluded; min >= max returns min.
  [[nodiscard]] static int Range(int min, int max);
  // A fraction in [min, max]: both ends included.
  [[nodiscard]] static float Range(float min, float max);
  // A fraction in [0, 1].
  [[nodiscard]] static float value();
  // A point inside the sphere of radius 1 (uniform in its volume).
  [[nodiscard]] static Vec3 insideUnitSphere();
  // A random colour (r, g, b, a = 1) from hue, saturation and value ranges, each in [0, 1].
  [[nodiscard]] static Vec4 ColorHSV(float hueMin, float hueMax, float satMin, float satMax,
                                     float valMin, float valMax);
  // A version-4 GUID as text: "xxxxxxxx-xxxx-4xxx-yxxx-xxxxxxxxxxxx", lower case.
  [[nodiscard]] static std::string NewGuid();
  [[nodiscard]] static std::uint64_t NextBits();

  // Sets a generator's state as Seed(seed) sets the current one's (a new context starts at 0).
  static void SeedState(EngineContext::RandomState& state, std::uint64_t seed);
};

}  // namespace df
