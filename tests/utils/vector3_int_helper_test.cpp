// Integer vector helpers and the float-to-integer conversions.
#include <gtest/gtest.h>

#include <climits>
#include <string>

#include "utils/vector3_helper.h"
#include "utils/vector3_int_helper.h"

namespace {
using namespace Vt::Essentials::Math;
using engine::Vec2Int;
using engine::Vec3;
using engine::Vec3Int;

TEST(VecIntTest, ArithmeticIsExactPerComponent) {
  constexpr Vec3Int a{1, -2, 3};
  constexpr Vec3Int b{4, 5, -6};
  // Evaluated by the compiler, so the build breaks if the constructor, the addition or the
  // comparison stops being constexpr.
  static_assert(a + b == Vec3Int{5, 3, -3});
  EXPECT_EQ(a - b, (Vec3Int{-3, -7, 9}));
  EXPECT_EQ(a * -2, (Vec3Int{-2, 4, -6}));
  EXPECT_EQ(3 * a, (Vec3Int{3, -6, 9}));
  EXPECT_NE(a, (Vec3Int{1, -2, 4})) << "z alone differs";
  EXPECT_EQ(Vec2Int(2, 3) + Vec2Int(-1, 1), Vec2Int(1, 4));
  EXPECT_EQ(Vec2Int(2, 3) - Vec2Int(2, 3), Vec2Int::zero());
  EXPECT_EQ(Vec2Int(2, -3) * 4, Vec2Int(8, -12));
  EXPECT_NE(Vec2Int(1, 2), Vec2Int(2, 1));
  EXPECT_EQ(Vec3Int(7, 8, 9).toString(), "(7, 8, 9)");
}

// The axes take turns holding the largest magnitude as a negative number (-7, -9, -4), so skipping
// an axis or comparing without the absolute value would fail a row.
TEST(Vector3IntHelperTest, MaximumAbsoluteComponent) {
  struct Case {
    Vec3Int v;
    int expected;
  };
  const Case cases[] = {
      {{0, 0, 0}, 0},   {{1, 2, 3}, 3},          {{-7, 2, 3}, 7},
      {{1, -9, 3}, 9},  {{1, 2, -4}, 4},         {{-5, 5, -5}, 5},
      {{INT_MAX, -1, 0}, INT_MAX},
      {{INT_MIN, 0, 0}, INT_MAX},  // no positive counterpart: saturates instead of overflowing
  };
  for (const auto& c : cases)
    EXPECT_EQ(Vector3IntHelper::getMaximumAbsoluteComponent(c.v), c.expected) << c.v.toString();
}

TEST(Vector3IntHelperTest, SwizzlesApplyAndClamp) {
  const Vec3Int v{1, -2, 3};
  EXPECT_EQ(Vector3IntHelper::XY(v), Vec2Int(1, -2));
  EXPECT_EQ(Vector3IntHelper::XZ(v), Vec2Int(1, 3));
  EXPECT_EQ(Vector3IntHelper::YZ(v), Vec2Int(-2, 3));

  // The order of the calls is recorded because a callback may carry state from one component to
  // the next, as this one does. The results are 1 - 1 = 0, 4 - 1 = 3 and 9 - 1 = 8.
  std::string order;
  auto r = Vector3IntHelper::apply(v, [&](int c) {
    order += std::to_string(c) + " ";
    return c * c - 1;
  });
  EXPECT_EQ(r, (Vec3Int{0, 3, 8}));
  EXPECT_EQ(order, "1 -2 3 ") << "x, then y, then z";

  struct Case {
    Vec3Int v, lo, hi, expected;
  };
  // In the last row x has a minimum of 10 and a maximum of 0. The value 5 is below the minimum and
  // becomes 10; testing the maximum first would give 0.
  const Case cases[] = {
      {{5, 5, 5}, {0, 0, 0}, {10, 10, 10}, {5, 5, 5}},
      {{-1, 11, 3}, {0, 0, 0}, {10, 10, 10}, {0, 10, 3}},
      {{0, 10, 7}, {0, 0, 8}, {10, 10, 9}, {0, 10, 8}},  // bounds are inside; each axis its own range
      {{1, 2, 3}, {-5, 2, 4}, {-3, 2, 6}, {-3, 2, 4}},
      {{5, 5, 5}, {10, 0, 0}, {0, 0, 0}, {10, 0, 0}},  // min tested first when the range is inverted
  };
  for (const auto& c : cases)
    EXPECT_EQ(Vector3IntHelper::clamp(c.v, c.lo, c.hi), c.expected) << c.v.toString() << " in " << c.lo.toString()
                                                                    << ".." << c.hi.toString();
}

// A half goes to the even neighbour: 0.5 gives 0, while 1.5 and 2.5 both give 2. Rounding halves
// away from zero would give 1, 2 and 3, and the negative row mirrors this. The third row stays
// just off the half, where the nearest integer decides.
TEST(Vector3HelperTest, RoundToIntRoundsHalvesToEven) {
  struct Case {
    Vec3 v;
    Vec3Int expected;
  };
  const Case cases[] = {
      {{0.5f, 1.5f, 2.5f}, {0, 2, 2}},
      {{-0.5f, -1.5f, -2.5f}, {0, -2, -2}},
      {{0.49f, 0.51f, -0.51f}, {0, 1, -1}},
      {{3.0f, -7.0f, 1e6f}, {3, -7, 1000000}},
  };
  for (const auto& c : cases) {
    auto r = Vector3Helper::roundToInt(c.v);
    EXPECT_EQ(r, c.expected) << "(" << c.v.x << ", " << c.v.y << ", " << c.v.z << ") gave " << r.toString();
  }
}

// The second argument becomes z. Small integers are exact as floats, so plain equality is enough.
TEST(Vector2HelperTest, IntegerVectorToVector3) {
  const Vec3 v = Vector2Helper::toVector3(Vec2Int(-3, 4), 2.5f);
  EXPECT_EQ(v.x, -3.0f);
  EXPECT_EQ(v.y, 4.0f);
  EXPECT_EQ(v.z, 2.5f);
}

}  // namespace
