#include "engine/services/SplineCurve.h"

#include <algorithm>
#include <cmath>
#include <stdexcept>

namespace df {
namespace {

// Two points closer than this are the same point: the curve would have no direction there.
constexpr float kSamePoint = 1e-6f;

// The table is refined until each of its intervals is nearly straight: the two halves' chords
// add up to the whole chord within this fraction. The halves' chords still fall short of the
// arc by about a third of that excess, which is added back (Richardson's correction), so what
// remains is of the order of the fraction squared ...
constexpr double kChordExcess = 1e-3;
// ... and until the curve's speed is nearly even across it (a lookup interpolates linearly
// inside an interval, so uneven speed is the other source of error), relative to the whole
// path length.
constexpr double kEvenSpeed = 2e-5;
// Every segment starts as this many pieces, so that a symmetric S-bend cannot pass the
// straightness test by accident, and no piece is split more often than kMaxDepth.
constexpr int kInitialPieces = 4;
constexpr int kMaxDepth = 20;

using DVec3 = glm::dvec3;

std::vector<Vec3> WithoutClosingRepeat(std::vector<Vec3> points, bool closed) {
  if (closed && points.size() > 1 && glm::distance(points.front(), points.back()) < kSamePoint) {
    points.pop_back();
  }
  return points;
}

bool Finite(Vec3 v) { return std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z); }

// Knot spacing of the centripetal parameterisation: the square root of the chord length.
float KnotStep(Vec3 a, Vec3 b) { return std::max(std::sqrt(glm::distance(a, b)), 1e-4f); }

}  // namespace

std::optional<SplineCurve::Problem> SplineCurve::Check(const std::vector<Vec3>& input,
                                                        bool closed) {
  const std::vector<Vec3> points = WithoutClosingRepeat(input, closed);
  if (points.size() < 2) {
    return Problem{-1, "a path needs at least two points, got " + std::to_string(points.size())};
  }
  if (closed && points.size() < 3) {
    // Two points closed would be a line run out and back, turning about on the spot at both ends.
    return Problem{-1, "a closed path needs at least three points, got " + std::to_string(points.size())};
  }
  if (points.size() > kMostPoints) {
    return Problem{-1, "a path may have at most " + std::to_string(kMostPoints) + " points, got " +
                           std::to_string(points.size())};
  }
  for (std::size_t i = 0; i < points.size(); ++i) {
    if (!Finite(points[i])) return Problem{static_cast<int>(i), "a coordinate is not a finite number"};
    const Vec3 p = glm::abs(points[i]);
    if (std::max({p.x, p.y, p.z}) > kMostCoordinate) {
      return Problem{static_cast<int>(i), "a coordinate is beyond the limit of ±" +
                                              std::to_string(static_cast<int>(kMostCoordinate))};
    }
    if (i > 0 && glm::distance(points[i], points[i - 1]) < kSamePoint) {
      return Problem{static_cast<int>(i), "repeats the point before it"};
    }
  }
  return std::nullopt;
}

SplineCurve::SplineCurve(std::vector<Vec3> points, bool closed)
    : points_(WithoutClosingRepeat(std::move(points), closed)), closed_(closed) {
  if (auto problem = Check(points_, closed_)) {
    const std::string where =
        problem->index < 0 ? std::string() : "point " + std::to_string(problem->index) + ": ";
    throw std::invalid_argument(where + problem->message);
  }
  BuildSegments();
  BuildTable();
}

void SplineCurve::BuildSegments() {
  const int n = static_cast<int>(points_.size());
  const int count = closed_ ? n : n - 1;
  // The neighbour of an end point of an open curve mirrors the point on its other side, so the
  // curve leaves the first point heading for the second and arrives at the last from the one
  // before it.
  auto at = [&](int i) -> Vec3 {
    if (closed_) return points_[static_cast<std::size_t>(((i % n) + n) % n)];
    if (i < 0) return 2.0f * points_[0] - points_[1];
    if (i >= n) return 2.0f * points_[n - 1] - points_[n - 2];
    return points_[static_cast<std::size_t>(i)];
  };
  segments_.reserve(static_cast<std::size_t>(count));
  for (int i = 0; i < count; ++i) {
    const Vec3 p0 = at(i - 1), p1 = at(i), p2 = at(i + 1), p3 = at(i + 2);
    const float d01 = KnotStep(p0, p1), d12 = KnotStep(p1, p2), d23 = KnotStep(p2, p3);
    // Tangents of the non-uniform Catmull-Rom segment, scaled to the unit parameter interval,
    // turn it into a cubic Hermite segment from p1 to p2.
    const Vec3 m1 = d12 * ((p1 - p0) / d01 - (p2 - p0) / (d01 + d12) + (p2 - p1) / d12);
    const Vec3 m2 = d12 * ((p2 - p1) / d12 - (p3 - p1) / (d12 + d23) + (p3 - p2) / d23);
    segments_.push_back({2.0f * p1 - 2.0f * p2 + m1 + m2, -3.0f * p1 + 3.0f * p2 - 2.0f * m1 - m2,
                         m1, p1});
  }
}

void SplineCurve::BuildTable() {
  double polygon = 0.0;  // the curve passes through every point, so it is at least this long
  for (std::size_t i = 0; i + 1 < points_.size(); ++i) polygon += glm::distance(points_[i], points_[i + 1]);
  if (closed_) polygon += glm::distance(points_.back(), points_.front());
  const double evenSpeedTolerance = kEvenSpeed * polygon;

  double s = 0.0;
  table_.clear();
  table_.push_back({0.0f, 0.0f});
  for (std::size_t seg = 0; seg < segments_.size(); ++seg) {
    const Cubic& c = segments_[seg];
    const DVec3 a(c.a), b(c.b), cc(c.c), d(c.d);
    auto eval = [&](double u) { return ((a * u + b) * u + cc) * u + d; };
    auto emit = [&](double u, double chord) {
      s += chord;
      table_.push_back({static_cast<float>(s), static_cast<float>(static_cast<double>(seg) + u)});
    };
    // Depth-first refinement, left to right, so the entries come out in order.
    auto refine = [&](auto& self, double u0, double u1, DVec3 p0, DVec3 p1, int depth) -> void {
      const double um = 0.5 * (u0 + u1);
      const DVec3 pm = eval(um);
      const double whole = glm::distance(p0, p1);
      const double left = glm::distance(p0, pm), right = glm::distance(pm, p1);
      const bool straight = left + right - whole <= kChordExcess * (left + right);
      const bool even = std::abs(left - right) <= 2.0 * evenSpeedTolerance;
      if (depth >= kMaxDepth || (straight && even)) {
        const double correction = 1.0 + (left + right - whole) / (3.0 * (left + right) + 1e-300);
        emit(um, left * correction);
        emit(u1, right * correction);
        return;
      }
      self(self, u0, um, p0, pm, depth + 1);
      self(self, um, u1, pm, p1, depth + 1);
    };
    DVec3 prev = eval(0.0);
    for (int k = 0; k < kInitialPieces; ++k) {
      const double u0 = static_cast<double>(k) / kInitialPieces;
      const double u1 = static_cast<double>(k + 1) / kInitialPieces;
      const DVec3 next = eval(u1);
      refine(refine, u0, u1, prev, next, 0);
      prev = next;
    }
  }
  length_ = static_cast<float>(s);
}

const SplineCurve::Cubic& SplineCurve::SegmentOf(float t, float& u) const {
  const int last = static_cast<int>(segments_.size()) - 1;
  const int i = std::clamp(static_cast<int>(std::floor(t)), 0, last);
  u = std::clamp(t - static_cast<float>(i), 0.0f, 1.0f);
  return segments_[static_cast<std::size_t>(i)];
}

Vec3 SplineCurve::Evaluate(float t) const {
  if (segments_.empty()) return points_.empty() ? Vec3(0.0f) : points_.front();
  float u;
  const Cubic& c = SegmentOf(t, u);
  return ((c.a * u + c.b) * u + c.c) * u + c.d;
}

Vec3 SplineCurve::Derivative(float t) const {
  if (segments_.empty()) return math::kForward;
  float u;
  const Cubic& c = SegmentOf(t, u);
  return (3.0f * c.a * u + 2.0f * c.b) * u + c.c;
}

float SplineCurve::ParameterAt(float distance) const {
  if (!std::isfinite(distance)) distance = 0.0f;
  float d = std::fmod(distance, length_);
  if (d < 0.0f) d += length_;
  if (d >= length_) d = 0.0f;  // a tiny negative remainder rounds up to the length itself
  const auto it = std::upper_bound(table_.begin(), table_.end(), d,
                                   [](float value, const Entry& e) { return value < e.s; });
  if (it == table_.end()) return table_.back().t;
  const Entry& hi = *it;
  const Entry& lo = *(it - 1);  // table_[0].s is 0 <= d, so `it` is never the first entry
  const float span = hi.s - lo.s;
  const float f = span > 0.0f ? (d - lo.s) / span : 0.0f;
  return lo.t + f * (hi.t - lo.t);
}

SplineCurve::Sample SplineCurve::SampleAt(float distance) const {
  if (segments_.empty()) return {};
  const float t = length_ > 0.0f ? ParameterAt(distance) : 0.0f;
  Sample out;
  out.point = Evaluate(t);
  const Vec3 dir = Derivative(t);
  const float len = glm::length(dir);
  out.tangent = len > 1e-12f ? dir / len : math::kForward;
  return out;
}

Vec3 SplineCurve::PointAt(float distance) const {
  if (segments_.empty()) return Vec3(0.0f);
  return Evaluate(length_ > 0.0f ? ParameterAt(distance) : 0.0f);
}

Vec3 SplineCurve::TangentAt(float distance) const { return SampleAt(distance).tangent; }

}  // namespace df
