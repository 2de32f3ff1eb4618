// A destroyable prop: its visuals hide when one hit above the zone's threshold destroys it (not
// at the threshold itself), its breaking effect flies off with the last impulse times the
// factor of that impulse's origin, and a restart shows the prop again, alive.
#include <gtest/gtest.h>

#include <string>

#include "engine/render/particle_system.h"
#include "entities/hazards/destroyable_object_module.h"
#include "entities/hazards/destruction_effect_spawner.h"
#include "entities/humanoid/damage/damage_zone_simple.h"
#include "simulation/spawning/global_entity_instantiator.h"
#include "tests/entities/support/level_props_test.h"

namespace enttest {
namespace {

using Morn::Entities::Hazards::DestroyableObjectModule;
using Morn::Entities::Hazards::DestructionEffectSpawner;
using Morn::Entities::Humanoid::ADamageZone;
using Morn::Entities::Humanoid::DamageZone_Simple;

class DestroyablePropTest : public LevelPropsTest {
 protected:
  // Builds a crate with the damage zone on its root and the module and spawner on a child. The
  // crate stays inactive until the zone's body and the spawner's prefab and factors are set, so
  // nothing starts up half wired.
  void SetUp() override {
    LevelPropsTest::SetUp();
    makeEntityLevel();
    // The template is kept inactive and outside the level parent; effects() looks only at the
    // "Effects" group, so the template itself is not counted.
    splinters = &engine::SceneObject::create("Splinters");
    splinters->setActive(false);
    engine::SceneObject& crate = engine::SceneObject::create("Crate", levelParent());
    crate.setActive(false);
    crate.transform().setPosition({3.0f, 1.0f, 0.0f});
    auto& body = crate.addComponent<engine::RigidBody2D>();
    body.setGravityScale(0.0f);
    crate.addComponent<engine::BoxCollider2D>().setSize({1.0f, 1.0f});
    zone = &crate.addComponent<DamageZone_Simple>();
    zone->rigidbody = &body;
    engine::SceneObject& visuals = engine::SceneObject::create("Visuals", &crate.transform());
    // The module is not handed the zone. The first test checks that it found the one on the crate
    // by itself.
    module = &visuals.addComponent<DestroyableObjectModule>();
    spawner = &visuals.addComponent<DestructionEffectSpawner>();
    spawner->prefab = splinters;
    // Only Manually has a factor. The last test relies on Physics having none.
    spawner->impulseFactors = {{ADamageZone::Origin::Manually, 2.0f}};
    planks = &engine::SceneObject::create("Planks", &visuals.transform());
    crate.setActive(true);
    step(3);
    drain();
  }
  // Counts the active children of the "Effects" group. A group that was never made, or whose entry
  // is null, counts as 0; so does an effect that exists but was left inactive.
  int effects() const {
    const auto& groups = Vt::GameSDK::ConsistentPhysics::GlobalEntityInstantiator::parentGroups();
    auto it = groups.find("Effects");
    if (it == groups.end() || !it->second) return 0;
    int active = 0;
    for (int i = 0; i < it->second->transform().childCount(); ++i)
      active += it->second->transform().child(i).sceneObject().activeSelf();
    return active;
  }
  // The impulse has to come before the damage: the effect is thrown by the last impulse the zone
  // received, and the damage is what destroys the zone. The impulse is 5 along x whatever the
  // damage. The step and drain afterwards let the visuals and the effect catch up before a test
  // looks at them.
  void hit(float damage, ADamageZone::Origin origin = ADamageZone::Origin::Manually) {
    zone->applyImpulse({{3.0f, 1.0f}, {1.0f, 0.0f}, 5.0f, origin, ADamageZone::Type::Direct, nullptr});
    zone->applyDamage({{3.0f, 1.0f}, {1.0f, 0.0f}, damage, origin, ADamageZone::Type::Direct});
    step();
    drain();
  }
  engine::SceneObject* splinters = nullptr;
  engine::SceneObject* planks = nullptr;
  DamageZone_Simple* zone = nullptr;
  DestroyableObjectModule* module = nullptr;
  DestructionEffectSpawner* spawner = nullptr;
};

TEST_F(DestroyablePropTest, OneHitAboveTheThresholdHidesThePropAndARestartShowsItAgain) {
  ASSERT_EQ(module->simpleDamageZone(), zone);
  EXPECT_EQ(module->isVisible(), std::optional<bool>(true));
  EXPECT_TRUE(planks->activeSelf());
  run();
  steps(2);
  // Two hits of exactly 100 would add up to 200 if damage were summed, so this pair shows both
  // that the threshold is exclusive and that each hit is judged alone.
  hit(100.0f);
  hit(100.0f);
  EXPECT_TRUE(zone->alive()) << "exactly the threshold, however often, does nothing";
  EXPECT_FALSE(module->destroyed());
  EXPECT_EQ(effects(), 0);

  hit(100.01f);
  EXPECT_FALSE(zone->alive());
  EXPECT_TRUE(module->destroyed());
  EXPECT_FALSE(planks->activeSelf()) << "the visuals are gone";
  EXPECT_EQ(effects(), 1) << "the breaking effect";
  EXPECT_FLOAT_EQ(spawner->lastEffectVelocity().x, 10.0f) << "impulse 5 along x, factor 2";
  hit(500.0f);
  EXPECT_EQ(effects(), 1) << "a destroyed zone breaks once";

  restart();
  step();
  drain();
  EXPECT_TRUE(zone->alive());
  EXPECT_FALSE(module->destroyed());
  EXPECT_TRUE(planks->activeSelf()) << "snapshot 0 shows the prop again";
  // The 150 is above the threshold in one hit. It destroys the prop only if the restart brought
  // the zone itself back, not just the visuals.
  hit(150.0f);
  EXPECT_TRUE(module->destroyed()) << "and it can break again";
}

TEST_F(DestroyablePropTest, TheEffectsParticlesAreFlungAlongTheBlow) {
  // The particle system goes on the template before the hit, so that the spawned effect has one
  // too. The ranges differ per axis to show which factor reached which axis.
  auto& ps = splinters->addComponent<engine::ParticleSystem>();
  ps.velocityOverLifetime.x = engine::MinMaxCurve(1.0f, 2.0f);
  ps.velocityOverLifetime.y = engine::MinMaxCurve(-1.0f, 3.0f);
  run();
  steps(1);
  hit(200.0f);
  const auto& groups = Vt::GameSDK::ConsistentPhysics::GlobalEntityInstantiator::parentGroups();
  // This is the only hit of the test, so the first child is the effect it made. at() throws if no
  // effect group exists, which also fails the test.
  const engine::SceneObject& made = groups.at("Effects")->transform().child(0).sceneObject();
  const auto* flung = made.getComponent<engine::ParticleSystem>();
  ASSERT_NE(flung, nullptr);
  // Impulse 5 along x times the factor 2: x scaled by 10, y and z by 0.
  EXPECT_FLOAT_EQ(flung->velocityOverLifetime.x.constantMin, 10.0f);
  // The x range of 1 to 2 becomes 10 to 20, while the y maximum of 3 becomes 3 * 0 = 0: the
  // particles keep their spread along the blow and lose it across.
  EXPECT_FLOAT_EQ(flung->velocityOverLifetime.x.constantMax, 20.0f);
  EXPECT_FLOAT_EQ(flung->velocityOverLifetime.y.constantMax, 0.0f);
  EXPECT_FLOAT_EQ(ps.velocityOverLifetime.x.constantMax, 2.0f) << "the template keeps its ranges";
}

TEST_F(DestroyablePropTest, AnOriginWithoutFactorIsLoggedAndItsEffectStaysOff) {
  run();
  steps(1);
  // The prop breaks as usual, since the origin plays no part in the threshold. Only the effect
  // depends on a factor for that origin.
  hit(200.0f, ADamageZone::Origin::Physics);
  EXPECT_TRUE(module->destroyed());
  EXPECT_EQ(effects(), 0);
  EXPECT_TRUE(log().contains("No impulse factor defined for originPhysics!"));
}

}  // namespace
}  // namespace enttest
