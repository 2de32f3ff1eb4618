#include <gtest/gtest.h>

#include "entities/humanoid/damage/damage_zone_simple.h"
#include "tactics/areas/death_zone.h"
#include "tactics/tactics_types.h"
#include "tests/entities/support/entities_test.h"

namespace {

using Morn::Entities::Humanoid::DamageZone_Simple;
using Morn::Tactics::DeathZone;
using Walker = enttest::ProbeEntity;
using simtest::PhysicsStepper;

class DeathZoneTest : public enttest::EntitiesTest {
 protected:
  void SetUp() override {
    EntitiesTest::SetUp();
    registerTacticsTypes(app().types());
    makeEntityLevel();
  }
  DeathZone& makeZone(float surviveTime) {
    engine::SceneObject& o = engine::SceneObject::create("Death", stepper->sceneObject().transform().parent());
    o.setActive(false);
    auto& z = o.addComponent<DeathZone>();
    z.surviveTime = surviveTime;
    o.setActive(true);
    return z;
  }
  // Steps until `seconds` of simulated time have passed since `from`.
  void runFor(float from, float seconds) {
    app().stepUntil([&] { return PhysicsStepper::time() >= from + seconds; }, 400);
  }
};

// Kept inside for longer than the survive time: without a damage zone the entity is switched
// off, with one the zone takes critical damage (the entity itself stays on for the zone to end it).
TEST_F(DeathZoneTest, AnEntityInsideLongerThanTheSurviveTimeDies) {
  DeathZone& zone = makeZone(0.5f);
  EXPECT_EQ(zone.order(), 30);
  Walker& bare = spawn<Walker>("Bare");
  Walker& armoured = spawn<Walker>("Zoned");
  auto& damageZone = armoured.sceneObject().addComponent<DamageZone_Simple>();
  setState("SimulateMode");
  ASSERT_TRUE(runUntilStepping());
  const float entered = PhysicsStepper::time();
  for (int i = 0; i < 40 && PhysicsStepper::time() < entered + 0.9f; ++i) {
    zone.entityTouching(bare, PhysicsStepper::step());
    zone.entityTouching(armoured, PhysicsStepper::step());
    step();
    if (PhysicsStepper::time() < entered + 0.4f) {
      EXPECT_TRUE(bare.active()) << "still within the survive time";
      EXPECT_TRUE(damageZone.alive());
    }
  }
  EXPECT_FALSE(bare.active());
  EXPECT_FALSE(damageZone.alive());
  EXPECT_TRUE(armoured.active());
}

TEST_F(DeathZoneTest, AnEntityThatLeavesInTimeLives) {
  DeathZone& zone = makeZone(1.0f);
  Walker& w = spawn<Walker>("W");
  setState("SimulateMode");
  ASSERT_TRUE(runUntilStepping());
  const float entered = PhysicsStepper::time();
  zone.entityTouching(w, PhysicsStepper::step());
  step();
  zone.entityLeft(w, PhysicsStepper::step());
  runFor(entered, 1.5f);
  EXPECT_TRUE(w.active());
  EXPECT_FALSE(zone.entityStillIntersecting(w));
}

}  // namespace
