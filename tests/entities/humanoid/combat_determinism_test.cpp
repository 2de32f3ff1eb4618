// A fight between survivors and zombies, run twice from scratch: every step's bodies, states,
// stamina and body parts give the same bits.
#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "tests/entities/support/combat_test.h"

namespace enttest {
namespace {

class CombatDeterminismTest : public CombatTest {
 protected:
  struct Outcome {
    std::vector<uint64_t> hashes;
    int attacks = 0;
    int destroyedParts = 0;
  };
  Outcome fight() {
    Outcome out;
    makeEntityLevel();
    combatServices();
    box({0.0f, -0.5f}, {60.0f, 1.0f}, engine::RigidbodyType2D::Static);
    box({1.0f, 0.04f}, {0.6f, 0.08f}, engine::RigidbodyType2D::Static);  // a low sill on the way
    for (float x : {-3.0f, -1.6f}) fighter("Survivor", x, 0.0f, {.target = 20.0f});
    for (float x : {1.8f, 3.0f, 4.2f}) fighter("Zombie", x, 0.0f, {.zombie = true, .flipped = true, .target = -20.0f});
    for (const FighterParts& f : fighters) f.melee->Attacked.add([&out] { ++out.attacks; });
    run();
    steps(250, [&] { out.hashes.push_back(hashFighters()); });
    for (const FighterParts& f : fighters)
      for (const BodyPart* p : {f.head, f.torso, f.legs}) out.destroyedParts += p->destroyed() ? 1 : 0;
    return out;
  }
};

TEST_F(CombatDeterminismTest, TwoRunsOfAFightGiveBitIdenticalSteps) {
  const Outcome first = fight();
  // A fresh engine for the second run.
  TearDown();
  SetUp();
  const Outcome second = fight();
  EXPECT_GE(first.attacks, 2) << "they met and fought";
  EXPECT_GT(first.destroyedParts, 0) << "someone was struck";
  EXPECT_EQ(first.attacks, second.attacks);
  EXPECT_EQ(first.destroyedParts, second.destroyedParts);
  ASSERT_EQ(first.hashes.size(), second.hashes.size());
  for (std::size_t i = 0; i < first.hashes.size(); ++i) ASSERT_EQ(first.hashes[i], second.hashes[i]) << "step " << i;
}

}  // namespace
}  // namespace enttest
