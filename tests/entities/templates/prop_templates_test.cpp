// The prop templates level files name: each builds the parts its kind consists of (one table),
// and made from them in a running level a vehicle drives the way it faces, a cannonball flies
// with the level's velocity, and a hit barrel goes off, destroys the crate beside it and spawns
// the flash that the timers remove.
#include <gtest/gtest.h>

#include "engine/render/global_shader_values.h"

#include <functional>
#include <string>
#include <vector>

#include "engine/physics2d/joint_2d.h"
#include "engine/render/particle_system.h"
#include "engine/render/renderer.h"
#include "engine/scene/instantiate.h"
#include "engine/scene/template_registry.h"
#include "entities/explosives/explosive_object.h"
#include "entities/explosives/explosive_object_damage_zone_destroyed_explode.h"
#include "entities/hazards/cannonball.h"
#include "entities/hazards/destroyable_object_module.h"
#include "scenes/presentation/consistent_timeline_stepper.h"
#include "entities/humanoid/damage/collision_sensor.h"
#include "entities/humanoid/damage/damage_zone_simple.h"
#include "entities/portals/portal.h"
#include "entities/portals/spline_path.h"
#include "entities/templates/prop_templates.h"
#include "entities/timers/consistent_destroy_in_seconds.h"
#include "entities/vehicles/axle_damage_zone.h"
#include "entities/vehicles/vehicle.h"
#include "entities/vehicles/vehicle_damage_zone.h"
#include "simulation/snapshots/physics/rigidbody2d_snapshot.h"
#include "tests/entities/support/level_props_test.h"

namespace enttest {
namespace {

namespace E = Morn::Entities;
using Templates = Morn::Entities::Templates::PropDimensions;

// Makes copies of the registered prop templates in a level with a floor and checks both their
// wiring and their behaviour. A test calls makePropLevel first, then spawn for each prop, because
// spawn hangs the copies under the level root that makePropLevel sets up. The table test inspects
// the copies without starting the run. The other two call run afterwards, so the props move into
// the physics scene with the level root, and then count simulation steps before they look at the
// results.
class PropTemplatesTest : public LevelPropsTest {
 protected:
  void SetUp() override {
    LevelPropsTest::SetUp();
    // spawn looks templates up by name, so they have to be registered before any test body runs.
    E::Templates::registerPropTemplates(app().engine().templates());
  }
  // An instance under an inactive holder, switched on after `before` has placed it.
  engine::SceneObject& spawn(const std::string& name, engine::Vec2 at,
                             const std::function<void(engine::SceneObject&)>& before = {}) {
    engine::SceneObject& holder = engine::SceneObject::create(name + " holder", levelParent());
    // With the holder off, the copy stays inactive in the hierarchy until it has its position and
    // the settings from `before`.
    holder.setActive(false);
    engine::InstantiateOptions o;
    o.parent = &holder.transform();
    engine::SceneObject* s = engine::instantiate(name, o);
    EXPECT_NE(s, nullptr) << name;
    s->transform().setPosition({at.x, at.y, 0.0f});
    // Runs after the placing, so it may also override the position.
    if (before) before(*s);
    holder.setActive(true);
    step(2);
    drain();
    return *s;
  }
  void makePropLevel() {
    makeEntityLevel();
    E::Templates::addPropServices(services()->sceneObject());
    step(2);
    drain();
    // The top of the floor is at y = 0 and it reaches from x = -40 to 40; props are spawned with y
    // = 0 as their ground height.
    box({0.0f, -0.5f}, {80.0f, 1.0f}, engine::RigidbodyType2D::Static, "Floor");
  }
};

// Every moving body comes back on a restart, and the kind is drawn.
void expectSimulatedAndDrawn(engine::SceneObject& root) {
  // Passing true takes in inactive children as well, so a body that starts switched off needs its
  // snapshot too.
  for (auto* b : root.getComponentsInChildren<engine::RigidBody2D>(true)) {
    if (b->bodyType() == engine::RigidbodyType2D::Static) continue;
    EXPECT_NE(b->getComponent<Vt::Snapshots::Rigidbody2DSnapshot>(), nullptr) << b->sceneObject().name();
  }
  EXPECT_FALSE(root.getComponentsInChildren<engine::MeshRenderer>(true).empty());
}

TEST_F(PropTemplatesTest, EachTemplateBuildsThePartsOfItsKind) {
  struct Case {
    const char* name;
    // A failed ASSERT inside a check returns from that lambda only, so the loop still goes on to
    // the remaining templates.
    std::function<void(engine::SceneObject&)> check;
  };
  const std::vector<Case> cases = {
      {"Vehicle.prefab",
       [](engine::SceneObject& root) {
         auto* v = root.getComponent<E::Vehicle::Vehicle>();
         ASSERT_NE(v, nullptr);
         ASSERT_NE(v->mainBody(), nullptr);
         const auto joints = v->mainBody()->sceneObject().getComponents<engine::WheelJoint2D>();
         ASSERT_EQ(joints.size(), 2u);
         for (auto* j : joints) {
           ASSERT_NE(j->connectedBody(), nullptr);
           auto* wheel = j->connectedBody()->sceneObject().getComponent<engine::CircleCollider2D>();
           ASSERT_NE(wheel, nullptr);
           EXPECT_FLOAT_EQ(wheel->radius(), Templates::kWheelRadius);
           EXPECT_NE(j->connectedBody()->sceneObject().getComponent<E::Vehicle::AxleDamageZone>(), nullptr);
         }
         auto* zone = v->mainBody()->sceneObject().getComponent<E::Vehicle::VehicleDamageZone>();
         ASSERT_NE(zone, nullptr);
         ASSERT_NE(zone->explosiveObject.get(), nullptr) << "the fuel";
         EXPECT_FALSE(zone->explosiveObject->timedExplosive());
         EXPECT_NE(zone->explosiveObject->explosionEffectPrefab(), nullptr);
       }},
      {"ExplosiveBarrel.prefab",
       [](engine::SceneObject& root) {
         auto* e = root.getComponentInChildren<E::Explosives::ExplosiveObject>(true);
         ASSERT_NE(e, nullptr);
         EXPECT_FALSE(e->timedExplosive());
         EXPECT_FLOAT_EQ(e->explosionRadius(), Templates::kBarrelBlastRadius);
         EXPECT_GT(e->explosionDamage(), 0);
         EXPECT_NE(e->explosionEffectPrefab(), nullptr);
         EXPECT_NE(e->_objectHierarchy.get(), nullptr) << "hidden once it went off";
         auto* zone = e->sceneObject().getComponent<E::Humanoid::DamageZone_Simple>();
         ASSERT_NE(zone, nullptr);
         // Compared with the copy's own body and not just with null: a reference left pointing
         // into the template would be non-null and still wrong.
         EXPECT_EQ(zone->rigidbody.get(), e->sceneObject().getComponent<engine::RigidBody2D>());
         EXPECT_NE(e->sceneObject().getComponent<E::Humanoid::CollisionSensor>(), nullptr) << "hard hits reach the zone";
         auto* wire = e->sceneObject().getComponent<E::Explosives::ExplosiveObjectDamageZoneDestroyedExplode>();
         ASSERT_NE(wire, nullptr);
         EXPECT_EQ(wire->damageZone.get(), zone);
         EXPECT_EQ(wire->explosiveObject.get(), e);
       }},
      {"Crate.prefab",
       [](engine::SceneObject& root) {
         auto* zone = root.getComponentInChildren<E::Humanoid::DamageZone_Simple>(true);
         ASSERT_NE(zone, nullptr);
         EXPECT_NE(zone->rigidbody.get(), nullptr);
         auto* module = root.getComponentInChildren<E::Hazards::DestroyableObjectModule>(true);
         ASSERT_NE(module, nullptr);
         // The module has to watch the same zone that takes the damage, or destroying the zone
         // would leave the crate standing.
         EXPECT_EQ(module->simpleDamageZone(), zone);
         EXPECT_FALSE(module->destroyed());
       }},
      {"Cannonball.prefab",
       [](engine::SceneObject& root) {
         EXPECT_NE(root.getComponent<E::Hazards::Cannonball>(), nullptr);
         auto* body = root.getComponent<engine::RigidBody2D>();
         ASSERT_NE(body, nullptr);
         EXPECT_EQ(body->bodyType(), engine::RigidbodyType2D::Dynamic);
         EXPECT_NE(root.getComponent<engine::CircleCollider2D>(), nullptr);
       }},
      {"Portal.prefab",
       [](engine::SceneObject& root) {
         auto* p = root.getComponent<E::Portals::Portal>();
         ASSERT_NE(p, nullptr);
         ASSERT_NE(p->spline(), nullptr);
         // The ends are kPortalSpan apart at equal height, as checked below, so a straight path
         // would be exactly that long. Being longer proves that the path bends.
         EXPECT_GT(p->spline()->length(), Templates::kPortalSpan);
         EXPECT_GT(p->portalDurationSteps(), 0);
         EXPECT_TRUE(p->canBeUsed(Morn::Directions::Direction::Up));
         EXPECT_TRUE(p->canBeUsed(Morn::Directions::Direction::Down));
         // The path runs from the entrance pad to the exit pad.
         const engine::Vec2 start = p->spline()->evaluatePosition(0.0f), end = p->spline()->evaluatePosition(1.0f);
         EXPECT_NEAR(end.x - start.x, Templates::kPortalSpan, 1e-4f);
         EXPECT_NEAR(end.y, start.y, 1e-4f);
       }},
      {"WarningLight.prefab",
       [](engine::SceneObject& root) {
         auto* stepper = root.getComponent<Vt::GameSDK::ConsistentTimelineStepper>();
         ASSERT_NE(stepper, nullptr);
         EXPECT_TRUE(stepper->Stepping()) << "it follows the run's steps from the start";
         ASSERT_NE(stepper->player(), nullptr);
         EXPECT_EQ(stepper->player()->wrap, engine::TimelineWrap::Loop);
         engine::Transform* lamp = root.transform().find("Lamp");
         ASSERT_NE(lamp, nullptr);
         // Bound to this copy's own lamp, which is on during the first 0.4 s of each second.
         stepper->setStep(5);
         EXPECT_TRUE(lamp->sceneObject().activeSelf());
         // The fallback differs from the expected value, so a range that was never set fails here.
         EXPECT_FLOAT_EQ(engine::ShaderGlobals::floatOr("PointLight1Range", 0.0f), 2.2f) << "the lit lamp shines";
         stepper->setStep(30);
         EXPECT_FALSE(lamp->sceneObject().activeSelf());
         // The fallback is -1 this time, since with 0 a missing value would pass as a dark lamp.
         EXPECT_FLOAT_EQ(engine::ShaderGlobals::floatOr("PointLight1Range", -1.0f), 0.0f) << "and goes dark";
         stepper->setStep(55);
         EXPECT_TRUE(lamp->sceneObject().activeSelf()) << "looped";
       }},
  };
  // A template added to the registry's names without a case here fails at once.
  ASSERT_EQ(cases.size(), E::Templates::propTemplateNames().size());
  makePropLevel();
  // Six cases 12 apart stand at x = -30 to 30, all on the floor and clear of each other. More
  // cases need a wider floor or a smaller distance: an eighth would stand at 54.
  float x = -30.0f;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    engine::SceneObject& root = spawn(c.name, {x, 0.0f});
    x += 12.0f;
    c.check(root);
    expectSimulatedAndDrawn(root);
  }
}

TEST_F(PropTemplatesTest, AVehicleDrivesTheWayItFaces) {
  makePropLevel();
  // The two start 20 apart and drive towards each other, so each has less than 10 to go before
  // they meet. Keep that in mind when raising the step count or the speed.
  auto& right = *spawn("Vehicle.prefab", {-10.0f, 0.0f}).getComponent<E::Vehicle::Vehicle>();
  auto& left = *spawn("Vehicle.prefab", {10.0f, 0.0f}, [](engine::SceneObject& o) {
                  o.getComponent<E::Vehicle::Vehicle>()->setFlipped(true);
                }).getComponent<E::Vehicle::Vehicle>();
  run();
  // Taken after the run has started, so settling on the wheels beforehand does not count as
  // driving.
  const float rightX = right.mainBody()->position().x, leftX = left.mainBody()->position().x;
  steps(150);
  EXPECT_GT(right.mainBody()->position().x - rightX, 2.0f);
  EXPECT_LT(left.mainBody()->position().x - leftX, -2.0f);
  EXPECT_TRUE(right.grounded());
  // At most its own speed, on the ground it was made to stand on.
  EXPECT_LE(right.mainBody()->velocity().x, right.speed() * 1.05f);
  // The floor's top is at 0, so the body's y is its height above the ground; a vehicle that tipped
  // over or sank would leave this band.
  EXPECT_NEAR(right.mainBody()->position().y, Templates::kChassisAboveGround, 0.2f);
}

TEST_F(PropTemplatesTest, ACannonballFliesWithTheLevelsVelocityAndAHitBarrelBlowsUpTheCrateBesideIt) {
  makePropLevel();
  auto& ball = spawn("Cannonball.prefab", {-5.0f, 3.0f}, [](engine::SceneObject& o) {
    auto* c = o.getComponent<E::Hazards::Cannonball>();
    // Set while the copy is still inactive. The expected velocity is direction times speed, 1 * 5
    // = 5 along x.
    c->direction = {1.0f, 0.0f};
    c->speed = 5.0f;
  });
  auto* barrel = spawn("ExplosiveBarrel.prefab", {8.0f, 0.0f}).getComponentInChildren<E::Explosives::ExplosiveObject>();
  ASSERT_NE(barrel, nullptr);
  // Only 1.2 from the barrel, so that the blast reaches it.
  auto* crate = spawn("Crate.prefab", {9.2f, 0.0f}).getComponentInChildren<E::Hazards::DestroyableObjectModule>();
  ASSERT_NE(crate, nullptr);
  run();
  EXPECT_NEAR(ball.getComponent<engine::RigidBody2D>()->velocity().x, 5.0f, 0.2f);
  // A hit over its zone's threshold sets it off in the next explosives pass.
  auto* zone = barrel->sceneObject().getComponent<E::Humanoid::DamageZone_Simple>();
  // The damage is applied straight to the zone; the cannonball plays no part in it. One above the
  // threshold keeps the hit over the limit if the template's value changes.
  zone->applyDamage({barrel->explosionOrigin(), {1.0f, 0.0f}, zone->damageThreshold + 1.0f});
  steps(2);
  EXPECT_FALSE(barrel->active());
  EXPECT_FALSE(barrel->_objectHierarchy->activeSelf()) << "the barrel's drawing is hidden";
  // The flash, the blast's smoke and debris around it, and the crate's splinters: each ends on its own timer.
  EXPECT_EQ(engine::findObjectsOfType<E::ConsistentDestroyInSeconds>().size(), 3u);
  EXPECT_TRUE(crate->destroyed()) << "the blast destroyed the crate's zone";
  EXPECT_FALSE(crate->transform().child(0).sceneObject().activeSelf()) << "and its planks are no longer drawn";
  int flying = 0;
  // Summed over all systems, so the check does not depend on how the particles are shared between
  // the blast and the crate.
  for (engine::ParticleSystem* ps : engine::findObjectsOfType<engine::ParticleSystem>()) flying += ps->particleCount();
  EXPECT_GT(flying, 40) << "smoke, debris and splinters";
  // This makes 42 steps since the hit, and the next wait makes 112. The two waits separate the
  // short timer from the longer ones, so a changed lifetime in the templates may need new step
  // counts.
  steps(40);
  EXPECT_EQ(engine::findObjectsOfType<E::ConsistentDestroyInSeconds>().size(), 2u) << "the flash gone after its half second";
  steps(70);
  EXPECT_TRUE(engine::findObjectsOfType<E::ConsistentDestroyInSeconds>().empty()) << "the rest settled and gone";
  // The particle systems have to go with their timers; one left behind would pile up with every
  // explosion.
  EXPECT_TRUE(engine::findObjectsOfType<engine::ParticleSystem>().empty());
}

}  // namespace
}  // namespace enttest
