/*
 * Evaluates animation curves, min-max curves and gradients on small shapes whose results can be
 * worked out by hand. The curve tests go from interpolation between keys, through times outside
 * the key range, to edits that must keep the keys sorted by time. Min-max curves then build on
 * those curves by scaling or blending them, and gradients apply the same key idea to colour and
 * alpha separately.
 */
#include <gtest/gtest.h>

#include <limits>

#include "engine/base/curves/animation_curve.h"
#include "engine/base/curves/gradient.h"
#include "engine/base/curves/min_max_curve.h"
#include "engine/base/exceptions.h"

namespace {

using engine::AnimationCurve;
using engine::Keyframe;
using engine::WrapMode;

TEST(AnimationCurveTest, LinearKeysGiveStraightLine) {
  const auto c = AnimationCurve::linear(1.0f, 10.0f, 3.0f, 20.0f);
  // The slope is (20 - 10) / (3 - 1) = 5 per second, so 2.75 gives 18.75.
  for (float t : {1.0f, 1.5f, 2.0f, 2.75f, 3.0f}) EXPECT_NEAR(c.evaluate(t), 10.0f + (t - 1.0f) * 5.0f, 1e-5f) << t;
  EXPECT_FLOAT_EQ(c.evaluate(-5.0f), 10.0f);  // clamped by default
  EXPECT_FLOAT_EQ(c.evaluate(99.0f), 20.0f);
}

TEST(AnimationCurveTest, HermiteTangentsShapeTheSegment) {
  // Zero tangents: smoothstep between the values.
  const auto ease = AnimationCurve::easeInOut(0.0f, 0.0f, 2.0f, 1.0f);
  EXPECT_NEAR(ease.evaluate(0.5f), 0.15625f, 1e-6f);  // 3u^2 - 2u^3 at u = 0.25
  EXPECT_NEAR(ease.evaluate(1.0f), 0.5f, 1e-6f);
  // Equal values, out-tangent 1 over a 2 s segment: h10 * dt * m0 = 0.125 * 2 at the middle.
  AnimationCurve bump({Keyframe{0.0f, 0.0f, 0.0f, 1.0f}, Keyframe{2.0f, 0.0f, 0.0f, 0.0f}});
  EXPECT_NEAR(bump.evaluate(1.0f), 0.25f, 1e-6f);
  // An infinite tangent steps: the left value holds until the next key.
  AnimationCurve step({Keyframe{0.0f, 1.0f, 0.0f, std::numeric_limits<float>::infinity()},
                       Keyframe{1.0f, 5.0f, 0.0f, 0.0f}});
  EXPECT_FLOAT_EQ(step.evaluate(0.99f), 1.0f);
  EXPECT_FLOAT_EQ(step.evaluate(1.0f), 5.0f);
  // Middle key reached exactly; single key and no key.
  AnimationCurve three({Keyframe{0.0f, 0.0f, 1.0f, 1.0f}, Keyframe{1.0f, 7.0f, 0.0f, 0.0f},
                        Keyframe{2.0f, 0.0f, -1.0f, -1.0f}});
  EXPECT_FLOAT_EQ(three.evaluate(1.0f), 7.0f);
  // A single key holds its value at any time asked for, and a curve without keys yields 0.
  EXPECT_FLOAT_EQ(AnimationCurve({Keyframe{3.0f, 4.0f}}).evaluate(-10.0f), 4.0f);
  EXPECT_FLOAT_EQ(AnimationCurve().evaluate(1.0f), 0.0f);
}

TEST(AnimationCurveTest, WrapModesTable) {
  // Ramp 0 -> 1 over [0, 1]; ask outside on both sides.
  struct Case {
    WrapMode mode;
    float time;
    float expected;
  };
  const Case cases[] = {
      {WrapMode::Default, 1.25f, 1.0f},       {WrapMode::Once, 1.25f, 1.0f},
      {WrapMode::ClampForever, 1.25f, 1.0f},  {WrapMode::Loop, 1.25f, 0.25f},
      {WrapMode::Loop, 3.75f, 0.75f},         {WrapMode::PingPong, 1.25f, 0.75f},
      {WrapMode::PingPong, 2.25f, 0.25f},     {WrapMode::Default, -0.5f, 0.0f},
      {WrapMode::Loop, -0.25f, 0.75f},        {WrapMode::PingPong, -0.25f, 0.25f},
  };
  // Loop keeps the fraction, so -0.25 reads at 0.75. PingPong mirrors every second pass: 1.25
  // reads at 2 - 1.25 = 0.75, and 2.25 is running forward again at 0.25.
  for (const auto& c : cases) {
    auto curve = AnimationCurve::linear(0.0f, 0.0f, 1.0f, 1.0f);
    curve.preWrapMode = c.mode;
    curve.postWrapMode = c.mode;
    EXPECT_NEAR(curve.evaluate(c.time), c.expected, 1e-5f) << engine::enumName(c.mode) << " at " << c.time;
  }
  // Pins the numeric values, so renumbering the enumerators fails here.
  EXPECT_EQ(static_cast<int>(WrapMode::PingPong), 4);
  EXPECT_EQ(static_cast<int>(WrapMode::ClampForever), 8);
}

TEST(AnimationCurveTest, KeyEditingKeepsTimeOrder) {
  AnimationCurve c;
  EXPECT_EQ(c.addKey(2.0f, 1.0f), 0);
  // The returned index is the key's place after sorting: time 0 goes in front of time 2.
  EXPECT_EQ(c.addKey(0.0f, 3.0f), 0);
  EXPECT_EQ(c.addKey(1.0f, 2.0f), 1);
  EXPECT_EQ(c.addKey(1.0f, 9.0f), -1);  // time taken
  // The keys at 0, 1 and 2 become 1, 2 and 5, so the moved key ends at index 2 and the others
  // shift down.
  EXPECT_EQ(c.moveKey(0, Keyframe{5.0f, 0.0f}), 2);
  EXPECT_FLOAT_EQ(c[0].time, 1.0f);
  EXPECT_EQ(c.moveKey(0, Keyframe{2.0f, 0.0f}), 0);  // refused: another key at 2
  c.removeKey(0);
  EXPECT_EQ(c.length(), 2);
  EXPECT_THROW(c.removeKey(5), engine::IndexOutOfRangeError);
}

TEST(MinMaxCurveTest, ModesEvaluate) {
  EXPECT_FLOAT_EQ(engine::MinMaxCurve(3.0f).evaluate(0.7f, 0.1f), 3.0f);
  // The second argument blends between the two bounds: 2 + 0.25 * (4 - 2) = 2.5. The first is the
  // time, which constants ignore.
  EXPECT_FLOAT_EQ(engine::MinMaxCurve(2.0f, 4.0f).evaluate(0.0f, 0.25f), 2.5f);
  const engine::MinMaxCurve one(2.0f, AnimationCurve::linear(0.0f, 0.0f, 1.0f, 1.0f));
  EXPECT_FLOAT_EQ(one.evaluate(0.5f), 1.0f);
  const engine::MinMaxCurve two(10.0f, AnimationCurve::constant(0.0f, 1.0f, 0.0f),
                                AnimationCurve::constant(0.0f, 1.0f, 1.0f));
  // At 0.3 the curves give 0 and 1; blending halfway gives 0.5, and the multiplier 10 makes it 5.
  EXPECT_FLOAT_EQ(two.evaluate(0.3f, 0.5f), 5.0f);
}

TEST(GradientTest, BlendAndFixedModes) {
  engine::Gradient g;
  EXPECT_EQ(g.evaluate(0.4f), engine::Color::white());
  // Colour keys are passed latest first, so the results below also depend on their being ordered
  // by time.
  g.setKeys({{engine::Color::red(), 1.0f}, {engine::Color::blue(), 0.0f}}, {{1.0f, 0.0f}, {0.0f, 1.0f}});
  const auto mid = g.evaluate(0.25f);
  EXPECT_NEAR(mid.r, 0.25f, 1e-6f);
  EXPECT_NEAR(mid.b, 0.75f, 1e-6f);
  EXPECT_NEAR(mid.a, 0.75f, 1e-6f);
  EXPECT_EQ(g.evaluate(-1.0f), (engine::Color{0, 0, 1, 1}));
  g.mode = engine::GradientMode::Fixed;
  // Fixed mode takes the next key instead of blending: after 0.25 that is red at 1, and alpha 0 at
  // 1.
  EXPECT_EQ(g.evaluate(0.25f), (engine::Color{1, 0, 0, 0}));
}

}  // namespace
