/*
 * Checks the math value types against hand-worked numbers and against each other: matrices against
 * quaternions and their own inverse, rectangles and boxes at their edges, and ray queries through
 * both the returned flag and the distance they write out. The tests build their own values and
 * share no state. Vector results go through expectNear, which compares each axis separately and
 * lets a caller loosen the tolerance.
 */
#include <gtest/gtest.h>

#include "engine/base/math/bounds.h"
#include "engine/base/math/mat4.h"
#include "engine/base/math/plane.h"
#include "engine/base/math/ray.h"
#include "engine/base/math/rect.h"

namespace {

using engine::Bounds;
using engine::Mat4;
using engine::Quat;
using engine::Vec2;
using engine::Vec3;

void expectNear(Vec3 a, Vec3 b, float eps = 1e-4f) {
  EXPECT_NEAR(a.x, b.x, eps);
  EXPECT_NEAR(a.y, b.y, eps);
  EXPECT_NEAR(a.z, b.z, eps);
}

TEST(Mat4Test, TrsMatchesQuaternionAndInverseRoundTrips) {
  const Vec3 t{3.0f, -2.0f, 0.5f};
  const Quat r = Quat::euler(30.0f, -45.0f, 70.0f);
  const Vec3 s{2.0f, 0.5f, 3.0f};
  const Mat4 m = Mat4::trs(t, r, s);
  const Vec3 p{1.0f, 2.0f, -3.0f};
  // Scale comes first, then rotation, then translation. Here the scaled point is (2, 1, -9) before
  // it is rotated and moved.
  expectNear(m.multiplyPoint(p), r * engine::scale(s, p) + t);
  expectNear(m.multiplyPoint3x4(p), m.multiplyPoint(p));
  // A vector is a direction, so the translation must not show up in the result.
  expectNear(m.multiplyVector(p), r * engine::scale(s, p));

  const Mat4 inv = m.inverse();
  expectNear(inv.multiplyPoint(m.multiplyPoint(p)), p);
  const Mat4 prod = m * inv;
  for (int row = 0; row < 4; ++row)
    for (int col = 0; col < 4; ++col) EXPECT_NEAR(prod.at(row, col), row == col ? 1.0f : 0.0f, 1e-5f);
  // A rotation has determinant 1 and a translation adds nothing, so only the product of the scales
  // remains, here 3.
  EXPECT_NEAR(m.determinant(), 2.0f * 0.5f * 3.0f, 1e-4f);
  // Column-major storage: translation sits in the last column.
  EXPECT_FLOAT_EQ(m.m[12], t.x);
  expectNear(m.getPosition(), t);
}

TEST(Mat4Test, SingularInverseIsZeroAndProjectionsMapPlanes) {
  // A zero scale on y makes the determinant 0. The inverse is then a default matrix rather than an
  // error, so a caller has to expect that value.
  EXPECT_EQ(Mat4::scale({1.0f, 0.0f, 1.0f}).inverse(), Mat4{});
  const Mat4 persp = Mat4::perspective(60.0f, 16.0f / 9.0f, 0.3f, 100.0f);
  // The view looks down negative z. After the divide by w the near plane at z = -0.3 lands on
  // depth -1 and the far plane at z = -100 on +1.
  EXPECT_NEAR(persp.multiplyPoint({0.0f, 0.0f, -0.3f}).z, -1.0f, 1e-4f);
  EXPECT_NEAR(persp.multiplyPoint({0.0f, 0.0f, -100.0f}).z, 1.0f, 1e-4f);
  const Mat4 ortho = Mat4::ortho(-4.0f, 4.0f, -2.0f, 2.0f, 0.0f, 10.0f);
  // The right edge x = 4 maps to 1, the bottom edge y = -2 to -1 and the far plane z = -10 to 1.
  expectNear(ortho.multiplyPoint({4.0f, -2.0f, -10.0f}), {1.0f, -1.0f, 1.0f});
  // This round trip passes through two perspective divides and is held to 1e-3, ten times looser
  // than the default.
  expectNear(persp.inverse().multiplyPoint(persp.multiplyPoint({1.0f, 2.0f, -7.0f})), {1.0f, 2.0f, -7.0f}, 1e-3f);
}

TEST(RectTest, ContainsIsHalfOpenAndTouchingRectsDoNotOverlap) {
  const engine::Rect r{0.0f, 0.0f, 10.0f, 5.0f};
  EXPECT_EQ(r.center(), Vec2(5.0f, 2.5f));
  EXPECT_TRUE(r.contains({0.0f, 0.0f}));
  EXPECT_FALSE(r.contains({10.0f, 2.0f}));
  // The other rectangle spans 9 to 12 by 4 to 7, so the shared area is 9 to 10 by 4 to 5. The next
  // one starts at x = 10 and shares only an edge.
  EXPECT_TRUE(r.overlaps({9.0f, 4.0f, 3.0f, 3.0f}));
  EXPECT_FALSE(r.overlaps({10.0f, 0.0f, 3.0f, 3.0f}));
  const engine::Rect flipped{10.0f, 5.0f, -10.0f, -5.0f};  // negative size: same area
  EXPECT_EQ(flipped.min(), Vec2(0.0f, 0.0f));
  EXPECT_TRUE(flipped.contains({5.0f, 2.0f}));
}

TEST(BoundsTest, EncapsulateContainsIntersectAndRay) {
  // The arguments are the center and the full size, so the box runs from -1 to 1 on each axis.
  Bounds b({0.0f, 0.0f, 0.0f}, {2.0f, 2.0f, 2.0f});
  b.encapsulate(Vec3{3.0f, 0.0f, 0.0f});
  expectNear(b.min(), {-1.0f, -1.0f, -1.0f});
  expectNear(b.max(), {3.0f, 1.0f, 1.0f});
  // Growing the box to x = 3 moves its center as well: (-1 + 3) / 2 = 1.
  expectNear(b.center, {1.0f, 0.0f, 0.0f});
  // Unlike a rectangle, a box includes its maximum corner.
  EXPECT_TRUE(b.contains({3.0f, 1.0f, 1.0f}));
  EXPECT_FALSE(b.contains({3.1f, 0.0f, 0.0f}));
  // This box starts at x = 3 and only touches, which counts as intersecting. The next one starts
  // at x = 4 and leaves a gap.
  EXPECT_TRUE(b.intersects(Bounds({4.0f, 0.0f, 0.0f}, {2.0f, 2.0f, 2.0f})));
  EXPECT_FALSE(b.intersects(Bounds({5.0f, 0.0f, 0.0f}, {2.0f, 2.0f, 2.0f})));
  float d = -1.0f;
  ASSERT_TRUE(b.intersectRay(engine::Ray({-5.0f, 0.0f, 0.0f}, {1.0f, 0.0f, 0.0f}), d));
  // From x = -5 to the near face at x = -1 the distance is 4.
  EXPECT_NEAR(d, 4.0f, 1e-5f);
  ASSERT_TRUE(b.intersectRay(engine::Ray({0.0f, 0.0f, 0.0f}, {0.0f, 1.0f, 0.0f}), d));
  // A ray that starts inside the box hits at distance 0, not at the face where it leaves.
  EXPECT_EQ(d, 0.0f);
  EXPECT_FALSE(b.intersectRay(engine::Ray({-5.0f, 3.0f, 0.0f}, {1.0f, 0.0f, 0.0f}), d));
}

TEST(PlaneTest, RaycastHitsParallelAndBehind) {
  const engine::Plane ground(Vec3{0.0f, 0.0f, -1.0f}, Vec3{0.0f, 0.0f, 0.0f});  // z = 0 plane
  float enter = 0.0f;
  ASSERT_TRUE(ground.raycast(engine::Ray({1.0f, 2.0f, -10.0f}, {0.0f, 0.0f, 2.0f}), enter));
  // The direction has length 2, yet the result is the distance 10 and not the multiple 5, so the
  // ray works with a unit direction.
  EXPECT_NEAR(enter, 10.0f, 1e-5f);
  EXPECT_FALSE(ground.raycast(engine::Ray({1.0f, 2.0f, -10.0f}, {1.0f, 0.0f, 0.0f}), enter));
  // A parallel ray writes 0, replacing the 10 left by the call before.
  EXPECT_EQ(enter, 0.0f);
  EXPECT_FALSE(ground.raycast(engine::Ray({0.0f, 0.0f, -10.0f}, {0.0f, 0.0f, -1.0f}), enter));
  // A plane behind the ray is a miss, but the signed distance is still written.
  EXPECT_NEAR(enter, -10.0f, 1e-5f);
  // The normal points to negative z, so a point at z = -3 lies on the positive side.
  EXPECT_NEAR(ground.getDistanceToPoint({0.0f, 0.0f, -3.0f}), 3.0f, 1e-6f);
}

}  // namespace
