// Jiggle hinge bars: the limit bounce always ends (crossed limits and a bounce factor near 1
// included), limits are put in order at start-up; a bar on a body moving at constant speed
// swings like one on a resting body (only gravity), and a bar on a resting body hangs down.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "engine/physics2d/rigid_body_2d.h"
#include "entities/hinge_bars/jiggle_hinge_bar.h"
#include "entities/hinge_bars/jiggle_hinge_bar_handler.h"
#include "tests/entities/support/entities_test.h"

namespace enttest {
namespace {

using Morn::Entities::HingeBars::AJiggleHingeBar;

// A bar hinged at the centre of a body of the test's own.
class TestBar : public AJiggleHingeBar {
  ENGINE_TYPE(TestBar, "Tests.TestBar", AJiggleHingeBar)

 public:
  engine::Ref<engine::RigidBody2D> parent;
  // With no rotation and the hinge at the body's origin, the hinge moves just as the body does, so
  // a test sets the hinge's motion through the body's velocity alone.
  engine::Quat localToWorld() const override { return engine::Quat::identity(); }
  engine::RigidBody2D* parentRigidbody() const override { return parent.get(); }
  engine::Vec2 localHingePosition() const override { return {}; }
};

class JiggleHingeBarTest : public EntitiesTest {
 protected:
  void SetUp() override {
    EntitiesTest::SetUp();
    app().types().add<TestBar>();
  }
  // The body is kinematic, so gravity does not change the velocity given here. The steps and the
  // drain let the bar start up before it is returned.
  TestBar& bar(engine::Vec2 velocity) {
    engine::SceneObject& o = engine::SceneObject::create("Body");
    auto& body = o.addComponent<engine::RigidBody2D>();
    body.setBodyType(engine::RigidbodyType2D::Kinematic);
    body.setVelocity(velocity);
    engine::SceneObject& b = engine::SceneObject::create("Bar", &o.transform());
    auto& t = b.addComponent<TestBar>();
    t.parent = &body;
    step(2);
    drain();
    return t;
  }
};

TEST_F(JiggleHingeBarTest, TheLimitBounceEndsInsideTheLimitsForEveryCase) {
  struct Case {
    const char* what;
    float angle, velocity, lower, upper, bounce;
    float expectedAngle, expectedVelocity;  // NaN: only inside the limits
  };
  const float any = std::numeric_limits<float>::quiet_NaN();
  // Only the overshoot is scaled by the bounce factor. An angle of 25 is 5 over the limit of 20
  // and lands at 20 - 5 * 0.5 = 17.5, with the velocity going from 10 to -5; -30 is 10 under and
  // lands at -20 + 5 = -15. With factor 0 nothing of the overshoot is left and the bar stops on
  // the limit.
  const Case cases[] = {
      {"inside: untouched", 10, 5, -20, 20, 0.8f, 10, 5},
      {"over the upper: mirrored and slowed", 25, 10, -20, 20, 0.5f, 17.5f, -5},
      {"under the lower", -30, -10, -20, 20, 0.5f, -15, 5},
      {"no bounce: stops at the limit", 35, 40, -20, 20, 0.0f, 20, 0},
      {"crossed limits settle too", 50, 10, 20, -20, 0.8f, any, any},
      {"near-elastic, huge overshoot", 1e6f, 100, -1, 1, 0.9999f, any, any},
      {"a zero-width range", 3, 7, 5, 5, 0.9f, 5, any},
  };
  for (const Case& c : cases) {
    float angle = c.angle, velocity = c.velocity;
    AJiggleHingeBar::bounceOffLimits(angle, velocity, c.lower, c.upper, c.bounce);
    // The crossed case passes 20 as lower and -20 as upper, so the range to check against is
    // sorted here first.
    const float lo = std::min(c.lower, c.upper), hi = std::max(c.lower, c.upper);
    EXPECT_GE(angle, lo) << c.what;
    EXPECT_LE(angle, hi) << c.what;
    EXPECT_TRUE(std::isfinite(velocity)) << c.what;
    if (!std::isnan(c.expectedAngle)) {
      EXPECT_NEAR(angle, c.expectedAngle, 1e-4f) << c.what;
    }
    if (!std::isnan(c.expectedVelocity)) {
      EXPECT_NEAR(velocity, c.expectedVelocity, 1e-4f) << c.what;
    }
  }
}

TEST_F(JiggleHingeBarTest, StartUpPutsCrossedLimitsInOrderAndKeepsTheBounceBelowOne) {
  makeEntityLevel();
  engine::SceneObject& o = engine::SceneObject::create("Bar");
  o.setActive(false);
  auto& b = o.addComponent<TestBar>();
  // The limits and the factor are set while the object is inactive, because start-up is what
  // corrects them: 30 and -30 change places, and 1.5 is brought down to the constant.
  b.useAngleLimits = true;
  b.lowerAngleLimit = 30.0f;
  b.upperAngleLimit = -30.0f;
  b.bounceDampingFactor = 1.5f;
  o.setActive(true);
  step(2);
  EXPECT_FLOAT_EQ(b.lowerAngleLimit, -30.0f);
  EXPECT_FLOAT_EQ(b.upperAngleLimit, 30.0f);
  EXPECT_FLOAT_EQ(b.bounceDampingFactor, AJiggleHingeBar::kMaxBounceDampingFactor);
  EXPECT_TRUE(log().contains("swapped"));
}

TEST_F(JiggleHingeBarTest, ABodyAtConstantSpeedGivesNoHingeTorque) {
  makeEntityLevel();
  TestBar& resting = bar({0.0f, 0.0f});
  TestBar& moving = bar({3.0f, -2.0f});
  const engine::Vec2 g{0.0f, -9.81f};
  float lowest = 0.0f;
  // Both bars are stepped by hand with the same time and gravity, so their bodies' velocities are
  // all that differs. The early steps matter most: taking the hinge's earlier velocity as 0 would
  // read the moving body's 3 units per second as an acceleration of 3 / 0.02 = 150.
  for (int i = 0; i < 50; ++i) {
    resting.updateAngle(0.02f, g);
    moving.updateAngle(0.02f, g);
    lowest = std::min(lowest, resting.previousAngle);
    ASSERT_NEAR(moving.previousAngle, resting.previousAngle, 1e-3f) << "step " << i;
  }
  EXPECT_LT(lowest, -90.0f) << "gravity swings the undamped bar down and past the vertical";
  // Euler angles are compared in the range 0 to 360, while previousAngle goes negative: -100
  // becomes 260. Adding 360 before fmod is enough as long as the bar has not swung below -360.
  EXPECT_NEAR(resting.transform().eulerAngles().z, std::fmod(resting.previousAngle + 360.0f, 360.0f), 1e-2f);
}

TEST_F(JiggleHingeBarTest, ABarOnAStillBodySwingsDownAndSettlesHangingWithDamping) {
  makeEntityLevel();
  TestBar& b = bar({0.0f, 0.0f});
  b.dampingFactor = 0.95f;
  // 600 steps are 12 s, long enough for the damped swing to die out. Angle 0 lies along x, so
  // hanging straight down is -90.
  for (int i = 0; i < 600; ++i) b.updateAngle(0.02f, {0.0f, -9.81f});
  EXPECT_NEAR(b.previousAngle, -90.0f, 1.0f);
  EXPECT_NEAR(b.angularVelocity, 0.0f, 1.0f);
  EXPECT_NEAR(b.previousHingeVelocity.x, 0.0f, 1e-6f);
}

TEST_F(JiggleHingeBarTest, TheHandlerStepsEnabledBarsAndForgetsDisabledOnes) {
  makeEntityLevel();
  // The handler is placed beside the stepper, under the same parent, and gets its own start-up
  // steps before a bar exists to register with it.
  engine::SceneObject& h = engine::SceneObject::create("Handler", stepper->sceneObject().transform().parent());
  auto& handler = h.addComponent<Morn::Entities::HingeBars::JiggleHingeBarHandler>();
  step(2);
  drain();
  TestBar& b = bar({0.0f, 0.0f});
  ASSERT_EQ(handler.jiggleHingeBars().size(), 1u);
  // No step follows, so the bar has to leave the handler's list as part of being disabled.
  b.sceneObject().setActive(false);
  EXPECT_TRUE(handler.jiggleHingeBars().empty());
  EXPECT_FALSE(b.isInitialized) << "integration starts over when enabled again";
}

}  // namespace
}  // namespace enttest
