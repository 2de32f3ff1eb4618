/*
 * Checks the tolerant comparison of vectors and quaternions, the text form of vectors, the axis
 * order of Euler angles and the scalar rounding and angle helpers.
 */
#include <gtest/gtest.h>

#include "engine/base/math/mathf.h"
#include "engine/base/math/quat.h"
#include "engine/base/math/vec3.h"

using namespace engine;

TEST(Vec3, EqualityIsApproximateButExactlyEqualsIsNot) {
  Vec3 a{1, 2, 3};
  // The gap of about 1e-6 is within the tolerance of ==, while the 1e-3 used below is outside it.
  Vec3 b{1.000001f, 2, 3};
  EXPECT_TRUE(a == b);
  EXPECT_FALSE(a.exactlyEquals(b));
  EXPECT_FALSE(a == Vec3(1.001f, 2, 3));
}

TEST(Vec3, TextHasTwoDecimals) {
  EXPECT_EQ(Vec3(1, -2.5f, 0.126f).toString(), "(1.00, -2.50, 0.13)");
  EXPECT_EQ(Vec2(0, 3).toString(), "(0.00, 3.00)");
}

TEST(Quat, EulerRoundTripsAndAppliesZThenXThenY) {
  struct Case {
    Vec3 euler;
  } cases[] = {{{0, 0, 90}}, {{30, 0, 0}}, {{10, 20, 30}}, {{0, 270, 45}}, {{350, 5, 180}}};
  for (auto& c : cases) {
    Quat q = Quat::euler(c.euler);
    // Several sets of angles can describe one rotation, so the rebuilt quaternions are compared
    // and not the angles.
    Quat back = Quat::euler(q.eulerAngles());
    EXPECT_TRUE(q == back) << c.euler.toString() << " -> " << q.eulerAngles().toString();
  }
  // Rotating x by 90 about z gives y.
  Vec3 r = Quat::euler(0, 0, 90) * Vec3::right();
  EXPECT_TRUE(r == Vec3::up()) << r.toString();
  // Order: z first then y: (1,0,0) -z90-> (0,1,0) -y90-> (0,1,0).
  Vec3 r2 = Quat::euler(0, 90, 90) * Vec3::right();
  EXPECT_TRUE(r2 == Vec3::up()) << r2.toString();
}

TEST(Mathf, ApproximatelyAndHalfEvenRounding) {
  EXPECT_TRUE(mathf::approximately(1.0f, 1.0f + 1e-7f));
  EXPECT_FALSE(mathf::approximately(1.0f, 1.001f));
  // Ties go to the even neighbour: 2.5 gives 2, 3.5 gives 4.
  EXPECT_EQ(mathf::roundToInt(2.5f), 2);
  EXPECT_EQ(mathf::roundToInt(3.5f), 4);
  EXPECT_EQ(mathf::roundToInt(-2.5f), -2);
  // The short way from 350 to 10 crosses 360, so the answer is +20 and not -340.
  EXPECT_FLOAT_EQ(mathf::deltaAngle(350, 10), 20);
}
