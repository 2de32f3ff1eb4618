// Vehicles: wheel motors that drive to the speed cap, brake while held and let go when the engine
// is lost; damage on the body zone by single hits; the timed explosion.
#include <gtest/gtest.h>

#include <cmath>

#include "engine/physics2d/joint_2d.h"
#include "simulation/spawning/global_entity_instantiator.h"
#include "entities/timers/timer_handler.h"
#include "entities/vehicles/explode_vehicle_damage_zone.h"
#include "entities/vehicles/is_engine_destroyed_visibility.h"
#include "entities/vehicles/vehicle.h"
#include "entities/vehicles/vehicle_damage_zone.h"
#include "entities/vehicles/vehicles_handler.h"
#include "tests/entities/support/level_props_test.h"
#include "tests/entities/support/vehicle_rig.h"

namespace enttest {
namespace {

using namespace Morn::Entities::Vehicle;

TEST(VehicleMotorTest, WheelSpeedMakesTheRimMoveAtTheVehicleSpeed) {
  struct Case {
    float speed, radius;
    bool flipped;
    float degreesPerSecond;
  };
  // 360 degrees per turn of 2 pi r; clockwise (negative) drives to the right.
  const Case cases[] = {{10.0f, 0.5f, false, -1145.9156f},
                        {10.0f, 0.5f, true, 1145.9156f},
                        {3.1415927f, 1.0f, false, -180.0f},
                        {0.0f, 0.3f, false, 0.0f}};
  // Worked for the first case: 10 / (2 pi x 0.5) is 3.183 turns per second, times 360 gives 1145.9
  // degrees per second. Flipping changes only the sign, and a vehicle at rest gives 0 whatever the
  // radius.
  for (const Case& c : cases)
    EXPECT_NEAR(Vehicle::wheelMotorSpeed(c.speed, c.radius, c.flipped), c.degreesPerSecond, 1e-2f)
        << c.speed << " " << c.radius << " " << c.flipped;
}

class VehicleTest : public LevelPropsTest {
 protected:
  void SetUp() override {
    LevelPropsTest::SetUp();
    app().types().add<TestEngineNoise>();
  }
  // Builds the level each test starts from and returns the vehicles handler. The handlers are
  // created before any vehicle or timer that needs them, and the ground's top lies at -0.5 + 0.5 =
  // 0.
  VehiclesHandler& level() {
    makeEntityLevel();
    service<Morn::Entities::TimerHandler>("Timers");
    auto& h = service<VehiclesHandler>("Vehicles");
    // The handler keeps a pointer to the fixture's member, which lives as long as the test. The
    // tests compare that address to tell whether a wheel is braking.
    h.brakingMaterial = &braking;
    box({0.0f, -0.5f}, {400.0f, 1.0f}, engine::RigidbodyType2D::Static, "Ground");
    return h;
  }
  engine::PhysicsMaterial2D braking{5.0f, 0.0f};
};

TEST_F(VehicleTest, DrivesToItsSpeedCapBrakesWhileHeldAndRollsFreeWithoutEngine) {
  VehiclesHandler& handler = level();
  EXPECT_EQ(handler.order(), 70);
  VehicleRig rig = makeVehicle(levelParent(), {0.0f, 0.0f}, {.speed = 4.0f, .force = 40.0f, .brakeForce = 200.0f});
  step(2);
  drain();
  ASSERT_EQ(rig.vehicle->axles().size(), 2u);
  EXPECT_EQ(handler.vehicles().size(), 1u);
  EXPECT_EQ(rig.noise->active, 1) << "the engine starts running on enabling";
  run();
  int updates = 0;
  rig.vehicle->Updated.add([&] { ++updates; });
  // 200 steps of 0.02 are 4 seconds, so at the cap of 4 the vehicle could cover 16; the check for
  // more than 10 leaves room for getting up to speed.
  steps(200);
  EXPECT_EQ(updates, 200);
  const engine::Vec2 v = rig.vehicle->mainBody()->velocity();
  EXPECT_GT(rig.vehicle->mainBody()->position().x, 10.0f);
  EXPECT_NEAR(v.x, 4.0f, 0.6f) << "held near the cap";
  EXPECT_TRUE(rig.vehicle->grounded());

  // A held vehicle brakes with its motor: the motor stays on with a target speed of 0, and the
  // wheels change to the braking material. Switching the motor off would let it roll on.
  rig.vehicle->setWaiting(true);
  steps(100);
  EXPECT_NEAR(rig.vehicle->mainBody()->velocity().x, 0.0f, 0.05f) << "a held vehicle brakes";
  const Axle& axle = rig.vehicle->axles()[0];
  EXPECT_EQ(axle.circleCollider->sharedMaterial(), &braking);
  EXPECT_EQ(axle.wheelJoint->motor().motorSpeed, 0.0f);
  EXPECT_TRUE(axle.wheelJoint->useMotor());

  int destroyed = 0;
  rig.vehicle->EngineDestroyed.add([&] { ++destroyed; });
  // The engine is lost while the vehicle is still held, which shows that holding comes first. The
  // motor is let go only in the step after the hold ends.
  rig.vehicle->setIsEngineDestroyed(true);
  steps(1);
  EXPECT_TRUE(axle.wheelJoint->useMotor()) << "a held vehicle brakes even without its engine";
  rig.vehicle->setWaiting(false);
  steps(1);
  EXPECT_FALSE(axle.wheelJoint->useMotor()) << "no engine: the wheels roll freely";
  // Rolling freely also means that the braking material is taken off again; otherwise its grip
  // would remain after the hold.
  EXPECT_EQ(axle.circleCollider->sharedMaterial(), axle.acceleratingMaterial);
  EXPECT_EQ(destroyed, 1);
  EXPECT_FALSE(rig.vehicle->active());
  EXPECT_EQ(rig.noise->active, 0);
}

TEST_F(VehicleTest, AFlippedVehicleDrivesLeftAndTheInitialSpeedFollowsTheTransform) {
  level();
  VehicleRig rig = makeVehicle(levelParent(), {0.0f, 0.0f}, {.speed = 3.0f, .force = 40.0f, .flipped = true});
  step(2);
  drain();
  // Positive motor speed turns the wheels counterclockwise, which drives to the left.
  EXPECT_GT(rig.vehicle->axles()[0].acceleratingMotor.motorSpeed, 0.0f);
  run();
  steps(150);
  EXPECT_LT(rig.vehicle->mainBody()->position().x, -4.0f);
  EXPECT_NEAR(rig.vehicle->mainBody()->velocity().x, -3.0f, 0.5f) << "the cap is measured along the flipped forward";

  // The vehicle is flipped, yet an initial speed of 2 gives +2 in x: it follows the transform's
  // direction, not the flipped flag. With no motor force and no step before the check, the
  // velocities are exactly those set at creation, on the chassis and both wheels alike.
  VehicleRig pushed = makeVehicle(levelParent(), {20.0f, 0.0f}, {.speed = 3.0f, .force = 0.0f, .initialSpeed = 2.0f, .flipped = true});
  ASSERT_EQ(pushed.vehicle->rigidbodies().size(), 3u);
  for (engine::RigidBody2D* b : pushed.vehicle->rigidbodies()) EXPECT_FLOAT_EQ(b->velocity().x, 2.0f);
}

TEST_F(VehicleTest, SingleHitsDecideEngineAndExplosionNeverTheSum) {
  level();
  VehicleRig rig = makeVehicle(levelParent(), {0.0f, 0.0f},
                               {.damageThreshold = 20.0f, .explosionDamageThreshold = 50.0f, .withZone = true});
  step(2);
  drain();
  VehicleDamageZone& zone = *rig.zone;
  EXPECT_FLOAT_EQ(zone.damageThreshold, 20.0f);
  int destroyed = 0;
  rig.vehicle->EngineDestroyed.add([&] { ++destroyed; });
  // 30 hits of 19 add up to 570, more than ten times the explosion threshold, while each single
  // hit stays below the engine's 20.
  for (int i = 0; i < 30; ++i) zone.applyDamage({0, 0}, 19.0f);
  EXPECT_FLOAT_EQ(zone.accumulatedDamage(), 570.0f);
  EXPECT_FALSE(rig.vehicle->isEngineDestroyed()) << "many small hits never destroy the engine";
  zone.applyDamage({0, 0}, 20.0f);
  EXPECT_TRUE(rig.vehicle->isEngineDestroyed()) << "a single hit of exactly the threshold does";
  EXPECT_EQ(destroyed, 1);
  // 30 is above the engine's threshold but below the 50 needed to explode, and the engine is
  // already lost, so nothing is announced.
  zone.applyDamage({0, 0}, 30.0f);
  EXPECT_EQ(destroyed, 1) << "a hit sets it only while the engine runs";
  EXPECT_FALSE(zone.isExploded());
  // Reaching exactly 50 explodes the zone, and this path announces the lost engine without asking
  // whether it was running, so the count goes to 2.
  zone.applyDamage({0, 0}, 50.0f);
  EXPECT_TRUE(zone.isExploded());
  EXPECT_FALSE(zone.alive());
  EXPECT_EQ(destroyed, 2) << "exploding always destroys the engine again";
  zone.applyDamage({0, 0}, 80.0f);
  EXPECT_EQ(destroyed, 2) << "a second explosive hit neither explodes again nor destroys again";
  // Critical damage does not ask either: it announces the loss again even on an exploded zone.
  zone.applyCriticalDamage();
  EXPECT_EQ(destroyed, 3) << "critical damage destroys the engine every time";
}

TEST_F(VehicleTest, DefaultThresholdsNeverLoseTheEngineToDamageAndOneEffectPerHit) {
  level();
  VehicleRig rig = makeVehicle(levelParent(), {0.0f, 0.0f}, {.withZone = true});
  step(2);
  drain();
  VehicleDamageZone& zone = *rig.zone;
  engine::SceneObject& e10 = engine::SceneObject::create("Spark");
  e10.setActive(false);
  engine::SceneObject& e50 = engine::SceneObject::create("Smoke");
  e50.setActive(false);
  engine::SceneObject& e100 = engine::SceneObject::create("Fire");
  e100.setActive(false);
  // The effects are listed by rising threshold and a hit spawns the highest one it reaches: 60
  // passes 10 and 50 but not 100, so only Smoke appears, and 5 reaches none.
  zone.damageParticleEffects = {{10.0f, &e10}, {50.0f, &e50}, {100.0f, &e100}};
  run();
  zone.applyDamage({1.0f, 2.0f}, 1e20f);
  EXPECT_FALSE(rig.vehicle->isEngineDestroyed());
  EXPECT_FALSE(zone.isExploded());
  // Lists the names of the spawned effects, which are gathered under one parent group. The group
  // may not exist yet or its object may be gone; both give an empty list.
  const auto effects = [] {
    const auto& groups = Vt::GameSDK::ConsistentPhysics::GlobalEntityInstantiator::parentGroups();
    auto it = groups.find("ParticleEffects");
    std::vector<std::string> names;
    if (it == groups.end() || !it->second) return names;
    for (int i = 0; i < it->second->transform().childCount(); ++i) names.push_back(it->second->transform().child(i).sceneObject().name());
    return names;
  };
  // Counted after the huge hit, which may have spawned an effect of its own, so only the next two
  // hits are measured.
  const std::size_t before = effects().size();
  zone.applyDamage({1.0f, 2.0f}, 60.0f);
  zone.applyDamage({1.0f, 2.0f}, 5.0f);
  const std::vector<std::string> after = effects();
  ASSERT_EQ(after.size(), before + 1) << "a hit of 60 spawns one effect; a hit of 5 none";
  // Searches for the name inside the spawned object's name, so an addition to the copy's name does
  // not matter.
  EXPECT_NE(after.back().find("Smoke"), std::string::npos) << "only the second: " << after.back();
}

TEST_F(VehicleTest, ATimedExplosionGoesOffAtItsDetonationTime) {
  level();
  VehicleRig rig = makeVehicle(levelParent(), {0.0f, 0.0f}, {.withZone = true});
  run();
  steps(2);
  auto& timed = rig.zone->sceneObject().addComponent<ExplodeVehicleDamageZone>();
  // Adding the component to an active object enables it at once with its default time. It is
  // switched off and on again so that the detonation time is worked out from 0.2.
  timed.setEnabled(false);
  timed.time = 0.2f;
  timed.setEnabled(true);
  // No step runs between enabling and this line, so both read the same simulated time.
  const float at = PhysicsStepper::time() + 0.2f;
  EXPECT_FLOAT_EQ(timed.detonationTime, at);
  EXPECT_FALSE(timed.hasTriggered());
  // 5 steps are 0.1 seconds, half the delay. The 7 that follow make 12 steps or 0.24 seconds, just
  // past the 0.2.
  steps(5);
  EXPECT_FALSE(rig.zone->isExploded()) << PhysicsStepper::time();
  steps(7);
  EXPECT_TRUE(rig.zone->isExploded());
  EXPECT_TRUE(rig.vehicle->isEngineDestroyed());
}

TEST_F(VehicleTest, TheEngineDestroyedVisibilityFollowsTheEngine) {
  level();
  VehicleRig rig = makeVehicle(levelParent(), {0.0f, 0.0f}, {});
  engine::SceneObject& smoke = engine::SceneObject::create("Smoke", &rig.vehicle->sceneObject().transform());
  auto& shown = smoke.addComponent<IsEngineDestroyedVisibility>();
  // The first steps let the visibility find its vehicle and settle; the expected value is a
  // definite false, not an empty optional.
  step(3);
  drain();
  EXPECT_EQ(shown.isVisible(), std::optional<bool>(false));
  rig.vehicle->setIsEngineDestroyed(true);
  // The visibility is read only after a step and a drain, so that the change of the engine has had
  // time to reach it.
  step();
  drain();
  EXPECT_EQ(shown.isVisible(), std::optional<bool>(true));
  // The engine can be given back, and the visibility has to return to hidden rather than stay on
  // after the first loss.
  rig.vehicle->setIsEngineDestroyed(false);
  step();
  drain();
  EXPECT_EQ(shown.isVisible(), std::optional<bool>(false));
}

}  // namespace
}  // namespace enttest
