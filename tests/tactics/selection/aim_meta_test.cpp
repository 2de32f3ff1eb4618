/*
 * Checks the conversions between a saved aim and a handle, which is a direction with a fraction
 * from 0 to 1. A throw maps the fraction onto a speed between two limits, and back again when a
 * saved velocity is loaded. A shot keeps only its direction, and a missing saved aim falls back to
 * the middle of the angle range.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "tactics/selection/aim_meta.h"

namespace {

using engine::Vec2;
using namespace Morn::Tactics;

constexpr float kRad = 3.14159265f / 180.0f;

TEST(AimMeta, ThrowVelocityLerpsTheSpeedLimitsWithAClampedFraction) {
  const struct {
    Vec2 direction;
    float fract;
    Vec2 expected;
  } cases[] = {
      {{0.6f, 0.8f}, 0.5f, {6, 8}},
      {{0.6f, 0.8f}, 1.7f, {9, 12}},
      {{0.6f, 0.8f}, -1.0f, {3, 4}},
      {{0, 1}, 0.0f, {0, 5}},
  };
  for (const auto& c : cases) {
    // Half way between 5 and 15 is speed 10, so (0.6, 0.8) becomes (6, 8). Fractions 1.7 and -1
    // clamp to speeds 15 and 5.
    const Vec2 v = throwLaunchVelocity(c.direction, c.fract, 5, 15);
    EXPECT_NEAR(v.x, c.expected.x, 1e-5f) << c.fract;
    EXPECT_NEAR(v.y, c.expected.y, 1e-5f) << c.fract;
  }
}

TEST(AimMeta, MiddleDirectionTruncatesTheHalfRange) {
  const struct {
    int min, max;
    float theta;
  } cases[] = {{0, 45, 22}, {-45, 0, -23}, {0, 90, 45}, {-10, -5, -8}};
  // Half the range is cut to a whole number before it is added to the minimum: 45 gives 22, so
  // -45..0 has its middle at -45 + 22 = -23.
  for (const auto& c : cases) {
    const Vec2 d = middleAimDirection(c.min, c.max);
    EXPECT_NEAR(d.x, -std::sin(c.theta * kRad), 1e-6f) << c.min << ".." << c.max;
    EXPECT_NEAR(d.y, std::cos(c.theta * kRad), 1e-6f) << c.min << ".." << c.max;
  }
}

TEST(AimMeta, SavedAimsBecomeHandlePlacements) {
  // Throw: speed beyond the limits clamps, without a value the middle at half strength.
  const Vec2 fast{0, 30}, slow{3, 0}, mid{6, 8};
  EXPECT_EQ(throwHandleFromMeta(&fast, 0, 90, 5, 15).distanceFract, 1.0f);
  EXPECT_EQ(throwHandleFromMeta(&slow, 0, 90, 5, 15).distanceFract, 0.0f);
  // (6, 8) has length 10, so the fraction is (10 - 5) / (15 - 5) = 0.5.
  const AimHandle m = throwHandleFromMeta(&mid, 0, 90, 5, 15);
  EXPECT_NEAR(m.distanceFract, 0.5f, 1e-6f);
  EXPECT_EQ(m.direction, Vec2(0.6f, 0.8f));
  EXPECT_EQ(throwHandleFromMeta(&mid, 0, 90, 7, 7).distanceFract, 0.0f) << "equal limits";
  const AimHandle none = throwHandleFromMeta(nullptr, 0, 45, 5, 15);
  EXPECT_EQ(none.direction, middleAimDirection(0, 45));
  EXPECT_EQ(none.distanceFract, 0.5f);

  // Shot: the saved direction normalised, always at fraction 0.
  const Vec2 up{0, 2};
  EXPECT_EQ(shootHandleFromMeta(&up, 0, 45).direction, Vec2(0, 1));
  EXPECT_EQ(shootHandleFromMeta(&up, 0, 45).distanceFract, 0.0f);
  EXPECT_EQ(shootHandleFromMeta(nullptr, -45, 0).direction, middleAimDirection(-45, 0));
  EXPECT_EQ(shootHandleFromMeta(nullptr, -45, 0).distanceFract, 0.0f);
}

}  // namespace
