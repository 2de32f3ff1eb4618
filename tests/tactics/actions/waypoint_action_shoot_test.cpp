// The penetrating shot: damage taken up zone by zone, impulses from the damage left, the end
// at a body without a zone, bridge links passed without loss.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/physics2d/collider_2d.h"
#include "engine/physics2d/rigid_body_2d.h"
#include "entities/humanoid/damage/damage_zone_simple.h"
#include "entities/humanoid/damage/damage_zone_vidade_link.h"
#include "tests/tactics/support/decisions_test.h"

namespace decisiontest {
namespace {

// A zone that records the shot's direct hits; its threshold is what it takes from the shot.
class TestZone : public Morn::Entities::Humanoid::ADamageZone {
  // Stands in for a real damage zone: each hit is appended to a list in order, so a test can read
  // back how often the zone was hit and how much the shot still carried on arrival.
  ENGINE_TYPE(TestZone, "Tests.ShotZone", Morn::Entities::Humanoid::ADamageZone)

 public:
  float threshold = 0.0f;
  std::vector<float> damages, impulses;
  int wrongTags = 0;

  void applyImpulse(const ImpulseImpact& i) override {
    impulses.push_back(i.impulse);
    // The comparison yields 0 or 1, so a hit with both tags wrong still counts once; a correct
    // shot leaves the sum at 0.
    wrongTags += i.origin != Origin::Manually || i.sourceType != Type::Direct;
  }
  void applyDamage(const DamageImpact& i) override {
    damages.push_back(i.damage);
    wrongTags += i.origin != Origin::Manually || i.sourceType != Type::Direct;
  }
  void applyCriticalDamage(engine::Vec2, Origin, Type) override {}
  engine::RigidBody2D* getRigidbody(engine::Vec2) const override { return nullptr; }
  // The same value is returned for every point and damage type, so the arithmetic in the tests
  // depends on the box's threshold alone.
  float getDamageThreshold(engine::Vec2, Type) const override { return threshold; }
};

// Tests build targets along the x axis with box(), then call fire(). The outcome is read from the
// recording zones and from the sound hook, which stores item names instead of playing them.
class ShootTest : public DecisionsTest {
 protected:
  void SetUp() override {
    DecisionsTest::SetUp();
    app().types().add<TestZone>();
    waypointWith("Stand", 0.0f, [&](engine::Transform& t) { gun = &action<WaypointActionInteractable_Shoot>(t, "Bow"); });
    // The hook is static and captures this fixture, so it outlives the test unless TearDown clears
    // it; left in place, it would point to a destroyed object.
    WaypointActionInteractable_Shoot::playImpactSound = [this](const std::string& id, engine::Vec2) { sounds.push_back(id); };
    gun->otherImpactAudioItem = "Thud";
  }
  void TearDown() override {
    WaypointActionInteractable_Shoot::playImpactSound = {};
    DecisionsTest::TearDown();
  }
  // A box at x on the line of fire; a zone when threshold >= 0 (a bridge link's zone with `link`).
  engine::RigidBody2D* box(float x, float threshold, bool withBody = true, bool link = false, float y = 0.0f,
                           engine::Transform* parent = nullptr) {
    // The name uses x cut to a whole number, so boxes at the same x but different heights share a
    // name; tests tell them apart by pointer or zone index.
    engine::SceneObject& o = engine::SceneObject::create("Box" + std::to_string(static_cast<int>(x)), parent);
    engine::RigidBody2D* body = nullptr;
    if (withBody) {
      body = &o.addComponent<engine::RigidBody2D>();
      body->setBodyType(engine::RigidbodyType2D::Dynamic);
      // Without gravity the dynamic boxes stay at the height of the line of fire while the world
      // steps.
      body->setGravityScale(0.0f);
    }
    o.transform().setPosition(engine::Vec3(x, y, 0.0f));
    // Two units high, a box at y 0 lies well clear of a shot fired at y 10, so one test can hold
    // two separate lines of fire.
    o.addComponent<engine::BoxCollider2D>().setSize({0.5f, 2.0f});
    if (link) {
      o.addComponent<Morn::Entities::Humanoid::DamageZone_VidadeLink>();
      // A null entry keeps the indexes in step with the order of the boxes: a link takes up a
      // place in the list but must not be dereferenced. Boxes with a negative threshold and no
      // link add no entry.
      zones.push_back(nullptr);
    } else if (threshold >= 0.0f) {
      auto& z = o.addComponent<TestZone>();
      z.threshold = threshold;
      zones.push_back(&z);
    }
    return body;
  }
  void fire(float y = 0.0f, const Morn::Entities::Humanoid::PhysicsEntity_Humanoid* shooter = nullptr) {
    step();
    gun->shoot({0.0f, y}, {1.0f, 0.0f}, shooter);
  }

  WaypointActionInteractable_Shoot* gun = nullptr;
  std::vector<TestZone*> zones;
  std::vector<std::string> sounds;
};

// The shot starts with 4000. The first zone takes 1000 and leaves 3000; the second takes 3500 and
// leaves -500, so the third is not reached. Each impulse is a hundredth of the damage on arrival,
// 4000 giving 40.
TEST_F(ShootTest, DamageIsTakenUpZoneByZoneUntilNoneIsLeft) {
  box(3.0f, 1000.0f);
  box(5.0f, 3500.0f);
  box(7.0f, 10.0f);
  fire();
  EXPECT_EQ(zones[0]->damages, (std::vector<float>{4000.0f}));
  EXPECT_EQ(zones[0]->impulses, (std::vector<float>{40.0f}));
  EXPECT_EQ(zones[1]->damages, (std::vector<float>{3000.0f}));
  EXPECT_EQ(zones[1]->impulses, (std::vector<float>{30.0f}));
  EXPECT_TRUE(zones[2]->damages.empty()) << "the shot ended at -500";
  EXPECT_EQ(zones[0]->wrongTags + zones[1]->wrongTags, 0) << "manual, direct hits";
  EXPECT_EQ(sounds, (std::vector<std::string>{"Thud", "Thud"}));
}

// Two lines of fire, at y 0 and y 10, each have a blocker without a zone in front of a zone at x
// 5. The blockers add no entry, so zones[0] is the lower target and zones[1] the upper.
TEST_F(ShootTest, BodyWithoutAZoneEndsTheShotAndOnlyALooseOneIsPushed) {
  engine::RigidBody2D* loose = box(3.0f, -1.0f);
  box(5.0f, 0.0f);
  box(3.0f, -1.0f, false, false, 10.0f);  // level geometry: a collider alone
  box(5.0f, 0.0f, true, false, 10.0f);
  fire();
  EXPECT_GT(loose->velocity().x, 0.0f);
  EXPECT_TRUE(zones[0]->damages.empty());
  fire(10.0f);
  EXPECT_TRUE(zones[1]->damages.empty());
  EXPECT_TRUE(sounds.empty());
}

// The link fills zones[0] with null, so the box behind it is zones[1]. It still receives the full
// 4000, while the two sounds show that the link was hit too.
TEST_F(ShootTest, BridgeLinkSoundsButPassesTheWholeDamageOn) {
  box(3.0f, 0.0f, true, true);
  box(5.0f, 1000.0f);
  fire();
  EXPECT_EQ(zones[1]->damages, (std::vector<float>{4000.0f}));
  EXPECT_EQ(sounds.size(), 2u);
}

TEST_F(ShootTest, ShooterIsPassedAndEachZoneIsHitOnceWithTheHumanoidSound) {
  gun->humanoidImpactAudioItem = "Flesh";
  TestSurvivor& shooter = survivor(anna);
  TestSurvivor& other = survivor(ben);
  // Zones below each survivor's object belong to that survivor.
  box(1.0f, 10.0f, true, false, 0.0f, &shooter.transform());
  // box() sets the world position after parenting, so the target stands at x 3 wherever the
  // survivor is.
  box(3.0f, 10.0f, true, false, 0.0f, &other.transform());
  // A second collider of the same zone, further along.
  engine::SceneObject& part = engine::SceneObject::create("Limb", &zones[1]->transform());
  // One unit past its parent at x 3, the limb lies on the same line of fire. Were it counted as a
  // separate hit, the zone would record a second damage of 3990 and "Flesh" would sound twice.
  part.transform().setLocalPosition(engine::Vec3(1.0f, 0.0f, 0.0f));
  part.addComponent<engine::BoxCollider2D>().setSize({0.5f, 2.0f});
  fire(0.0f, &shooter);
  EXPECT_TRUE(zones[0]->damages.empty()) << "the shooter's own zone";
  EXPECT_EQ(zones[1]->damages, (std::vector<float>{4000.0f}));
  EXPECT_EQ(sounds, (std::vector<std::string>{"Flesh"}));
}

TEST_F(ShootTest, AShotDestroysAPropZoneAndGoesOnWithWhatIsLeft) {
  // The negative threshold gives the crate a body but no recording zone, so the prop zone can be
  // added by hand and zones[0] is the box behind it.
  engine::RigidBody2D* crate = box(3.0f, -1.0f);
  auto& prop = crate->sceneObject().addComponent<Morn::Entities::Humanoid::DamageZone_Simple>();
  prop.damageThreshold = 100.0f;
  prop.rigidbody = crate;
  int destroyed = 0;
  prop.Destroyed.add([&] { ++destroyed; });
  box(5.0f, 1000.0f);
  fire();
  EXPECT_FALSE(prop.alive()) << "4000 is far above the prop's 100";
  EXPECT_EQ(destroyed, 1);
  EXPECT_GT(crate->velocity().x, 0.0f) << "the shot's impulse pushes the prop along";
  // Checked with an assert because the next lines index the list. The prop takes 100 of 4000,
  // which leaves 3900 and an impulse of 39.
  ASSERT_EQ(zones.size(), 1u);
  EXPECT_EQ(zones[0]->damages, (std::vector<float>{3900.0f})) << "the prop took its threshold of the damage";
  EXPECT_EQ(zones[0]->impulses, (std::vector<float>{39.0f}));
}

}  // namespace
}  // namespace decisiontest
