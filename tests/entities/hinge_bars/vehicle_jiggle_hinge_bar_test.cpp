// The vehicle's hinge bars: a bar hangs from the authored vehicle body at the point where it
// sits, and a damage threshold switches it on from the refresh after the body's accumulated
// damage reaches the threshold (equal counts) and off again when the damage drops below it.
#include <gtest/gtest.h>

#include <cmath>

#include "engine/physics2d/rigid_body_2d.h"
#include "entities/hinge_bars/accumulated_damage_jiggle_hinge_bar.h"
#include "entities/hinge_bars/jiggle_hinge_bar_handler.h"
#include "entities/hinge_bars/vehicle_jiggle_hinge_bar.h"
#include "tests/entities/support/level_props_test.h"
#include "tests/entities/support/vehicle_rig.h"

namespace enttest {
namespace {

using Morn::Entities::HingeBars::AccumulatedDamageJiggleHingeBar;
using Morn::Entities::HingeBars::JiggleHingeBarHandler;
using Morn::Entities::HingeBars::VehicleJiggleHingeBar;

class VehicleJiggleHingeBarTest : public LevelPropsTest {
 protected:
  void SetUp() override {
    LevelPropsTest::SetUp();
    app().types().add<TestEngineNoise>();
  }
};

TEST_F(VehicleJiggleHingeBarTest, ABarHangsFromTheVehicleBodyAtThePointWhereItSits) {
  makeEntityLevel();
  auto& handler = service<JiggleHingeBarHandler>("HingeBars");
  engine::SceneObject& car = engine::SceneObject::create("Car", levelParent());
  car.transform().setPosition({2.0f, 1.0f, 0.0f});
  car.transform().setEulerAngles({0.0f, 0.0f, 90.0f});
  auto& body = car.addComponent<engine::RigidBody2D>();
  body.setBodyType(engine::RigidbodyType2D::Kinematic);
  engine::SceneObject& barObject = engine::SceneObject::create("Bar", &car.transform());
  barObject.setActive(false);
  barObject.transform().setPosition({2.0f, 1.5f, 0.0f});
  barObject.transform().setEulerAngles({0.0f, 0.0f, 120.0f});
  auto& bar = barObject.addComponent<VehicleJiggleHingeBar>();
  bar.vehicleBody = &body;
  barObject.setActive(true);
  step(2);
  drain();
  ASSERT_EQ(handler.jiggleHingeBars().size(), 1u);
  EXPECT_EQ(bar.parentRigidbody(), &body);
  // 0.5 above the body's origin, which is turned by 90 degrees: local (0.5, 0).
  EXPECT_NEAR(bar.localHingePosition().x, 0.5f, 1e-4f);
  EXPECT_NEAR(bar.localHingePosition().y, 0.0f, 1e-4f);
  const engine::Vec3 rest = bar.localToWorld() * engine::Vec3{1.0f, 0.0f, 0.0f};
  EXPECT_NEAR(std::atan2(rest.y, rest.x) * 57.29578f, 30.0f, 1e-2f) << "the bar's turn relative to the body";
  EXPECT_EQ(bar.getAdditionalAngles().y, 0.0f) << "never mirrored";

  // Turning about the body's origin moves the hinge point: it gets the body-fixed velocity.
  body.setAngularVelocity(57.29578f);  // 1 rad/s
  const engine::Vec2 v = bar.getHingeVelocity();
  EXPECT_NEAR(v.x, -0.5f, 1e-3f);
  EXPECT_NEAR(v.y, 0.0f, 1e-3f);
}

TEST_F(VehicleJiggleHingeBarTest, TheBarJigglesExactlyWhileTheDamageIsAtTheThreshold) {
  makeEntityLevel();
  auto& handler = service<JiggleHingeBarHandler>("HingeBars");
  VehicleOptions options;
  options.withZone = true;
  VehicleRig rig = makeVehicle(levelParent(), {0.0f, 0.0f}, options);
  engine::SceneObject& chassis = rig.zone->sceneObject();
  engine::SceneObject& barObject = engine::SceneObject::create("LooseBar", &chassis.transform());
  barObject.setActive(false);
  auto& bar = barObject.addComponent<VehicleJiggleHingeBar>();
  bar.vehicleBody = rig.zone->getRigidbody();
  auto& gate = barObject.addComponent<AccumulatedDamageJiggleHingeBar>();
  gate.threshold = 10;
  barObject.setActive(true);
  step(2);
  drain();
  EXPECT_FALSE(bar.enabled()) << "an undamaged vehicle's bar stays still";

  struct Hit {
    float damage;
    bool jiggles;
  };
  const Hit hits[] = {{4.0f, false}, {5.0f, false}, {1.0f, true}, {3.0f, true}};
  for (const Hit& h : hits) {
    rig.zone->applyDamage({0.0f, 0.7f}, h.damage);
    drain();
    EXPECT_EQ(bar.enabled(), h.jiggles) << "after damage " << rig.zone->accumulatedDamage();
    EXPECT_EQ(handler.jiggleHingeBars().size(), h.jiggles ? 1u : 0u) << "only a jiggling bar is stepped";
  }
  // A restore of the run's start brings the damage back below the threshold.
  rig.zone->setAccumulatedDamage(0.0f);
  drain();
  EXPECT_FALSE(bar.enabled());
  rig.zone->setAccumulatedDamage(10.0f);
  drain();
  EXPECT_TRUE(bar.enabled());

  // A disabled gate no longer follows the damage.
  gate.setEnabled(false);
  rig.zone->setAccumulatedDamage(0.0f);
  EXPECT_TRUE(bar.enabled());
}

}  // namespace
}  // namespace enttest
