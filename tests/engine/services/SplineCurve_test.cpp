// The curve through a path's points: arc length by distance, the wrap rule, the shape rules.
#include <gtest/gtest.h>

#include <cmath>
#include <ostream>
#include <random>
#include <string>
#include <vector>

#include "engine/services/SplineCurve.h"

namespace df {
namespace {

// The curve walked in small parameter steps: a polyline whose length and points at given
// distances stand for the exact ones. (Much smaller steps would not help: the float rounding of
// each sample then lengthens the polyline more than the steps' chords shorten it.)
class DensePolyline {
 public:
  // The curve's parameter grows by one per segment, so with 2000 steps sample 4000 is t = 2, the
  // point where the third segment starts.
  explicit DensePolyline(const SplineCurve& curve, int stepsPerSegment = 2000) {
    const int steps = curve.segmentCount() * stepsPerSegment;
    // Summed in double, because thousands of tiny steps added in float would lose digits the
    // comparison needs.
    double s = 0.0;
    glm::dvec3 prev(curve.Evaluate(0.0f));
    points_.push_back(prev);
    // The two lists run in parallel: lengths_[i] is the distance walked to points_[i], starting at
    // 0 and never falling, which the binary search in PointAt relies on.
    lengths_.push_back(0.0);
    for (int i = 1; i <= steps; ++i) {
      const double t = static_cast<double>(i) / stepsPerSegment;
      const glm::dvec3 p(curve.Evaluate(static_cast<float>(t)));
      s += glm::distance(prev, p);
      points_.push_back(p);
      lengths_.push_back(s);
      prev = p;
    }
  }
  [[nodiscard]] double length() const { return lengths_.back(); }
  // Clamps to the ends instead of wrapping as the curve does, so callers must stay below the full
  // length when they compare the two.
  [[nodiscard]] Vec3 PointAt(double s) const {
    const auto it = std::lower_bound(lengths_.begin(), lengths_.end(), s);
    if (it == lengths_.begin()) return Vec3(points_.front());
    if (it == lengths_.end()) return Vec3(points_.back());
    const std::size_t i = static_cast<std::size_t>(it - lengths_.begin());
    // lower_bound gives the first length not below s, so the one before it is smaller and the
    // divisor is above zero. With lengths 0, 2, 5 and s = 3, i is 2 and f is 1/3.
    const double f = (s - lengths_[i - 1]) / (lengths_[i] - lengths_[i - 1]);
    return Vec3(glm::mix(points_[i - 1], points_[i], f));
  }

 private:
  std::vector<glm::dvec3> points_;
  std::vector<double> lengths_;
};

struct Shape {
  std::string name;
  std::vector<Vec3> points;
  bool closed = false;
};
// GoogleTest finds this function by the argument's type and prints the shape's name in place of
// its raw bytes.
void PrintTo(const Shape& shape, std::ostream* os) { *os << shape.name; }

// The fixed seed makes the walk repeatable. The heading adds up from turn to turn, so the path
// winds rather than jitters about one direction.
std::vector<Vec3> RandomWalk(int count, unsigned seed) {
  std::mt19937 rng(seed);
  // A step is at least 0.5, so no point repeats the one before it, which the curve would refuse.
  std::uniform_real_distribution<float> turn(-1.2f, 1.2f), step(0.5f, 12.0f), climb(-1.0f, 1.0f);
  std::vector<Vec3> points{{0, 0, 0}};
  float heading = 0.0f;
  for (int i = 1; i < count; ++i) {
    heading += turn(rng);
    const float len = step(rng);
    points.push_back(points.back() + Vec3(std::sin(heading) * len, climb(rng), std::cos(heading) * len));
  }
  return points;
}

std::vector<Shape> Shapes() {
  std::vector<Shape> shapes = {
      {"TwoPoints", {{0, 0, 0}, {3, 1, 20}}},
      // Spacing that changes a hundredfold from one leg to the next.
      {"UnevenZigzag", {{0, 0, 0}, {0.1f, 0, 0.1f}, {10, 0, 10}, {10.1f, 0, 10}, {0, 0, 20}, {0, 0, 20.2f}}},
      {"Hairpin", {{0, 0, 0}, {0, 0, 10}, {1, 0, 10}, {1, 0, 0}}},
      {"ClosedSquare", {{0, 0, 0}, {0, 0, 10}, {10, 0, 10}, {10, 0, 0}}, true},
      {"Helix", {}},
      {"Level50", RandomWalk(50, 7)},
  };
  // Fills the empty Helix entry, found by its position, so shapes placed before it would shift the
  // index. Twelve points of 0.9 radian make 9.9 radians, a little over one and a half turns,
  // rising to 8.8.
  for (int i = 0; i < 12; ++i) {
    const float a = 0.9f * static_cast<float>(i);
    shapes[4].points.emplace_back(5.0f * std::cos(a), 0.8f * static_cast<float>(i), 5.0f * std::sin(a));
  }
  return shapes;
}

class SplineCurveShapes : public ::testing::TestWithParam<Shape> {};

// The table's promise: by distance, a point within 0.01 % of the length of the true one.
TEST_P(SplineCurveShapes, PointByDistanceMatchesDenseReference) {
  const Shape& shape = GetParam();
  const SplineCurve curve(shape.points, shape.closed);
  const DensePolyline reference(curve);
  const double length = reference.length();
  // For a path 20 long this allows 0.002.
  const double tolerance = 1e-4 * length;

  EXPECT_NEAR(curve.length(), length, tolerance);
  // The fractions stop short of 1, because at the full length the curve is back at its start while
  // the reference stays at its end.
  for (const double f : {0.0, 0.13, 0.5, 0.77, 0.999}) {
    const Vec3 got = curve.PointAt(static_cast<float>(f * length));
    const Vec3 want = reference.PointAt(f * length);
    EXPECT_LE(glm::distance(got, want), tolerance) << "at " << f << " of the length";
  }
}

TEST_P(SplineCurveShapes, PassesThroughEveryPointWithoutAKink) {
  const Shape& shape = GetParam();
  const SplineCurve curve(shape.points, shape.closed);
  const int n = static_cast<int>(shape.points.size());
  // Whole parameter values fall on the given points, whatever their spacing.
  for (int i = 0; i < n; ++i) {
    EXPECT_LE(glm::distance(curve.Evaluate(static_cast<float>(i)), shape.points[i]), 1e-4f) << "point " << i;
  }
  if (shape.closed) {
    EXPECT_LE(glm::distance(curve.Evaluate(static_cast<float>(n)), shape.points[0]), 1e-4f);
  }
  // Where two segments meet, both leave in the same direction (a closed curve's join too).
  const int joins = shape.closed ? n : n - 1;
  for (int i = 1; i <= joins; ++i) {
    // Normalised because only the direction has to agree at a join; the speed may differ from one
    // segment to the next.
    const Vec3 before = glm::normalize(curve.Derivative(static_cast<float>(i) - 1e-4f));
    // Only a closed curve reaches i == n, the join back at point 0, so the leaving side is read
    // from the start of the first segment.
    const Vec3 after = glm::normalize(curve.Derivative(i == n ? 1e-4f : static_cast<float>(i) + 1e-4f));
    // A dot product of 0.9999 allows a turn of about 0.8 degrees.
    EXPECT_GT(glm::dot(before, after), 0.9999f) << "join at point " << i;
  }
}

TEST_P(SplineCurveShapes, DistancesWrapAroundTheLength) {
  const Shape& shape = GetParam();
  const SplineCurve curve(shape.points, shape.closed);
  const float length = curve.length();
  const float tolerance = 1e-4f * length;
  struct Case {
    float distance, same;
  };
  // Going over the end, going below zero and passing several lengths all fold back: 3.2 lengths is
  // the same place as 0.2, and -0.25 the same as 0.75.
  for (const Case c : {Case{1.5f * length, 0.5f * length}, Case{-0.25f * length, 0.75f * length},
                       Case{length, 0.0f}, Case{-length, 0.0f}, Case{3.2f * length, 0.2f * length}}) {
    EXPECT_LE(glm::distance(curve.PointAt(c.distance), curve.PointAt(c.same)), tolerance)
        << c.distance << " vs " << c.same;
  }
  // This holds for open paths too, so distances cover zero up to, but not including, the length,
  // and the last point is only approached.
  EXPECT_LE(glm::distance(curve.PointAt(length), shape.points.front()), tolerance)
      << "the end of the length is the start again";
}

INSTANTIATE_TEST_SUITE_P(Shapes, SplineCurveShapes, ::testing::ValuesIn(Shapes()),
                         [](const auto& info) { return info.param.name; });

// With points along a line spaced very unevenly, a uniformly parameterised spline overshoots
// and runs backwards; this one keeps moving forward.
TEST(SplineCurve, UnevenlySpacedPointsOnALineNeverRunBackwards) {
  // The gaps are 1, 0.05, 8.95, 0.2 and 19.8, so short legs sit between long ones.
  const SplineCurve curve({{0, 0, 0}, {0, 0, 1}, {0, 0, 1.05f}, {0, 0, 10}, {0, 0, 10.2f}, {0, 0, 30}}, false);
  float lastZ = -1.0f;
  for (int i = 0; i <= 5000; ++i) {
    // The factor 0.9999 keeps the last sample below the full length, where it would wrap to z = 0
    // and look like a step backwards.
    const Vec3 p = curve.PointAt(curve.length() * static_cast<float>(i) / 5000.0f * 0.9999f);
    EXPECT_GE(p.z, lastZ - 1e-4f) << "sample " << i;
    EXPECT_NEAR(p.x, 0.0f, 1e-4f);
    lastZ = p.z;
  }
  // Any stretch run backwards would be counted twice and push the length above 30.
  EXPECT_NEAR(curve.length(), 30.0f, 1e-3f);
}

TEST(SplineCurve, TangentIsTheUnitDirectionOfTravel) {
  const SplineCurve curve({{0, 0, 0}, {0, 0, 10}, {10, 0, 20}, {20, 0, 20}}, false);
  for (const float d : {0.0f, 4.0f, 12.5f, 20.0f}) {
    const Vec3 tangent = curve.TangentAt(d);
    // The direction is measured from two nearby points, independently of the curve's own tangent.
    const Vec3 step = curve.PointAt(d + 0.01f) - curve.PointAt(d);
    EXPECT_NEAR(glm::length(tangent), 1.0f, 1e-5f);
    EXPECT_GT(glm::dot(tangent, glm::normalize(step)), 0.9999f) << "at " << d;
  }
  EXPECT_GT(glm::dot(curve.TangentAt(0.0f), math::kForward), 0.999f) << "leaves along the first leg";
}

TEST(SplineCurve, RejectsPointsThatCannotMakeAPath) {
  const float nan = std::nanf("");
  struct Case {
    std::string name;
    std::vector<Vec3> points;
    bool closed;
    int index;  // -1: the whole list
  };
  // For a repeat the index is that of the second point of the pair. The closed list of three ends
  // on its first point, which does not count, so two remain and the whole list is refused.
  const std::vector<Case> cases = {
      {"none", {}, false, -1},
      {"one", {{1, 2, 3}}, false, -1},
      {"closed with two", {{0, 0, 0}, {0, 0, 8}}, true, -1},
      {"closed with two after its repeat", {{0, 0, 0}, {0, 0, 8}, {0, 0, 0}}, true, -1},
      {"repeat", {{0, 0, 0}, {0, 0, 5}, {0, 0, 5}}, false, 2},
      {"not a number", {{0, 0, 0}, {0, nan, 5}}, false, 1},
  };
  for (const Case& c : cases) {
    // Check and the constructor must agree: what the one reports the other throws on, so callers
    // can test a list first without an exception.
    const auto problem = SplineCurve::Check(c.points, c.closed);
    ASSERT_TRUE(problem) << c.name;
    EXPECT_EQ(problem->index, c.index) << c.name;
    EXPECT_THROW(SplineCurve(c.points, c.closed), std::invalid_argument) << c.name;
  }
}

TEST(SplineCurve, ClosedPathMayRepeatItsFirstPointAtTheEnd) {
  const std::vector<Vec3> square = {{0, 0, 0}, {0, 0, 10}, {10, 0, 10}, {10, 0, 0}};
  std::vector<Vec3> repeated = square;
  repeated.push_back(square.front());
  EXPECT_FALSE(SplineCurve::Check(repeated, true));
  const SplineCurve a(square, true), b(repeated, true);
  // The repeated point is dropped; kept, it would add a closing segment of no length.
  EXPECT_EQ(b.points().size(), 4u);
  EXPECT_FLOAT_EQ(a.length(), b.length());
}

// A curve without points has no length to wrap 12 or -3 around, so it gives fixed answers: the
// origin and the forward direction.
TEST(SplineCurve, EmptyCurveAnswersWithoutFailing) {
  const SplineCurve curve;
  EXPECT_TRUE(curve.empty());
  EXPECT_EQ(curve.length(), 0.0f);
  EXPECT_EQ(curve.PointAt(12.0f), Vec3(0.0f));
  EXPECT_EQ(curve.TangentAt(-3.0f), math::kForward);
}

}  // namespace
}  // namespace df
