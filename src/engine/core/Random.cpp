/*
 * Draws the game's random values from the state held in the current EngineContext. Seeding fills
 * that state, NextBits() advances it, and every other draw goes through NextBits(), so results
 * depend on the order of calls across the whole run. Adding or dropping one draw shifts all later
 * ones, GUIDs included.
 */
#include "engine/core/Random.h"

#include <cmath>
#include <cstdio>

namespace df {
namespace {

std::uint64_t SplitMix(std::uint64_t& x) {
  std::uint64_t z = (x += 0x9e3779b97f4a7c15ULL);
  z = (z ^ (z >> 30)) * 0xbf58476d1ce4e5b9ULL;
  z = (z ^ (z >> 27)) * 0x94d049bb133111ebULL;
  return z ^ (z >> 31);
}

// k must be 1 to 63: at 0 the right shift would be by 64, which is undefined.
std::uint64_t Rotl(std::uint64_t x, int k) { return (x << k) | (x >> (64 - k)); }

Vec3 HsvToRgb(float h, float s, float v) {
  h = math::Repeat(h, 1.0f) * 6.0f;
  // The % 6 covers a hue that rounds up to 6. Hue 0.5 with s = v = 1 gives i = 3, f = 0 and so (0,
  // 1, 1), cyan.
  const int i = static_cast<int>(std::floor(h)) % 6;
  const float f = h - std::floor(h);
  const float p = v * (1 - s), q = v * (1 - s * f), t = v * (1 - s * (1 - f));
  switch (i) {
    case 0: return {v, t, p};
    case 1: return {q, v, p};
    case 2: return {p, v, t};
    case 3: return {p, q, v};
    case 4: return {t, p, v};
    default: return {v, p, q};
  }
}

}  // namespace

void Random::SeedState(EngineContext::RandomState& state, std::uint64_t seed) {
  // SplitMix advances seed on each call, so the words differ and cannot all be zero, a state
  // NextBits() would never leave.
  for (auto& v : state.s) v = SplitMix(seed);
}

void Random::Seed(std::uint64_t seed) { SeedState(EngineContext::Current().random, seed); }

std::uint64_t Random::NextBits() {
  auto& s = EngineContext::Current().random.s;
  const std::uint64_t result = Rotl(s[1] * 5, 7) * 9;
  const std::uint64_t t = s[1] << 17;
  s[2] ^= s[0];
  s[3] ^= s[1];
  s[1] ^= s[2];
  s[0] ^= s[3];
  s[2] ^= t;
  s[3] = Rotl(s[3], 45);
  return result;
}

int Random::Range(int min, int max) {
  if (min >= max) return min;
  // Widened first, since max - min can overflow an int. For a span of 10 the limit below ends in
  // 610, so the top six values are redrawn.
  const std::uint64_t span = static_cast<std::uint64_t>(static_cast<std::int64_t>(max) - min);
  // Rejection keeps every value equally likely.
  const std::uint64_t limit = UINT64_MAX - UINT64_MAX % span;
  std::uint64_t r;
  do {
    r = NextBits();
  } while (r >= limit);
  return static_cast<int>(min + static_cast<std::int64_t>(r % span));
}

float Random::value() {
  // 24 random bits over 2^24 - 1 reach both 0 and 1 exactly.
  return static_cast<float>(NextBits() >> 40) / static_cast<float>((1u << 24) - 1);
}

float Random::Range(float min, float max) { return min + (max - min) * value(); }

Vec3 Random::insideUnitSphere() {
  for (;;) {
    const Vec3 p{Range(-1.0f, 1.0f), Range(-1.0f, 1.0f), Range(-1.0f, 1.0f)};
    // About half of the cube's points pass, so the number of draws used varies from call to call.
    if (glm::dot(p, p) <= 1.0f) return p;
  }
}

Vec4 Random::ColorHSV(float hueMin, float hueMax, float satMin, float satMax, float valMin,
                      float valMax) {
  const Vec3 rgb = HsvToRgb(Range(hueMin, hueMax), Range(satMin, satMax), Range(valMin, valMax));
  return {rgb, 1.0f};
}

std::string Random::NewGuid() {
  std::uint64_t hi = NextBits(), lo = NextBits();
  hi = (hi & ~0xF000ULL) | 0x4000ULL;                        // version 4
  lo = (lo & ~(0xC000ULL << 48)) | (0x8000ULL << 48);        // variant 10xx
  char buf[40];
  std::snprintf(buf, sizeof buf, "%08x-%04x-%04x-%04x-%012llx",
                static_cast<unsigned>(hi >> 32), static_cast<unsigned>((hi >> 16) & 0xFFFF),
                static_cast<unsigned>(hi & 0xFFFF), static_cast<unsigned>(lo >> 48),
                static_cast<unsigned long long>(lo & 0xFFFFFFFFFFFFULL));
  return buf;
}

}  // namespace df
