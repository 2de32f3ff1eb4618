// Chain reactions: a barrel whose damage zone an explosion destroys goes off one step after
// that explosion, so a row of barrels goes off step by step; two barrels due in the same step
// both go off in it; a restart re-arms the barrels and revives their zones.
#include <gtest/gtest.h>

#include <vector>

#include "entities/explosives/explosive_object.h"
#include "entities/explosives/explosive_object_damage_zone_destroyed_explode.h"
#include "entities/explosives/explosive_object_handler.h"
#include "entities/humanoid/damage/damage_zone_simple.h"
#include "tests/entities/support/level_props_test.h"

namespace enttest {
namespace {

using namespace Morn::Entities::Explosives;
using Morn::Entities::Humanoid::DamageZone_Simple;

struct Barrel {
  ExplosiveObject* explosive = nullptr;
  DamageZone_Simple* zone = nullptr;
  int explodedAtStep = -1;
};

class ChainReactionTest : public LevelPropsTest {
 protected:
  void SetUp() override {
    LevelPropsTest::SetUp();
    makeEntityLevel();
    service<ExplosiveObjectHandler>("Explosives");
  }
  // An untimed barrel with a prop zone (threshold 100) wired to set it off, blast radius 3.
  Barrel& barrel(float x) {
    engine::SceneObject& o = engine::SceneObject::create("Barrel", levelParent());
    o.setActive(false);
    o.transform().setPosition({x, 0.0f, 0.0f});
    auto& b = o.addComponent<engine::RigidBody2D>();
    b.setBodyType(engine::RigidbodyType2D::Dynamic);
    b.setGravityScale(0.0f);
    o.addComponent<engine::BoxCollider2D>().setSize({0.6f, 0.6f});
    Barrel& made = barrels.emplace_back();
    made.zone = &o.addComponent<DamageZone_Simple>();
    made.zone->rigidbody = &b;
    made.explosive = &o.addComponent<ExplosiveObject>();
    made.explosive->_explosionRadius = 3.0f;
    made.explosive->_explosionImpulse = 0.0f;
    made.explosive->_explosionDamage = 1000;
    auto& wire = o.addComponent<ExplosiveObjectDamageZoneDestroyedExplode>();
    wire.damageZone = made.zone;
    wire.explosiveObject = made.explosive;
    o.setActive(true);
    return made;
  }
  // Steps until every barrel went off (or `n` steps), noting the step each one went off in.
  void stepAndWatch(int n) {
    steps(n, [this] {
      for (Barrel& b : barrels)
        if (b.explodedAtStep < 0 && !b.explosive->active()) b.explodedAtStep = PhysicsStepper::step();
    });
  }
  std::vector<Barrel> barrels;
};

TEST_F(ChainReactionTest, ABlastThatDestroysABarrelsZoneSetsItOffInTheNextStep) {
  barrels.reserve(3);
  Barrel& first = barrel(0.0f);
  Barrel& second = barrel(2.0f);
  Barrel& third = barrel(4.5f);  // out of the first blast, inside the second
  run();
  steps(1);
  int destroyed = 0;
  second.zone->Destroyed.add([&] { ++destroyed; });
  first.explosive->explodeExternal();
  stepAndWatch(6);
  ASSERT_GT(first.explodedAtStep, 0);
  EXPECT_FALSE(second.zone->alive()) << "destroyed by the first blast";
  EXPECT_EQ(destroyed, 1);
  EXPECT_EQ(second.explodedAtStep, first.explodedAtStep + 1) << "the next step's pass sets it off";
  EXPECT_EQ(third.explodedAtStep, first.explodedAtStep + 2) << "the chain spreads one step per link";
  EXPECT_TRUE(first.zone->alive()) << "a barrel's own blast does not reach its hidden body";

  restart();
  for (Barrel& b : barrels) {
    EXPECT_TRUE(b.explosive->active()) << "re-armed";
    EXPECT_TRUE(b.zone->alive()) << "revived without an event";
    b.explodedAtStep = -1;
  }
  EXPECT_EQ(destroyed, 1);
  // The same chain goes off again in the restarted run.
  steps(1);
  first.explosive->explodeExternal();
  stepAndWatch(6);
  ASSERT_GT(first.explodedAtStep, 0);
  EXPECT_EQ(destroyed, 2);
  EXPECT_EQ(second.explodedAtStep, first.explodedAtStep + 1);
  EXPECT_EQ(third.explodedAtStep, first.explodedAtStep + 2);
}

TEST_F(ChainReactionTest, TwoBarrelsDueInTheSameStepBothGoOffInIt) {
  barrels.reserve(2);
  Barrel& first = barrel(0.0f);
  Barrel& second = barrel(2.0f);
  run();
  steps(1);
  first.explosive->explodeExternal();
  second.explosive->explodeExternal();
  stepAndWatch(3);
  ASSERT_GT(first.explodedAtStep, 0);
  EXPECT_EQ(second.explodedAtStep, first.explodedAtStep) << "its zone was destroyed, it was due already";
  EXPECT_FALSE(second.zone->alive());
}

TEST_F(ChainReactionTest, AZoneDestroyedWhileTheWireIsOffSetsNothingOff) {
  barrels.reserve(1);
  Barrel& lone = barrel(0.0f);
  run();
  steps(1);
  lone.explosive->sceneObject().getComponent<ExplosiveObjectDamageZoneDestroyedExplode>()->setEnabled(false);
  lone.zone->applyDamage({{0.0f, 0.0f}, {1.0f, 0.0f}, 500.0f});
  ASSERT_FALSE(lone.zone->alive());
  stepAndWatch(3);
  EXPECT_TRUE(lone.explosive->active()) << "an untimed barrel without its wire never goes off";
}

}  // namespace
}  // namespace enttest
