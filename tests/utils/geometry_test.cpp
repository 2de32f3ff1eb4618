/*
 * Checks the geometry helpers against results worked out by hand, mostly as tables of cases run
 * through one loop. Computed floats are compared within a tolerance, because sines, roots and
 * divisions round; exact comparison is kept for values that a float holds exactly. The
 * expectations also fix conventions that callers depend on: angles in degrees, the turning sense
 * of each axis, halves rounded to even, and output points set to zero when there is no
 * intersection. Only the parsing test watches the engine log, and it empties the capture before
 * each case.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>
#include <vector>

#include "engine/base/math/ray.h"
#include "engine/testing/support/log_capture.h"
#include "utils/matrix_helper.h"
#include "utils/rotation_color_helpers.h"
#include "utils/vector2_helper.h"
#include "utils/vector3_helper.h"

namespace {
using namespace Vt::Essentials::Math;
using engine::Vec2;
using engine::Vec3;
using engine::Vec4;

// The label goes into both messages, since a failure inside a loop would otherwise not tell which
// case it came from.
void expectVec(Vec2 actual, Vec2 expected, const std::string& what) {
  EXPECT_NEAR(actual.x, expected.x, 1e-5f) << what;
  EXPECT_NEAR(actual.y, expected.y, 1e-5f) << what;
}

TEST(Vector2HelperTest, SegmentIntersections) {
  // The two answers have separate columns because they come from different functions, though they
  // agree in each row. The point is (0, 0) wherever the segments don't meet.
  struct Case {
    Vec2 a1, a2, b1, b2;
    bool faster;
    bool exact;
    Vec2 point;
  };
  const Case cases[] = {
      {{0, 0}, {2, 2}, {0, 2}, {2, 0}, true, true, {1, 1}},
      {{0, 0}, {1, 0}, {0, 1}, {1, 1}, false, false, {0, 0}},   // parallel
      {{0, 0}, {2, 0}, {2, 0}, {2, 2}, true, true, {2, 0}},     // touching at an end point
      {{0, 0}, {2, 0}, {1, 0}, {3, 0}, false, false, {0, 0}},   // overlapping collinear
      {{0, 0}, {1, 1}, {2, 0}, {0, 2}, true, true, {1, 1}},     // meeting at the end of the first
      {{0, 0}, {1, 0}, {2, -1}, {2, 1}, false, false, {0, 0}},  // the lines cross beyond the first
      {{0, 0}, {4, 0}, {1, 1}, {1, 3}, false, false, {0, 0}},   // the lines cross beyond the second
  };
  for (size_t i = 0; i < std::size(cases); ++i) {
    const auto& c = cases[i];
    EXPECT_EQ(Vector2Helper::fasterLineSegmentIntersection(c.a1, c.a2, c.b1, c.b2), c.faster) << "case " << i;
    // (9, 9) is none of the expected points, so the check below proves that the call writes the
    // output even when it returns false.
    Vec2 point{9, 9};
    EXPECT_EQ(Vector2Helper::lineSegmentsIntersection(c.a1, c.a2, c.b1, c.b2, point), c.exact) << "case " << i;
    expectVec(point, c.point, "case " + std::to_string(i));
    // The faster test does not depend on the direction of either segment.
    EXPECT_EQ(Vector2Helper::fasterLineSegmentIntersection(c.a2, c.a1, c.b2, c.b1), c.faster) << "case " << i;
  }
}

TEST(Vector2HelperTest, RaysIntersectOnTheirCarryingLines) {
  Vec2 p;
  // Pointing away from each other, the lines still cross at (1, 1).
  EXPECT_TRUE(Vector2Helper::intersectRays(Vec2{0, 0}, Vec2{-1, -1}, Vec2{0, 2}, Vec2{-1, 1}, p));
  // Both lines reach the point with the factor -1: (0, 0) - (-1, -1) and (0, 2) - (-1, 1) are both
  // (1, 1).
  expectVec(p, {1, 1}, "away");
  // The directions differ in length but are parallel, and the output goes from (1, 1) back to (0,
  // 0).
  EXPECT_FALSE(Vector2Helper::intersectRays(Vec2{0, 0}, Vec2{1, 0}, Vec2{0, 1}, Vec2{2, 0}, p));
  expectVec(p, {0, 0}, "parallel");
  // A type declared here is accepted through its origin and direction members. The lines y = 0 and
  // x = 3 meet at (3, 0).
  struct Ray {
    Vec2 origin, direction;
  };
  EXPECT_TRUE(Vector2Helper::intersectRays(Ray{{0, 0}, {1, 0}}, Ray{{3, -1}, {0, 1}}, p));
  expectVec(p, {3, 0}, "struct form");
}

TEST(Vector2HelperTest, PointInPolygon) {
  const std::vector<Vec2> square{{0, 0}, {1, 0}, {1, 1}, {0, 1}};
  // The same corners in the opposite order, so the winding must not change the answer.
  const std::vector<Vec2> clockwise{{0, 0}, {0, 1}, {1, 1}, {1, 0}};
  // The notch has its tip at (2, 1). On the line x = 2 the shape spans only y from 0 to 1, so (2,
  // 0.5) is inside and (2, 3) is outside, though it lies within the bounding box.
  const std::vector<Vec2> concave{{0, 0}, {4, 0}, {4, 4}, {2, 1}, {0, 4}};
  // The polygon is held by pointer to avoid copies, so the vectors must outlive the table.
  struct Case {
    const std::vector<Vec2>* polygon;
    Vec2 point;
    bool inside;
  };
  const std::vector<Vec2> none;
  const Case cases[] = {
      {&square, {0.5f, 0.5f}, true},   {&square, {0.5f, -0.01f}, false}, {&square, {3, 3}, false},
      {&clockwise, {0.5f, 0.5f}, true}, {&concave, {2, 0.5f}, true},     {&concave, {2, 3}, false},
      {&none, {0, 0}, false},
  };
  for (const auto& c : cases)
    EXPECT_EQ(Vector2Helper::isPointInPolygon(*c.polygon, c.point), c.inside) << c.point.x << "," << c.point.y;
}

TEST(Vector2HelperTest, ClosestPointsAndDistances) {
  // All rows use the segment from (0, 0) to (2, 0). A position past an end is measured to that
  // end: (5, 1) is 3 across and 1 up from (2, 0), which gives the root of 10.
  struct Case {
    Vec2 position;
    Vec2 closest;
    float distance;
  };
  const Case cases[] = {
      {{5, 1}, {2, 0}, std::sqrt(10.0f)},  // beyond the end point
      {{-3, 4}, {0, 0}, 5.0f},             // before the start point
      {{1, 2}, {1, 0}, 2.0f},              // beside the segment
  };
  for (const auto& c : cases) {
    expectVec(Vector2Helper::closestPointOnLineSegment({0, 0}, {2, 0}, c.position), c.closest, "closest");
    EXPECT_NEAR(Vector2Helper::distanceFromLineSegment({0, 0}, {2, 0}, c.position), c.distance, 1e-5f);
    // The combined call must agree with the two separate ones.
    const auto [p, d] = Vector2Helper::closestPointOnAndDistanceToLineSegment({0, 0}, {2, 0}, c.position);
    expectVec(p, c.closest, "pair");
    EXPECT_NEAR(d, c.distance, 1e-5f);
  }
}

TEST(Vector2HelperTest, AnglesRotationsAndRectangles) {
  // Angles are in degrees from the positive x axis, counterclockwise. Downward is -90 and not 270,
  // while the negative x axis gives +180.
  EXPECT_FLOAT_EQ(Vector2Helper::angle({-1, 0}), 180.0f);
  EXPECT_FLOAT_EQ(Vector2Helper::angle({0, -1}), -90.0f);
  EXPECT_FLOAT_EQ(Vector2Helper::angle({1, 1}), 45.0f);
  expectVec(Vector2Helper::rotate({1, 0}, 90), {0, 1}, "rotate");
  // Relative to the pivot the point is (1, 0); half a turn makes it (-1, 0), and adding the pivot
  // gives (0, 1).
  expectVec(Vector2Helper::rotateAroundPivot({2, 1}, {1, 1}, 180), {0, 1}, "pivot");
  expectVec(Vector2Helper::fromAngle(-90), {0, -1}, "fromAngle");
  // The factor is the dot product 4 over the squared length 4, so 1 times (2, 0). Without that
  // division the result would grow with the length of the second vector.
  expectVec(Vector2Helper::project({2, 3}, {2, 0}), {2, 0}, "project");
  // The border belongs to the rectangle: this point is a corner and the next one lies on the left
  // edge.
  EXPECT_TRUE(Vector2Helper::isInsideAxisAlignedRectangle({1, 1}, {0, 0}, {1, 1}));
  EXPECT_TRUE(Vector2Helper::isInsideAxisAlignedRectangle({0, 0.5f}, {0, 0}, {1, 1}));
  EXPECT_FALSE(Vector2Helper::isInsideAxisAlignedRectangle({1.01f, 1}, {0, 0}, {1, 1}));
  EXPECT_TRUE(Vector2Helper::approximates({1.0f, 2.0f}, {1.0000001f, 2.0f}));
  EXPECT_FALSE(Vector2Helper::approximates({1.0f, 2.0f}, {1.001f, 2.0f}));
  expectVec(Vector2Helper::clamp({-5, 5}, {0, 0}, {1, 1}), {0, 1}, "clamp");
  expectVec(Vector2Helper::round({2.5f, 3.5f}, 1), {2, 4}, "round halves to even");
  // Rounds towards minus infinity, not towards zero: -0.5 becomes -1.
  expectVec(Vector2Helper::floor({2.5f, -0.5f}, 1), {2, -1}, "floor");
  // The second argument is the step: with 5, 2.1 goes up to 5 and 7 to 10.
  expectVec(Vector2Helper::ceil({2.1f, 7}, 5), {5, 10}, "ceil");
  expectVec(Vector2Helper::apply({1, 4}, [](float v) { return std::sqrt(v); }), {1, 2}, "apply");
  EXPECT_EQ(Vector2Helper::toStringG17({0.5f, -1}), "(0.5, -1)");
}

TEST(Vector3HelperTest, RotationsSwizzlesAndText) {
  auto near = [](Vec3 a, Vec3 b) { return std::fabs(a.x - b.x) < 1e-5f && std::fabs(a.y - b.y) < 1e-5f && std::fabs(a.z - b.z) < 1e-5f; };
  // The signs fix the turning sense: a quarter turn takes y to z about X, x to -z about Y, and x
  // to y about Z.
  EXPECT_TRUE(near(Vector3Helper::rotateAroundX({0, 1, 0}, 90), {0, 0, 1}));
  EXPECT_TRUE(near(Vector3Helper::rotateAroundY({1, 0, 0}, 90), {0, 0, -1}));
  EXPECT_TRUE(near(Vector3Helper::rotateAroundZ({1, 0, 0}, 90), {0, 1, 0}));
  EXPECT_FLOAT_EQ(Vector3Helper::getMaximumAbsoluteComponent({1, -7, 3}), 7.0f);
  const Vec3 v{1, 2, 3};
  // The picked components move up: z lands in y here, and y lands in x below.
  EXPECT_EQ(Vector3Helper::XZ(v).y, 3.0f);
  EXPECT_EQ(Vector3Helper::YZ(v).x, 2.0f);
  EXPECT_EQ(Vector3Helper::toVector4(v).w, 0.0f);
  EXPECT_TRUE(near(Vector3Helper::round({0.5f, 1.5f, -2.5f}, 1), {0, 2, -2}));
  EXPECT_TRUE(near(Vector3Helper::clamp({5, -5, 0.5f}, {0, 0, 0}, {1, 1, 1}), {1, 0, 0.5f}));
  // Seventeen digits show the stored float, which is slightly above 0.1.
  EXPECT_EQ(Vector3Helper::toStringG17({0.1f, 2, -3}), "(0.10000000149011612, 2, -3)");
  EXPECT_EQ(Vector4Helper::toStringG17({1, 2, 3, 4}), "(1, 2, 3, 4)");
  EXPECT_TRUE(Vector4Helper::approximates({1, 2, 3, 4}, {1, 2, 3, 4.0000001f}));
  EXPECT_EQ(Vector4Helper::ZW({1, 2, 3, 4}).x, 3.0f);
}

TEST(Vector3HelperTest, ParsesTheVectorText) {
  engine::testing::LogCapture log({.quiet = true});
  struct Case {
    const char* text;
    Vec3 value;
    bool error;
  };
  // Spaces after a comma and exponents are accepted. One bad piece discards the whole text: "(1,
  // x, 3)" gives (0, 0, 0), not (1, 0, 3).
  const Case cases[] = {
      {"(1, 2, 3)", {1, 2, 3}, false},
      {"(1.5,-2.25,  3e1)", {1.5f, -2.25f, 30}, false},
      {"(1, 2, 3, 4)", {1, 2, 3}, false},  // further pieces are ignored
      {"(1, 2)", {0, 0, 0}, true},
      {"(1, x, 3)", {0, 0, 0}, true},
      {"(", {0, 0, 0}, true},
      {"", {0, 0, 0}, true},
  };
  for (const auto& c : cases) {
    // The capture outlives the loop, so without this the count of one line would include earlier
    // errors.
    log.clear();
    const Vec3 v = Vector3Helper::toVector3(c.text);
    EXPECT_TRUE(v.exactlyEquals(c.value)) << c.text;
    if (c.error) {
      // Asserted, because the next checks index the first line.
      ASSERT_EQ(log.lines().size(), 1u) << c.text;
      EXPECT_EQ(log.lines()[0].text, "[Vector3Helper:ToVector3]: Input string was in the wrong format!");
      EXPECT_EQ(log.lines()[0].type, engine::LogType::Error);
    } else {
      EXPECT_TRUE(log.lines().empty()) << c.text;
    }
  }
}

TEST(DefaultComparerTest, TotalOrder) {
  // Plain comparison with NaN is false both ways, which would break sorting. Here NaN ranks below
  // even -1e30 and equals itself.
  const float nan = std::numeric_limits<float>::quiet_NaN();
  EXPECT_LT(DefaultComparer::compareVector2({1, 2}, {1, 3}), 0);
  // The first differing component decides: 2 against 1 settles it, whatever follows.
  EXPECT_GT(DefaultComparer::compareVector3({2, 0, 0}, {1, 9, 9}), 0);
  EXPECT_EQ(DefaultComparer::compareVector3({1, 2, 3}, {1, 2, 3}), 0);
  EXPECT_LT(DefaultComparer::compareVector3({nan, 0, 0}, {-1e30f, 0, 0}), 0);
  EXPECT_EQ(DefaultComparer::compareVector3({nan, 1, 0}, {nan, 1, 0}), 0);
  EXPECT_GT(DefaultComparer::compareVector2({1, 0}, {1, nan}), 0);
}

TEST(QuaternionAndColorHelperTest, ComponentWiseComparison) {
  const engine::Quat q = engine::Quat::euler(0, 0, 90);
  EXPECT_TRUE(QuaternionHelper::approximates(q, q));
  EXPECT_FALSE(QuaternionHelper::approximates(q, engine::Quat(-q.x, -q.y, -q.z, -q.w)));  // q and -q differ
  const engine::Quat from = engine::Quat::euler(0, 0, 30);
  const engine::Quat to = engine::Quat::euler(0, 0, 100);
  // The rotation goes on the left of the product, so that delta * from gives to.
  const engine::Quat delta = QuaternionHelper::fromToRotation(from, to);
  const engine::Quat back = delta * from;
  // The absolute dot product is compared, because a quaternion and its negation describe the same
  // rotation and either may come out.
  EXPECT_NEAR(std::fabs(back.x * to.x + back.y * to.y + back.z * to.z + back.w * to.w), 1.0f, 1e-5f);
  EXPECT_EQ(QuaternionHelper::toStringG17(engine::Quat::identity()), "(0, 0, 0, 1)");
  EXPECT_TRUE(ColorHelper::approximates({1, 0.5f, 0, 1}, {1, 0.5f, 0, 1}));
  EXPECT_FALSE(ColorHelper::approximates({1, 0.5f, 0, 1}, {1, 0.5f, 0, 0.99f}));
  namespace Ext = Vt::Essentials::ExtensionMethods;
  EXPECT_FLOAT_EQ(Ext::cross({1, 0}, {0, 1}), 1.0f);
  EXPECT_TRUE(Ext::abs(Vec3{-1, 2, -3}).exactlyEquals({1, 2, 3}));
}

}  // namespace



namespace {

TEST(MatrixHelperTest, ElementWiseOperationsAndText) {
  using namespace Vt::Essentials::Math;
  engine::Mat4 m = engine::Mat4::identity();
  m.at(0, 3) = 2.5f;  // a translation in x
  const engine::Mat4 doubled = MatrixHelper::addMatrix(m, m);
  EXPECT_EQ(doubled.at(0, 0), 2.0f);
  EXPECT_EQ(doubled.at(0, 3), 5.0f);
  EXPECT_EQ(MatrixHelper::mulitplyWithScalar(m, -1.0f).at(1, 1), -1.0f);
  // One line per row with tabs between the values, and a line break after the last row too.
  EXPECT_EQ(MatrixHelper::toStringG17(m), "1\t0\t0\t2.5\n0\t1\t0\t0\n0\t0\t1\t0\n0\t0\t0\t1\n");
}

TEST(MatrixHelperTest, PointTransformsRoundTrip) {
  namespace Ext = Vt::Essentials::ExtensionMethods;
  const engine::Mat4 trs = engine::Mat4::trs({1, 2, 0}, engine::Quat::euler(0, 0, 90), {2, 2, 2});
  const engine::Vec2 world = Ext::transformPoint(engine::Vec2{1, 0}, trs);
  EXPECT_NEAR(world.x, 1.0f, 1e-5f);  // (1, 0) scaled to (2, 0), turned to (0, 2), moved by (1, 2)
  EXPECT_NEAR(world.y, 4.0f, 1e-5f);
  const engine::Vec2 local = Ext::inverseTransformPoint(world, trs);
  // The steps run backwards: (1, 4) minus (1, 2) is (0, 2), turned back it is (2, 0), and halved
  // (1, 0).
  EXPECT_NEAR(local.x, 1.0f, 1e-5f);
  EXPECT_NEAR(local.y, 0.0f, 1e-5f);
  const engine::Vec3 p3 = Ext::inverseTransformPoint(Ext::transformPoint(engine::Vec3{0.5f, -1, 3}, trs), trs);
  EXPECT_NEAR(p3.z, 3.0f, 1e-5f);
  EXPECT_NEAR(p3.y, -1.0f, 1e-5f);
}

// The same two lines as in the struct form above, passed as the engine's own ray type, must meet
// at the same point.
TEST(Vector2HelperTest, EngineRaysIntersect) {
  engine::Vec2 p;
  EXPECT_TRUE(Vector2Helper::intersectRays(engine::Ray2D({0, 0}, {1, 0}), engine::Ray2D({3, -1}, {0, 1}), p));
  EXPECT_NEAR(p.x, 3.0f, 1e-5f);
  EXPECT_NEAR(p.y, 0.0f, 1e-5f);
}

}  // namespace
