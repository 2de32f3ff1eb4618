// Explosives: fuses and external triggers, the falloff over the distance, bare bodies pushed
// away from the blast, one impact per damage zone from its nearest collider, and bridge links
// in the radius broken through the bridge's own break path.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <vector>

#include "entities/explosives/explosive_object.h"
#include "entities/explosives/explosive_object_handler.h"
#include "entities/explosives/link_explosion_target.h"
#include "tests/entities/support/level_props_test.h"
#include "tests/vidade/support/vidade_test.h"

namespace enttest {
namespace {

using namespace Morn::Entities::Explosives;

TEST(ExplosionFalloffTest, FractionOverTheNormalisedDistance) {
  const engine::AnimationCurve linear = engine::AnimationCurve::linear(0.0f, 1.0f, 1.0f, 0.0f);
  struct Case {
    float distance, radius, fraction;
  };
  // With a curve falling from 1 to 0 the fraction is 1 - distance / radius: 1.5 of 2 is 0.75 of
  // the way out and leaves 0.25. Past the radius it stays at 0, and a negative distance counts as
  // 0 and gives 1.
  const Case cases[] = {{0.0f, 2.0f, 1.0f}, {1.0f, 2.0f, 0.5f}, {1.5f, 2.0f, 0.25f},
                        {2.0f, 2.0f, 0.0f}, {5.0f, 2.0f, 0.0f}, {-1.0f, 2.0f, 1.0f}};
  for (const Case& c : cases)
    EXPECT_NEAR(ExplosiveObjectHandler::falloff(linear, c.distance, c.radius), c.fraction, 1e-5f)
        << c.distance << " of " << c.radius;
  // A point at the origin is pushed along (1, 1).
  const engine::Vec2 v = ExplosiveObjectHandler::blastVector({3.0f, 4.0f}, {3.0f, 4.0f}).normalized();
  EXPECT_NEAR(v.x, std::sqrt(0.5f), 1e-6f);
  EXPECT_NEAR(v.y, std::sqrt(0.5f), 1e-6f);
}

// A zone that records what it was handed.
class RecordingZone : public engine::HostBehaviour, public IExplosionTarget {
  ENGINE_TYPE(RecordingZone, "Tests.RecordingZone", engine::HostBehaviour)

 public:
  std::vector<ExplosionImpact> impacts;
  // Gives the same body whatever point is asked about, so both colliders of the zone in the test
  // below lead to one rigid body.
  engine::RigidBody2D* explosionRigidbody(engine::Vec2) const override {
    return sceneObject().getComponent<engine::RigidBody2D>();
  }
  void applyExplosion(const ExplosionImpact& impact) override { impacts.push_back(impact); }
};

class ExplosivesTest : public LevelPropsTest {
 protected:
  void SetUp() override {
    LevelPropsTest::SetUp();
    app().types().add<RecordingZone>();
  }
  // The object stays inactive until its fields are set, so activation arms the explosive with
  // these values and not with the defaults. A negative timer makes it untimed: it then goes off
  // only through explodeExternal().
  ExplosiveObject& explosive(engine::Vec2 at, float timer, float radius, float impulse, int damage) {
    engine::SceneObject& o = engine::SceneObject::create("Barrel", levelParent());
    o.setActive(false);
    o.transform().setPosition({at.x, at.y, 0.0f});
    auto& e = o.addComponent<ExplosiveObject>();
    e.timer = timer;
    e._explosionRadius = radius;
    e._explosionImpulse = impulse;
    e._explosionDamage = damage;
    o.setActive(true);
    return e;
  }
};

TEST_F(ExplosivesTest, FusesRunDownTimedExplosivesOnlyAndEachGoesOffOncePerActivation) {
  makeEntityLevel();
  auto& handler = service<ExplosiveObjectHandler>("Explosives");
  EXPECT_EQ(handler.order(), 25);
  ExplosiveObject& timed = explosive({0, 50}, 0.1f, 1.0f, 0.0f, 0);
  ExplosiveObject& untimed = explosive({10, 50}, -1.0f, 1.0f, 0.0f, 0);
  ASSERT_EQ(handler.explosives().size(), 2u);
  EXPECT_TRUE(timed.active());
  EXPECT_FLOAT_EQ(timed.currentTimer(), 0.1f);
  // The untimed explosive was given -1 but reports 1, and the same check after the steps shows
  // that this value does not run down.
  EXPECT_FLOAT_EQ(untimed.currentTimer(), 1.0f);
  run();
  // The fuse needs 0.1 / 0.02 = 5 steps; ten leave room for rounding and for the step in which the
  // handler acts.
  steps(10);
  EXPECT_FALSE(timed.active()) << "0.1 s fuse at 0.02 s per step";
  EXPECT_TRUE(untimed.active()) << "an untimed explosive never goes off by itself";
  EXPECT_FLOAT_EQ(untimed.currentTimer(), 1.0f);

  timed.explodeExternal();
  EXPECT_FALSE(timed.active()) << "an exploded explosive ignores the trigger";
  // The trigger only marks the explosive as due. The handler's next pass sets it off, which is why
  // one more step comes before the last check.
  untimed.explodeExternal();
  EXPECT_TRUE(untimed.active()) << "goes off in the next handler run, not at once";
  steps(1);
  EXPECT_FALSE(untimed.active());
}

TEST_F(ExplosivesTest, BodiesArePushedAwayAndAZoneGetsOneImpactFromItsNearestCollider) {
  makeEntityLevel();
  service<ExplosiveObjectHandler>("Explosives");
  engine::BoxCollider2D& right = box({2.0f, 0.0f}, {0.5f, 0.5f}, engine::RigidbodyType2D::Dynamic, "Right");
  right.attachedRigidbody()->setGravityScale(0.0f);
  engine::BoxCollider2D& far = box({9.0f, 0.0f}, {0.5f, 0.5f}, engine::RigidbodyType2D::Dynamic, "Far");
  // A zone with two colliders at 1 and 3 units from the blast.
  engine::RigidBody2D& zoneBody = body("Zone", {-2.0f, 0.0f}, engine::RigidbodyType2D::Dynamic);
  auto& zone = zoneBody.sceneObject().addComponent<RecordingZone>();
  engine::SceneObject& nearPart = engine::SceneObject::create("Near", &zoneBody.sceneObject().transform());
  // Near is centred at x = -1.5 and spans -2 to -1; FarPart is centred at -3 and spans -3.5 to
  // -2.5. Both lie within the radius of 4, so a handler that worked per collider would record two
  // impacts.
  nearPart.transform().setLocalPosition({0.5f, 0.0f, 0.0f});
  nearPart.addComponent<engine::BoxCollider2D>().setSize({1.0f, 0.2f});
  engine::SceneObject& farPart = engine::SceneObject::create("FarPart", &zoneBody.sceneObject().transform());
  farPart.transform().setLocalPosition({-1.0f, 0.0f, 0.0f});
  farPart.addComponent<engine::BoxCollider2D>().setSize({1.0f, 0.2f});
  ExplosiveObject& e = explosive({0.0f, 0.0f}, -1.0f, 4.0f, 8.0f, 10);
  run();
  // Without gravity the bodies stay level with the blast, so the push has no vertical part and the
  // y check can be tight.
  world().setGravity({0.0f, 0.0f});
  steps(1);
  // Taken just before the trigger, so the difference below holds what the blast added and not any
  // earlier motion.
  const engine::Vec2 before = right.attachedRigidbody()->velocity();
  e.explodeExternal();
  steps(1);
  EXPECT_FALSE(e.active());
  const engine::Vec2 v = right.attachedRigidbody()->velocity() - before;
  EXPECT_GT(v.x, 0.0f) << "pushed away from the blast";
  EXPECT_NEAR(v.y, 0.0f, 1e-4f);
  EXPECT_EQ(far.attachedRigidbody()->velocity().x, 0.0f) << "outside the radius";
  ASSERT_EQ(zone.impacts.size(), 1u) << "one impact per zone, however many colliders are in range";
  const ExplosionImpact& hit = zone.impacts[0];
  EXPECT_NEAR(hit.closestPoint.x, -1.0f, 0.02f) << "from the nearer collider";
  EXPECT_LT(hit.direction.x, -0.99f);
  // The push acts at the zone body's centre of mass (x about -2.25), 2.25 / 4 into the radius.
  const float f = 1.0f - std::fabs(hit.position.x) / 4.0f;
  // At x = -2.25 the fraction is 1 - 2.25 / 4 = 0.4375, which gives an impulse of 8 * 0.4375 = 3.5
  // and a damage of floor(4.375) = 4. The fraction is worked out from the recorded position, so a
  // slight drift of the body does not upset the check.
  EXPECT_NEAR(hit.impulse, 8.0f * f, 1e-3f);
  EXPECT_FLOAT_EQ(hit.damage, std::floor(10.0f * f)) << "damage is floored";
}

TEST_F(ExplosivesTest, ARestartReArmsAnExplodedExplosive) {
  makeEntityLevel();
  service<ExplosiveObjectHandler>("Explosives");
  ExplosiveObject& timed = explosive({0, 50}, 0.1f, 1.0f, 0.0f, 0);
  run();
  steps(10);
  ASSERT_FALSE(timed.active());
  restart();
  EXPECT_TRUE(timed.active()) << "snapshot 0 writes back the armed state";
  EXPECT_GT(timed.currentTimer(), 0.0f);
  steps(10);
  EXPECT_FALSE(timed.active()) << "and the fuse runs again";
}

// Joins two fixtures: one supplies the level and the explosives, the other the bridge. Names are
// qualified where it matters which base is meant.
class ExplosiveBridgeTest : public ExplosivesTest, public vidadetest::BridgeLevel {
 protected:
  void SetUp() override {
    ExplosivesTest::SetUp();
    registerVidadeTypes(app().types());
    makeTemplates();
    // Added to the prefab and not to single links, so that the links built from it later carry the
    // target.
    woodConfig->prefab->addComponent<LinkExplosionTarget>();
  }
  void TearDown() override {
    // The stepper was given the address of a member of this fixture, so it has to let go of it
    // before the fixture is destroyed. Doing it here also covers a test that stops early at a
    // failed assertion.
    PhysicsStepper::unRegisterConsistentService(&runStart);
    ExplosivesTest::TearDown();
  }
  vidadetest::RunStartService runStart;
};

TEST_F(ExplosiveBridgeTest, LinksInTheRadiusBreakThroughTheBridgesBreakPath) {
  EntitiesTest::makeEntityLevel();
  makeServices(100000);
  // Points the level fixture at the bridge's root, so that both fixtures work on one level.
  levelRoot = BridgeLevel::root;
  step(2);
  drain();
  anchor({0, 0});
  anchor({8, 0});
  step(1);
  drain();
  // The bridge is built from the service's init callback: eight links, each one unit long, in a
  // row from the anchor at 0 to the one at 8. The history lock lives until the callback returns
  // and so covers all eight builds.
  runStart.onInit = [this] {
    auto lock = Vt::Undo::ChangeHistory::lock();
    for (int i = 0; i < 8; ++i) build({static_cast<float>(i), 0.0f}, {static_cast<float>(i) + 1.0f, 0.0f});
  };
  PhysicsStepper::registerConsistentService(&runStart);
  service<ExplosiveObjectHandler>("Explosives");
  // At 0.6 above the deck a radius of 1 reaches sqrt(1 - 0.36) = 0.8 to either side, from x = 3.7
  // to 5.3, and so touches the links starting at 3, 4 and 5. The joints at 4 and 5 are about 0.78
  // away, the one at 3 about 1.62.
  ExplosiveObject& e = explosive({4.5f, 0.6f}, -1.0f, 1.0f, 5.0f, 100);
  run();
  steps(5);
  const auto& links = manager->simulatedLinks();
  ASSERT_EQ(links.size(), 8u);
  std::vector<float> leftEnds;  // a broken link lets go of its joints
  for (const auto& l : links) {
    ASSERT_FALSE(l->isBroken());
    // The smaller x is the left end whichever way round the link holds its joints. Rounding
    // removes the little the bridge has moved in five steps and leaves whole numbers to compare.
    leftEnds.push_back(std::round(std::min(l->getJointPosition(0).x, l->getJointPosition(1).x)));
  }
  e.explodeExternal();
  steps(2);
  std::vector<float> broken;  // left ends of the broken links
  // leftEnds was filled in the order of links, so the same index means the same link before and
  // after the blast. An empty entry is skipped.
  for (std::size_t i = 0; i < links.size(); ++i)
    if (links[i] && links[i]->isBroken()) broken.push_back(leftEnds[i]);
  // Sorted because the test is about which links broke, not about their order in the manager.
  std::sort(broken.begin(), broken.end());
  // Three links reach into the radius; the blast acts at each link's body, which sits at its
  // left joint, and the link from 3 has its body outside the radius (no damage).
  EXPECT_EQ(broken, (std::vector<float>{4.0f, 5.0f}));
}

}  // namespace
}  // namespace enttest
