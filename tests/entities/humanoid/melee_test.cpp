// Melee: stamina recharge, who may begin an attack (the attack order and facing), what the
// sensor finds (blockers, the upper body preferred), and strikes performed by the capsule in a
// running simulation: a hit destroys the part it lands on, a target out of reach is missed.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/base/exceptions.h"
#include "tests/entities/support/combat_test.h"

namespace enttest {
namespace {

class MeleeTest : public CombatTest {};

TEST_F(MeleeTest, StaminaComesBackOnePointPerChargeDuration) {
  makeEntityLevel();
  FighterParts f = fighter("F", 0.0f, 0.0f);
  MeleeAgent& a = *f.melee;
  a.stamina = 3;
  a.staminaCost = 1;
  a.staminaChargeDuration = 1.0f;
  a.CurrentStamina = 2;  // after one attack
  struct Row {
    int stamina;
    float accumulated;
  };
  // Steps of 0.5 s: the point returns after two steps, then the time restarts from 0.
  const std::vector<Row> expected = {{2, 0.5f}, {3, 0.0f}, {3, 0.0f}};
  for (std::size_t i = 0; i < expected.size(); ++i) {
    MeleeAgentHandler::rechargeStamina(a, 0.5f);
    EXPECT_EQ(a.CurrentStamina, expected[i].stamina) << "step " << i;
    EXPECT_FLOAT_EQ(a.CurrentStaminaRechargeDuration, expected[i].accumulated) << "step " << i;
  }
  // Below the maximum the remainder is kept.
  a.CurrentStamina = 0;
  a.CurrentStaminaRechargeDuration = 0.0f;
  MeleeAgentHandler::rechargeStamina(a, 1.5f);
  EXPECT_EQ(a.CurrentStamina, 1);
  EXPECT_FLOAT_EQ(a.CurrentStaminaRechargeDuration, 0.5f);
}

TEST_F(MeleeTest, AttackersAreRecordedByInstanceIdAndUnknownIdsComeBackEmpty) {
  makeEntityLevel();
  FighterParts s = fighter("Survivor", 0.0f, 0.0f);
  FighterParts z = fighter("Zombie", 2.0f, 0.0f, {.zombie = true});
  s.melee->addAttacker(z.humanoid);
  const std::vector<int32_t> ids = s.melee->attackerIds();
  EXPECT_EQ(ids, std::vector<int32_t>{z.humanoid->instanceId()});
  s.melee->setAttackerIds({z.humanoid->instanceId(), 987654321});
  EXPECT_EQ(s.melee->Attackers, (std::vector<PhysicsEntity_Humanoid*>{z.humanoid, nullptr}));
  EXPECT_THROW((void)s.melee->approximateTargetPositionX(), engine::InvalidOperationError);
}

TEST_F(MeleeTest, TheAttackOrderAndFacingDecideWhoBegins) {
  makeEntityLevel();
  combatServices();
  box({0.0f, -0.5f}, {40.0f, 1.0f}, engine::RigidbodyType2D::Static);
  // A survivor at 0 looking right, a zombie at 0.8 looking left: they face each other.
  FighterParts s = fighter("Survivor", 0.0f, 0.0f);
  FighterParts z = fighter("Zombie", 0.8f, 0.0f, {.zombie = true, .flipped = true});
  ASSERT_TRUE(s.humanoid->lookDirection() == Morn::Directions::Direction::Right);
  ASSERT_TRUE(z.humanoid->lookDirection() == Morn::Directions::Direction::Left);

  meleeHandler->checkForAttack(*z.melee);
  EXPECT_EQ(z.melee->target(), nullptr) << "the zombie waits for the survivor's blow";
  EXPECT_EQ(z.humanoid->humanoidState().intent(), Intent::Upright);

  // The survivor turned away: the zombie strikes.
  s.humanoid->setFlipped(true);
  s.capsule->bottomRigidbody()->setPosition({-0.01f, s.capsule->bottomRigidbody()->position().y});
  meleeHandler->checkForAttack(*z.melee);
  EXPECT_EQ(z.melee->target(), s.humanoid);
  EXPECT_EQ(z.humanoid->humanoidState().intent(), Intent::MeleeAttacking);
  EXPECT_EQ(z.melee->CurrentStamina, z.melee->stamina - z.melee->staminaCost);
}

TEST_F(MeleeTest, ASurvivorStrikesAZombieThatFacesIt) {
  makeEntityLevel();
  combatServices();
  box({0.0f, -0.5f}, {40.0f, 1.0f}, engine::RigidbodyType2D::Static);
  FighterParts s = fighter("Survivor", 0.0f, 0.0f);
  FighterParts z = fighter("Zombie", 0.8f, 0.0f, {.zombie = true, .flipped = true});
  int attacked = 0;
  s.melee->Attacked.add([&] { ++attacked; });
  meleeHandler->checkForAttack(*s.melee);
  EXPECT_EQ(s.melee->target(), z.humanoid);
  EXPECT_EQ(attacked, 1);
  // While it has a target it begins no other attack.
  meleeHandler->checkForAttack(*s.melee);
  EXPECT_EQ(attacked, 1);
  // A humanoid under attack does not start one.
  z.melee->Attackers.push_back(s.humanoid);
  meleeHandler->checkForAttack(*z.melee);
  EXPECT_EQ(z.melee->target(), nullptr);
  // Nor does one without stamina.
  FighterParts tired = fighter("Tired", 1.6f, 0.0f, {.zombie = true});
  tired.melee->CurrentStamina = 0;
  s.humanoid->setFlipped(false);
  meleeHandler->checkForAttack(*tired.melee);
  EXPECT_EQ(tired.melee->target(), nullptr);
}

TEST_F(MeleeTest, SensorSkipsBlockedTargetsAndPrefersTheUpperBody) {
  makeEntityLevel();
  combatServices();
  box({0.0f, -0.5f}, {40.0f, 1.0f}, engine::RigidbodyType2D::Static);
  FighterParts s = fighter("Survivor", 0.0f, 0.0f);
  FighterParts z = fighter("Zombie", 0.9f, 0.0f, {.zombie = true});
  MeleeSensor& sensor = *meleeHandler->meleeSensor;

  // (The zombie stands at 0.9.) The zombie's head is farther from the survivor's head than its body is, yet the head wins.
  MeleeSensorOutput out = sensor.updateSensor(s.melee->getSensorInput());
  ASSERT_EQ(out.humanoid, z.humanoid);
  EXPECT_EQ(out.collider, z.capsule->topCircleCollider());
  // A nearer part of a second zombie (its head named as no upper body) wins over the first
  // zombie's head.
  FighterParts near = fighter("Near", 0.45f, 0.0f, {.zombie = true});
  near.capsule->topRigidbody()->sceneObject().setName("RB_Other");
  out = sensor.updateSensor(s.melee->getSensorInput());
  EXPECT_EQ(out.humanoid, near.humanoid);
  EXPECT_TRUE(out.collider == near.capsule->bottomCapsuleCollider() || out.collider == near.capsule->topCircleCollider());
  near.humanoid->sceneObject().setActive(false);

  // A thin wall between them blocks; the target's own colliders do not.
  engine::BoxCollider2D& wall = box({0.4f, 1.0f}, {0.05f, 3.0f}, engine::RigidbodyType2D::Static);
  out = sensor.updateSensor(s.melee->getSensorInput());
  EXPECT_EQ(out.humanoid, nullptr);
  wall.sceneObject().setActive(false);
  // Nothing behind the attacker counts.
  s.humanoid->setFlipped(true);
  out = sensor.updateSensor(s.melee->getSensorInput());
  EXPECT_EQ(out.humanoid, nullptr);
  s.humanoid->setFlipped(false);
  // A dead zombie is not attacked.
  z.torso->setDestroyed(true);
  out = sensor.updateSensor(s.melee->getSensorInput());
  EXPECT_EQ(out.humanoid, nullptr);
}

TEST_F(MeleeTest, AStrikeDestroysThePartItLandsOnAndEndsAfterItsDuration) {
  makeEntityLevel();
  combatServices();
  box({0.0f, -0.5f}, {40.0f, 1.0f}, engine::RigidbodyType2D::Static);
  FighterParts s = fighter("Survivor", 0.0f, 0.0f);
  FighterParts z = fighter("Zombie", 0.8f, 0.0f, {.zombie = true, .flipped = true});
  s.humanoid->_maxMovementVelocityHorizontal = 0.0f;
  z.humanoid->_maxMovementVelocityHorizontal = 0.0f;
  run();
  std::vector<Intent> seen;
  bool attackerListed = false;
  steps(40, [&] {
    const Intent i = s.humanoid->humanoidState().intent();
    if (seen.empty() || seen.back() != i) seen.push_back(i);
    if (!z.melee->Attackers.empty() && z.melee->Attackers[0] == s.humanoid) attackerListed = true;
  });
  const std::vector<Intent> path{Intent::MeleeAttacking, Intent::Upright};
  EXPECT_EQ(seen, path);
  EXPECT_TRUE(attackerListed) << "the striker is on its target's attackers list during the strike";
  EXPECT_TRUE(z.melee->Attackers.empty());
  EXPECT_EQ(s.melee->target(), nullptr);
  EXPECT_TRUE(s.melee->HasAppliedDamage);
  // The upper body was the point of impact: the head is gone, the zombie is dead.
  EXPECT_TRUE(z.head->destroyed());
  EXPECT_FALSE(z.legs->destroyed());
  EXPECT_EQ(z.humanoid->humanoidState().intent(), Intent::Severed);
  EXPECT_FALSE(s.head->destroyed() || s.torso->destroyed() || s.legs->destroyed()) << "the zombie waited";
}

TEST_F(MeleeTest, ATargetOutOfReachAtTheBlowIsMissed) {
  makeEntityLevel();
  combatServices();
  box({0.0f, -0.5f}, {40.0f, 1.0f}, engine::RigidbodyType2D::Static);
  FighterParts s = fighter("Survivor", 0.0f, 0.0f);
  FighterParts z = fighter("Zombie", 0.8f, 0.0f, {.zombie = true});  // looks away
  s.humanoid->_maxMovementVelocityHorizontal = 0.0f;
  z.humanoid->_maxMovementVelocityHorizontal = 0.0f;
  z.melee->layerMask = {};  // never strikes back
  run();
  steps(2);
  ASSERT_EQ(s.humanoid->humanoidState().intent(), Intent::MeleeAttacking);
  ASSERT_FALSE(s.melee->HasAppliedDamage) << s.melee->CurrentDuration;
  // Carried off before the blow.
  const engine::Vec2 at = z.capsule->bottomRigidbody()->position();
  z.capsule->setPosition({at.x + 5.0f, at.y - kFighterWidth / 2.0f, 0.0f});
  steps(15);
  EXPECT_GT(z.capsule->bottomRigidbody()->position().x, 5.0f);
  EXPECT_EQ(s.humanoid->humanoidState().intent(), Intent::Upright);
  EXPECT_FALSE(s.melee->HasAppliedDamage);
  EXPECT_FALSE(z.bodyParts->anyBodyPartDestroyed());
}

}  // namespace
}  // namespace enttest
