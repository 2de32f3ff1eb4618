// Collision damage: the damage of a contact set by the material table, the speed threshold,
// a record without contacts, the shipped table and faulty table lines; the simple and the
// humanoid zones' rules for impulses and damage.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "engine/testing/support/log_capture.h"
#include "entities/humanoid/damage/damage_zone_simple.h"
#include "entities/humanoid/damage/damage_zone_vidade_link.h"
#include "entities/humanoid/setups/ragdoll.h"
#include "tests/entities/support/combat_test.h"

namespace enttest {
namespace {

// Records what reaches it.
class RecordingZone : public ADamageZone {
  ENGINE_TYPE(RecordingZone, "Tests.RecordingZone", ADamageZone)

 public:
  // Impacts are kept in arrival order, so a test can read index 0 as the first hit that got
  // through.
  std::vector<ImpulseImpact> impulses;
  std::vector<DamageImpact> damages;
  void applyImpulse(const ImpulseImpact& i) override { impulses.push_back(i); }
  void applyDamage(const DamageImpact& d) override { damages.push_back(d); }
  // Critical hits are dropped without a trace, so the lists count ordinary damage and impulses
  // only.
  void applyCriticalDamage(engine::Vec2, Origin, Type) override {}
  engine::RigidBody2D* getRigidbody(engine::Vec2) const override { return nullptr; }
  float getDamageThreshold(engine::Vec2, Type) const override { return 0.0f; }
};

// Builds one contact from the five values the tests care about; any other member keeps its
// default. The normal impulse acts along the normal and the tangent impulse along its
// perpendicular, so both together give the impulse vector whose square counts as damage.
engine::ContactPoint2D contact(engine::Vec2 point, engine::Vec2 normal, float normalImpulse, float tangentImpulse,
                               engine::Vec2 relativeVelocity) {
  engine::ContactPoint2D c;
  c.point = point;
  c.normal = normal;
  c.normalImpulse = normalImpulse;
  c.tangentImpulse = tangentImpulse;
  c.relativeVelocity = relativeVelocity;
  return c;
}

class CollisionDamageTest : public CombatTest {
 protected:
  // The base set-up runs first, then the recording zone is added to the app's type registry before
  // a test adds it as a component.
  void SetUp() override {
    CombatTest::SetUp();
    app().types().add<RecordingZone>();
  }
  PhysicsMaterialDamageMappings table() {
    PhysicsMaterialDamageMappings m;
    // Each entry is a layer mask, a constant damage per contact and a factor on the squared
    // impulses. The masks are bits, so a body on layer 3 meets the first entry, one on layer 5 the
    // second, and one on layer 4 neither.
    m.mappings = {{"Stone", {{engine::LayerMask{1u << 3}, 100.0f, 2.0f}, {engine::LayerMask{1u << 5}, 7.0f, 0.5f}}}};
    return m;
  }
};

// Keeps the contact set fixed and changes only material and layer, so a differing damage can come
// only from the table lookup.
TEST_F(CollisionDamageTest, ContactDamageFollowsTheMaterialTable) {
  makeEntityLevel();
  CollisionSensorHandler& handler = service<CollisionSensorHandler>("Sensors");
  handler.physicsMaterialDamageMappings = table();
  // Both materials have the same physical values; the lookup tells them apart by name alone.
  engine::PhysicsMaterial2D stone(0.4f, 0.0f), wood(0.4f, 0.0f);
  stone.setName("Stone");
  wood.setName("Wood");

  // Two contacts: impulse vectors (3, 0) + (0, 4)... as normal and tangent parts.
  // Contact 1: normal (0, 1), normal impulse 3, tangent impulse 4: vector 3 (0,1) + 4 (-1, 0) -> |v|^2 = 25.
  // Contact 2: normal (1, 0), normal impulse 1, tangent 0 -> 1.
  engine::Collision2D collision;
  // The sum of squares is 25 + 1 = 26. The averages over the two contacts are position ((1+3)/2,
  // (0+2)/2) = (2, 1), relative velocity (0, -4), which normalizes to (0, -1), and normal impulse
  // (3+1)/2 = 2.
  collision.contacts = {contact({1.0f, 0.0f}, {0.0f, 1.0f}, 3.0f, 4.0f, {0.0f, -6.0f}),
                        contact({3.0f, 2.0f}, {1.0f, 0.0f}, 1.0f, 0.0f, {0.0f, -2.0f})};
  struct Case {
    const char* name;
    engine::PhysicsMaterial2D* colliderMaterial;
    // The body's material is asked only when the collider has none. A wood collider on a stone
    // body still gives 26: being unmapped does not make the lookup go on to the body.
    engine::PhysicsMaterial2D* bodyMaterial;
    int layer;
    // For a mapped layer this is contacts times constant plus factor times squared impulses: 2 *
    // 100 + 2 * 26 = 252 on layer 3, and 2 * 7 + 0.5 * 26 = 27 on layer 5. Without a matching
    // entry the plain 26 remains.
    float damage;
  };
  const std::vector<Case> cases = {
      {"no material: the squared impulses", nullptr, nullptr, 3, 26.0f},
      {"unmapped material", &wood, nullptr, 3, 26.0f},
      {"first entry holds the layer", &stone, nullptr, 3, 2 * 100.0f + 2.0f * 26.0f},
      {"second entry holds the layer", &stone, nullptr, 5, 2 * 7.0f + 0.5f * 26.0f},
      {"no entry holds the layer", &stone, nullptr, 4, 26.0f},
      {"the body's material when the collider has none", nullptr, &stone, 3, 2 * 100.0f + 2.0f * 26.0f},
      {"the collider's material first", &wood, &stone, 3, 26.0f},
  };
  for (const Case& c : cases) {
    // Every case gets its own box. They all lie on the same spot, which does no harm because this
    // test never steps the physics.
    engine::BoxCollider2D& other = box({0.0f, 0.0f}, {1.0f, 1.0f}, engine::RigidbodyType2D::Dynamic, c.layer);
    other.setSharedMaterial(c.colliderMaterial);
    other.attachedRigidbody()->sharedMaterial = c.bodyMaterial;
    collision.otherCollider = &other;
    // A fresh result per case keeps values of the previous case from passing a check.
    CollisionSensorHandler::CollisionDamage d;
    ASSERT_TRUE(handler.collisionToDamageAndPosition(collision, d)) << c.name;
    EXPECT_FLOAT_EQ(d.damage, c.damage) << c.name;
    EXPECT_FLOAT_EQ(d.position.x, 2.0f) << c.name;
    EXPECT_FLOAT_EQ(d.position.y, 1.0f) << c.name;
    EXPECT_FLOAT_EQ(d.direction.y, -1.0f) << c.name << ": the mean relative velocity, normalized";
    EXPECT_FLOAT_EQ(d.impulse, 2.0f) << c.name << ": the mean normal impulse";
  }
  // A record without contacts yields nothing rather than NaN averages.
  engine::Collision2D empty;
  // The speed is well above the threshold, so it is the missing contacts alone that make the call
  // return false. Dividing by a contact count of zero would give NaN.
  empty.relativeVelocity = {0.0f, -20.0f};
  CollisionSensorHandler::CollisionDamage d;
  EXPECT_FALSE(handler.collisionToDamageAndPosition(empty, d));
  EXPECT_FALSE(std::isnan(d.position.x) || std::isnan(d.direction.x) || std::isnan(d.impulse));
}

// Feeds hand-made records to a sensor and lets the handler work them off, so speed and contacts
// can be set exactly without a real crash.
TEST_F(CollisionDamageTest, OnlyFastEnoughCollisionsHurtAndEveryOneIsReported) {
  makeEntityLevel();
  CollisionSensorHandler& handler = service<CollisionSensorHandler>("Sensors");
  // An empty table leaves the damage at the bare squared impulse, here 2 * 2 = 4 for each contact
  // set.
  handler.physicsMaterialDamageMappings = {};
  engine::SceneObject& o = root("Prop");
  // The object stays inactive while it is put together, so zone, sensor and multiplier are all in
  // place when it is switched on.
  o.setActive(false);
  RecordingZone& zone = o.addComponent<RecordingZone>();
  CollisionSensor& sensor = o.addComponent<CollisionSensor>();
  sensor._impactDamageMultiplier = 3.0f;
  o.setActive(true);
  step();
  // The handler must know the sensor by now, or the later pass would have nothing to handle.
  ASSERT_EQ(handler.sensors().size(), 1u);
  std::vector<float> reported;
  sensor.Collided.add([&](const engine::Collision2D& c) { reported.push_back(c.relativeVelocity.sqrMagnitude()); });

  auto record = [&](float speedSqr, bool withContact) {
    engine::Collision2D c;
    // The threshold is compared with the squared speed, so the root is taken here and the caller
    // can name the squared value directly.
    c.relativeVelocity = {std::sqrt(speedSqr), 0.0f};
    // One contact with normal impulse 2 and no tangent part: squared impulse 4, mean impulse 2.
    if (withContact) c.contacts = {contact({0.0f, 0.0f}, {0.0f, 1.0f}, 2.0f, 0.0f, c.relativeVelocity)};
    sensor.record(c);
  };
  // This and the next record bracket the threshold from both sides; the limit itself counts as
  // fast enough.
  record(9.99f, true);
  record(10.0f, true);
  record(50.0f, false);  // no contacts: reported, never applied
  for (int i = 0; i < 6; ++i) record(20.0f, true);  // more than the initial slots
  handler.handleSensors();
  // One slow, one at the limit, one without contacts and six fast ones make 9. Reporting therefore
  // depends neither on speed nor on contacts.
  ASSERT_EQ(reported.size(), 9u);
  EXPECT_NEAR(reported[0], 9.99f, 1e-4f);
  ASSERT_EQ(zone.damages.size(), 7u) << "9.99 is below, exactly 10 is handled, the contact-less one is skipped";
  // The slow record left nothing, so index 0 is the one at the limit: 4 times the multiplier 3 is
  // 12.
  EXPECT_FLOAT_EQ(zone.damages[0].damage, 3.0f * 4.0f) << "squared impulse times the multiplier";
  EXPECT_EQ(zone.damages[0].origin, ADamageZone::Origin::Physics);
  ASSERT_EQ(zone.impulses.size(), 7u);
  EXPECT_FLOAT_EQ(zone.impulses[0].impulse, 2.0f) << "the impulse is not multiplied";
  // The pass uses up all records, including those that did no damage; otherwise the next pass
  // would report them again.
  EXPECT_EQ(sensor.unhandeledCollisionCount(), 0u);

  // A disabled sensor is skipped and keeps its records.
  record(20.0f, true);
  sensor.setEnabled(false);
  // Hands the sensor its own stored record again, now while it is disabled.
  sensor.record(sensor.unhandeledCollision(0));
  handler.handleSensors();
  // Still the 7 from before: neither the record made before disabling nor the one made after it
  // reaches the zone.
  EXPECT_EQ(zone.damages.size(), 7u);
}

// Checks both sides of the damage limit on a lone crate, and that an impulse's origin decides
// whether it moves the body.
TEST_F(CollisionDamageTest, SimpleZoneNeedsMoreThanItsThresholdAndOnlyManualImpulsesPush) {
  makeEntityLevel();
  engine::BoxCollider2D& crate = box({0.0f, 5.0f}, {1.0f, 1.0f}, engine::RigidbodyType2D::Dynamic);
  DamageZone_Simple& zone = crate.sceneObject().addComponent<DamageZone_Simple>();
  zone.rigidbody = crate.attachedRigidbody();
  int destroyed = 0;
  zone.Destroyed.add([&] { ++destroyed; });
  engine::RigidBody2D& rb = *crate.attachedRigidbody();
  // Without gravity, a change in velocity can only come from an applied impulse.
  rb.setGravityScale(0.0f);

  zone.applyImpulse({{0.0f, 5.0f}, {1.0f, 0.0f}, 3.0f, ADamageZone::Origin::Physics, ADamageZone::Type::Direct, nullptr});
  // The impulse is remembered as direction times strength, (1, 0) * 3, even though a physics
  // impulse is not passed on to the body.
  EXPECT_FLOAT_EQ(zone.LastImpulse.x, 3.0f);
  EXPECT_FLOAT_EQ(rb.velocity().x, 0.0f) << "collisions never push";
  zone.applyImpulse({{0.0f, 5.0f}, {1.0f, 0.0f}, 3.0f, ADamageZone::Origin::Manually, ADamageZone::Type::Direct, nullptr});
  EXPECT_GT(rb.velocity().x, 0.0f);
  EXPECT_EQ(zone.LastImpulseOrigin, ADamageZone::Origin::Manually);

  // Exactly 100 is survived and 100.01 is not, so the comparison is strict.
  zone.applyDamage({{0.0f, 5.0f}, {}, 100.0f, ADamageZone::Origin::Physics, ADamageZone::Type::Direct});
  EXPECT_TRUE(zone.alive());
  zone.applyDamage({{0.0f, 5.0f}, {}, 100.01f, ADamageZone::Origin::Physics, ADamageZone::Type::Direct});
  // The zone is already dead here. This second deadly hit must not raise Destroyed again, which
  // the count of 1 below confirms.
  zone.applyDamage({{0.0f, 5.0f}, {}, 500.0f, ADamageZone::Origin::Manually, ADamageZone::Type::Indirect});
  EXPECT_FALSE(zone.alive());
  EXPECT_EQ(destroyed, 1);
  zone.setAlive(true);
  EXPECT_EQ(destroyed, 1) << "coming back raises nothing";
}

// Damage must be both indirect and above 1000 to break the link. The first four hits each miss at
// least one of these conditions.
TEST_F(CollisionDamageTest, OnlyAnExplosionAboveTheThresholdBreaksABridgeLink) {
  makeEntityLevel();
  engine::SceneObject& o = root("Link");
  // The link starts kinematic, so turning dynamic later shows that breaking released it.
  o.addComponent<engine::RigidBody2D>().setBodyType(engine::RigidbodyType2D::Kinematic);
  auto& link = o.addComponent<Vt::VavaveReriRIZ::VidadeLinkComponent>();
  auto& zone = o.addComponent<DamageZone_VidadeLink>();
  zone.vidadeLink = &link;
  int broke = 0;
  link.Broke.add([&broke] { ++broke; });
  using O = ADamageZone::Origin;
  using T = ADamageZone::Type;
  // Far above the limit but direct, as are the next two calls; strength or a critical hit does not
  // make up for the wrong type.
  zone.applyDamage({{}, {}, 5000.0f, O::Physics, T::Direct});
  zone.applyDamage({{}, {}, 5000.0f, O::Manually, T::Direct});
  zone.applyCriticalDamage({}, O::Manually, T::Direct);
  zone.applyDamage({{}, {}, 1000.0f, O::Manually, T::Indirect});
  EXPECT_EQ(broke, 0) << "direct hits and an explosion of exactly the threshold leave it";
  zone.applyDamage({{}, {}, 1000.5f, O::Manually, T::Indirect});
  EXPECT_EQ(broke, 1);
  EXPECT_EQ(o.getComponent<engine::RigidBody2D>()->bodyType(), engine::RigidbodyType2D::Dynamic) << "it falls";
  // Breaking belongs to the link component, so the zone's own alive state is left as it was.
  EXPECT_TRUE(zone.alive()) << "a link zone never dies itself";
}

TEST_F(CollisionDamageTest, AnExplosionIsAManualIndirectHitOnAnyZone) {
  makeEntityLevel();
  FighterParts f = fighter("F", 0.0f, 0.0f);
  // The feet are taken as half a fighter's width below the centre of the bottom body; the heights
  // in this test are measured from there.
  const float feet = f.capsule->bottomRigidbody()->position().y - kFighterWidth / 2.0f;
  Morn::Entities::Explosives::ExplosionImpact blast;
  blast.position = {0.0f, feet + 0.3f};
  // The nearest point, 0.3 above the feet, chooses both the body that is pushed and the part that
  // is hurt, here the legs.
  blast.closestPoint = {0.2f, feet + 0.3f};
  blast.direction = {1.0f, 0.0f};
  blast.impulse = 1.0f;
  // Zero damage shows that the manual origin alone destroys the part, with no threshold involved.
  blast.damage = 0.0f;
  // The zone is addressed through the explosion interface, so the translation of a blast into an
  // impulse and a damage is tested too.
  Morn::Entities::Explosives::IExplosionTarget& target = *f.zone;
  EXPECT_EQ(target.explosionRigidbody(blast.closestPoint), f.capsule->bottomRigidbody());
  // The speed before the blast is kept, so the push is judged as a gain rather than against an
  // assumed rest.
  const float vx = f.capsule->bottomRigidbody()->velocity().x;
  target.applyExplosion(blast);
  EXPECT_TRUE(f.legs->destroyed()) << "any manual damage destroys the part at the nearest point";
  EXPECT_FALSE(f.head->destroyed());
  EXPECT_GT(f.capsule->bottomRigidbody()->velocity().x, vx) << "and it is pushed away";

  engine::SceneObject& o = root("Link");
  o.addComponent<engine::RigidBody2D>().setBodyType(engine::RigidbodyType2D::Kinematic);
  auto& link = o.addComponent<Vt::VavaveReriRIZ::VidadeLinkComponent>();
  auto& linkZone = o.addComponent<DamageZone_VidadeLink>();
  linkZone.vidadeLink = &link;
  // Above the link's limit of 1000, so only a wrong type could keep the link whole.
  blast.damage = 1500.0f;
  static_cast<Morn::Entities::Explosives::IExplosionTarget&>(linkZone).applyExplosion(blast);
  EXPECT_TRUE(link.isBroken()) << "an explosion is indirect, so it breaks links";
}

// Follows one fighter through damage, then collision and strike impulses, then the hand-over to
// its ragdoll. The order matters, as each stage starts from the state the last one left.
TEST_F(CollisionDamageTest, HumanoidZoneHurtsThePartAtTheHitsHeight) {
  makeEntityLevel();
  FighterParts f = fighter("F", 0.0f, 0.0f);
  const float feet = f.capsule->bottomRigidbody()->position().y - kFighterWidth / 2.0f;
  // Two heights above the feet that fall on different parts: 0.1 on the legs and 1.0 on the torso.
  const engine::Vec2 shin{0.0f, feet + 0.1f}, chest{0.0f, feet + 1.0f};
  EXPECT_FLOAT_EQ(f.zone->getDamageThreshold(chest, ADamageZone::Type::Direct), 3000.0f);
  // A collision hurts through the thresholds.
  f.zone->applyDamage({chest, {1.0f, 0.0f}, 2999.0f, ADamageZone::Origin::Physics, ADamageZone::Type::Direct});
  // 2999 stays just under the torso's threshold of 3000.
  EXPECT_FALSE(f.torso->destroyed());
  // Anything made by game code destroys the part outright, even at 0.
  f.zone->applyDamage({shin, {}, 0.0f, ADamageZone::Origin::Manually, ADamageZone::Type::Direct});
  EXPECT_TRUE(f.legs->destroyed());
  EXPECT_FALSE(f.torso->destroyed());
  // Losing the legs is enough to end the zone's life, although the torso is whole.
  EXPECT_FALSE(f.zone->alive());

  // Impulses: a collision knocks over only above the threshold and never pushes.
  f.humanoid->executePendingTransitions();
  const engine::Vec2 v0 = f.capsule->bottomRigidbody()->velocity();
  f.zone->applyImpulse({chest, {1.0f, 0.0f}, 30.0f, ADamageZone::Origin::Physics, ADamageZone::Type::Direct, nullptr});
  EXPECT_EQ(f.capsule->bottomRigidbody()->velocity().x, v0.x);
  // The earlier events were executed before the impulse, so the list holds the new Hit and nothing
  // left over from the lost legs.
  EXPECT_EQ(f.humanoid->pendingTransitionEvents(), std::vector<TransitionEvent>{TransitionEvent::Hit});
  // A strike is first handed to the ragdoll, with the capsule's velocities before the push.
  engine::SceneObject& lying = engine::SceneObject::create("RagdollSetup", &f.humanoid->transform());
  // Inactive until humanoid and capsule are assigned, so the ragdoll does not start up with these
  // links empty.
  lying.setActive(false);
  Ragdoll& ragdoll = lying.addComponent<Ragdoll>();
  ragdoll.physicsEntity_Humanoid = f.humanoid;
  ragdoll.capsule = f.capsule;
  lying.setActive(true);
  ASSERT_EQ(f.zone->ragdoll(), &ragdoll);
  // Read directly before the strike: the ragdoll must receive this value and not the speed after
  // the push.
  const engine::Vec2 before = f.capsule->bottomRigidbody()->velocity();
  f.zone->applyImpulse({chest, {1.0f, 0.0f}, 2.0f, ADamageZone::Origin::Manually, ADamageZone::Type::Direct, nullptr});
  EXPECT_GT(f.capsule->bottomRigidbody()->velocity().x, v0.x) << "a strike pushes the mapped body";
  EXPECT_TRUE(ragdoll.hasPendingImpulse);
  EXPECT_FLOAT_EQ(ragdoll.pendingImpulse.x, 2.0f);
  EXPECT_FLOAT_EQ(ragdoll.pendingImpulsePosition.y, chest.y);
  EXPECT_FLOAT_EQ(ragdoll.pendingImpulseBottomVelocity.x, before.x);
  // Every reported contact set of the body leaves the head its reversed mean relative velocity.
  engine::Collision2D hit;
  // The mean relative velocity is ((2+0)/2, (-4-2)/2) = (1, -3), reversed (-1, 3). The zero
  // impulses show that only the velocities matter here.
  hit.contacts = {contact({}, {0.0f, 1.0f}, 0.0f, 0.0f, {2.0f, -4.0f}), contact({}, {0.0f, 1.0f}, 0.0f, 0.0f, {0.0f, -2.0f})};
  f.sensor->throwCollisionEvent(hit);
  EXPECT_TRUE(ragdoll.hasPendingTopRigidbodyVelocity);
  EXPECT_FLOAT_EQ(ragdoll.pendingTopRigidbodyVelocity.x, -1.0f);
  EXPECT_FLOAT_EQ(ragdoll.pendingTopRigidbodyVelocity.y, 3.0f);
  // A collision's impulse is not handed over.
  ragdoll.hasPendingImpulse = false;
  f.zone->applyImpulse({chest, {1.0f, 0.0f}, 2.0f, ADamageZone::Origin::Physics, ADamageZone::Type::Direct, nullptr});
  EXPECT_FALSE(ragdoll.hasPendingImpulse);
}

TEST_F(CollisionDamageTest, TheTableIsReadLineByLineAndFaultyLinesAreNamed) {
  // Takes in the log lines the faulty rows cause, so they can be counted below.
  engine::testing::LogCapture log({.quiet = true});
  std::vector<std::string> problems;
  const PhysicsMaterialDamageMappings t = PhysicsMaterialDamageMappings::parse(
      "Damage/Table.csv",
      "# comment\nMaterial,Layers,ConstantDamage,DamageFactor\nStone,3|5,10,2\nStone,All,0,1\n"
      "Wood,x,1,1\nGlass,0,abc,1\nIce,0,1\nMud,32,1,1\n,0,1,1\nGlass,0,nan,1\nRubber,0,0,0.25\n",
      &problems);
  // Only Stone and Rubber have valid lines. The two Stone lines join into one mapping with two
  // entries in file order.
  ASSERT_EQ(t.mappings.size(), 2u);
  EXPECT_EQ(t.mappings[0].physicsMaterial, "Stone");
  ASSERT_EQ(t.mappings[0].layers.size(), 2u);
  // "3|5" sets bits 3 and 5, that is 8 + 32 = 40.
  EXPECT_EQ(t.mappings[0].layers[0].layerMask.value, (1u << 3) | (1u << 5));
  EXPECT_EQ(t.mappings[0].layers[1].layerMask, engine::LayerMask::all());
  EXPECT_FLOAT_EQ(t.mappings[1].layers[0].damageFactor, 0.25f);
  const std::vector<int> faulty = {5, 6, 7, 8, 9, 10};
  ASSERT_EQ(problems.size(), faulty.size());
  for (std::size_t i = 0; i < faulty.size(); ++i)
    EXPECT_NE(problems[i].find("Damage/Table.csv:" + std::to_string(faulty[i]) + ":"), std::string::npos)
        << problems[i];
  // Each fault is also logged once, not only returned in the list.
  EXPECT_EQ(log.count("Damage/Table.csv:"), static_cast<int>(faulty.size()));

  // A header without a needed column reads nothing (every collision then hurts by its impulse).
  problems.clear();
  EXPECT_TRUE(PhysicsMaterialDamageMappings::parse("T.csv", "Material,Layers\nStone,0\n", &problems).mappings.empty());
  EXPECT_EQ(problems.size(), 1u);

  // The shipped table has no faulty line.
  // ctest names the source folder; run by hand from the work tree or its build folder also works.
  const std::string file = "content/Resources/" + std::string(PhysicsMaterialDamageMappings::resourcePath) + ".csv";
  std::vector<std::filesystem::path> roots{std::filesystem::current_path(), std::filesystem::current_path() / ".."};
  // The named source folder goes to the front, so it wins over a copy found from the working
  // folder.
  if (const char* env = std::getenv("GAME_SOURCE_DIR")) roots.insert(roots.begin(), env);
  std::ifstream in;
  for (const auto& r : roots)
    if (std::filesystem::exists(r / file)) {
      in.open(r / file);
      break;
    }
  ASSERT_TRUE(in.good());
  std::stringstream text;
  text << in.rdbuf();
  problems.clear();
  const PhysicsMaterialDamageMappings shipped = PhysicsMaterialDamageMappings::parse("shipped", text.str(), &problems);
  // The message is built only when the check fails, so front() is never called on an empty list.
  EXPECT_TRUE(problems.empty()) << problems.front();
  EXPECT_FALSE(shipped.mappings.empty());
}

}  // namespace
}  // namespace enttest
