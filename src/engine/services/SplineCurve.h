#pragma once
// A smooth curve through a list of control points, evaluated by travelled distance.
//
// The curve is a centripetal Catmull-Rom spline: it passes through every point, in order, and
// never forms a cusp or a loop inside a segment however unevenly the points are spaced. An open
// curve runs from the first point to the last (the end tangents continue the first and last
// legs); a closed one also joins the last point back to the first, smoothly.
//
// Distances are in the units of the points and are measured along the curve. A table of
// cumulative arc length is built once, adaptively, so that a point looked up by distance lies
// within 0.01 % of the length of where it should be (the curve is exact to float precision; the
// table is what approximates). Any distance is valid: it is taken modulo the length, negative
// ones too, so d + length, d − length and d give the same point (the end of an open curve is
// therefore its start).
//
// A curve is an immutable value, cheap to copy by moving and safe to read from any thread.

#include <cstddef>
#include <optional>
#include <string>
#include <vector>

#include "engine/core/Math.h"

namespace df {

class SplineCurve {
 public:
  // What is wrong with a list of control points. `index` is the offending point, or -1 when the
  // list as a whole is at fault.
  struct Problem {
    int index = -1;
    std::string message;
  };

  // Limits on what a data file may give: building the table costs time and memory that grow
  // with the number of points and with how unevenly they are spaced, and a level spans a few
  // hundred units.
  static constexpr std::size_t kMostPoints = 1000;
  static constexpr float kMostCoordinate = 10000.0f;  // largest |x|, |y| or |z|

  // Why `points` cannot make a curve, or nothing when they can: fewer than two points (three
  // when closed), more than kMostPoints, a coordinate that is not finite or is beyond
  // ±kMostCoordinate, or a point equal to the one before it (no direction there). A closed
  // curve may repeat its first point at the end; the repeat is dropped.
  [[nodiscard]] static std::optional<Problem> Check(const std::vector<Vec3>& points, bool closed);

  // An empty curve: length 0, every point at the origin, tangent +Z.
  SplineCurve() = default;
  // Throws std::invalid_argument (with Check's message) when the points cannot make a curve.
  SplineCurve(std::vector<Vec3> points, bool closed);

  [[nodiscard]] bool empty() const noexcept { return segments_.empty(); }
  [[nodiscard]] float length() const noexcept { return length_; }
  [[nodiscard]] bool closed() const noexcept { return closed_; }
  // The control points as used (a closed curve's repeated end point removed).
  [[nodiscard]] const std::vector<Vec3>& points() const noexcept { return points_; }

  // The point at `distance` along the curve, with the wrap rule above.
  [[nodiscard]] Vec3 PointAt(float distance) const;
  // The unit direction of travel at `distance`.
  [[nodiscard]] Vec3 TangentAt(float distance) const;
  // Both at once, for one table lookup.
  struct Sample {
    Vec3 point{0, 0, 0};
    Vec3 tangent{0, 0, 1};
  };
  [[nodiscard]] Sample SampleAt(float distance) const;

  // The curve by its own parameter: t in [0, segmentCount()], segment i spanning [i, i + 1]
  // from point i to point i + 1. Values outside are clamped. For tests and tools.
  [[nodiscard]] int segmentCount() const noexcept { return static_cast<int>(segments_.size()); }
  [[nodiscard]] Vec3 Evaluate(float t) const;
  [[nodiscard]] Vec3 Derivative(float t) const;  // d point / d t, not normalised
  // Entries in the arc-length table (memory and lookup cost grow with it).
  [[nodiscard]] std::size_t tableSize() const noexcept { return table_.size(); }

 private:
  // One segment as a cubic a·u³ + b·u² + c·u + d over u in [0, 1].
  struct Cubic {
    Vec3 a, b, c, d;
  };
  // Arc length `s` reached at parameter `t`.
  struct Entry {
    float s;
    float t;
  };

  void BuildSegments();
  void BuildTable();
  [[nodiscard]] float ParameterAt(float distance) const;
  [[nodiscard]] const Cubic& SegmentOf(float t, float& u) const;

  std::vector<Vec3> points_;
  bool closed_ = false;
  std::vector<Cubic> segments_;
  std::vector<Entry> table_;
  float length_ = 0.0f;
};

}  // namespace df
