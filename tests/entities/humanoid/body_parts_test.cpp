// Body parts: the intact band range and the part owning a hit height, the thresholds of
// damage and impact (also inside a protected cone), and the capsule's body height.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "entities/humanoid/body_parts/body_part_reduced_damage_angle.h"
#include "tests/entities/support/combat_test.h"

namespace enttest {
namespace {

// Checks how hit heights, damage and impacts on a fighter are resolved to body parts and their
// destroyed state. Each test builds one fighter and then calls its parts, mapping or capsule
// directly, with no further simulation steps. A height is first squeezed into the range the intact
// parts leave and then matched to a part, while a damage or impact value is compared on its own
// with the part's threshold. Destroyed state lives in the parts and outlasts a table row, so the
// height and damage tables rely on the reset at the top of their loops.
class BodyPartsTest : public CombatTest {};

TEST_F(BodyPartsTest, HitHeightsMapToTheIntactPartsBands) {
  makeEntityLevel();
  FighterParts f = fighter("F", 0.0f, 0.0f);
  BodyParts& parts = *f.bodyParts;
  struct Case {
    const char* name;
    std::vector<BodyPart*> destroyed;
    float height;
    BodyPart* expected;
    float min, max;
  };
  // With everything intact the parts start at 0.8, 0.45 and 0, and a height equal to a start
  // belongs to the part above it. Losing the head squeezes 0 to 1 into 0 to 0.8, so a hit at 0.5
  // becomes 0.4, which is below 0.45 and lands on the legs. With all parts gone the range comes
  // out inverted (minimum 0.8, maximum 0), and the lookup must still return a part.
  const std::vector<Case> cases = {
      {"intact top", {}, 1.0f, f.head, 0.0f, 1.0f},
      {"intact exact head threshold", {}, 0.8f, f.head, 0.0f, 1.0f},
      {"intact just below head", {}, 0.79f, f.torso, 0.0f, 1.0f},
      {"intact exact torso threshold", {}, 0.45f, f.torso, 0.0f, 1.0f},
      {"intact bottom", {}, 0.0f, f.legs, 0.0f, 1.0f},
      {"above 1 is clamped", {}, 7.0f, f.head, 0.0f, 1.0f},
      {"head gone: the top maps to the torso", {f.head}, 1.0f, f.torso, 0.0f, 0.8f},
      {"head gone: a mid hit lands lower", {f.head}, 0.5f, f.legs, 0.0f, 0.8f},
      {"legs gone: the bottom maps to the torso", {f.legs}, 0.0f, f.torso, 0.45f, 1.0f},
      {"head and torso gone", {f.head, f.torso}, 1.0f, f.legs, 0.0f, 0.45f},
      {"all gone: the bottom part", {f.head, f.torso, f.legs}, 0.5f, f.legs, 0.8f, 0.0f},
  };
  for (const Case& c : cases) {
    // All rows share one fighter, so the parts the previous row destroyed have to be made intact
    // before this row's own are destroyed.
    for (BodyPart* p : {f.head, f.torso, f.legs}) p->setDestroyed(false);
    for (BodyPart* p : c.destroyed) p->setDestroyed(true);
    const auto [min, max] = parts.getMappedMinMaxHeigthValues();
    EXPECT_FLOAT_EQ(min, c.min) << c.name;
    EXPECT_FLOAT_EQ(max, c.max) << c.name;
    EXPECT_EQ(parts.getMappedBodyPartConfig(c.height).bodyPart(), c.expected) << c.name;
    EXPECT_EQ(parts.anyBodyPartDestroyed(), !c.destroyed.empty()) << c.name;
  }
  // The last row left all three parts destroyed; only the head may be missing for the numbers
  // below.
  for (BodyPart* p : {f.head, f.torso, f.legs}) p->setDestroyed(false);
  f.head->setDestroyed(true);
  // The range is 0 to 0.8 here: 0.5 * 0.8 = 0.4, and the way back is 0.4 / 0.8 = 0.5. A mapped 2.0
  // would give 2.5 and is cut to 1.
  EXPECT_FLOAT_EQ(parts.localToMappedHeigth(0.5f), 0.4f);
  EXPECT_FLOAT_EQ(parts.mappedToLocalHeigth(0.4f), 0.5f);
  EXPECT_FLOAT_EQ(parts.mappedToLocalHeigth(2.0f), 1.0f) << "clamped";
}

TEST_F(BodyPartsTest, DamageAndImpactCompareEachHitWithTheThreshold) {
  makeEntityLevel();
  FighterParts f = fighter("F", 0.0f, 0.0f);
  // The helmet is an extra part made by hand, so its humanoid has to be assigned before it takes
  // any damage.
  engine::SceneObject& o = engine::SceneObject::create("Helmet", &f.humanoid->transform());
  auto& helmet = o.addComponent<BodyPart_ReducedDamageAngle>();
  helmet.physicsEntity_Humanoid = f.humanoid;
  struct Case {
    const char* name;
    BodyPart* part;
    float damage;
    engine::Vec2 direction;
    bool destroyed;
  };
  // Directions are those the hit travels in. Measured from straight down, slant is 45 degrees off
  // and side is 90.
  const engine::Vec2 down{0.0f, -1.0f}, side{1.0f, 0.0f}, slant{0.7071f, -0.7071f};
  // A value has to exceed the threshold, so exactly 3000 leaves the torso intact. For the helmet
  // 4000 is enough from the side but not within the cone, whose edge counts as inside; there
  // 5500.5 is needed to show that the protection has a limit.
  const std::vector<Case> damages = {
      {"equal to the threshold", f.torso, 3000.0f, side, false},
      {"just above", f.torso, 3000.5f, side, true},
      {"helmet, inside the cone", &helmet, 4000.0f, down, false},
      {"helmet, on the cone's edge", &helmet, 4000.0f, slant, false},
      {"helmet, at right angles", &helmet, 4000.0f, side, true},
      {"helmet, inside the cone, above its own threshold", &helmet, 5500.5f, down, true},
  };
  for (const Case& c : damages) {
    // Damage never makes a part intact again, so without this the torso and helmet rows would
    // inherit earlier results.
    c.part->setDestroyed(false);
    c.part->damage(c.damage, c.direction);
    EXPECT_EQ(c.part->destroyed(), c.destroyed) << c.name;
  }
  // Damage never adds up, and a destroyed part stays destroyed.
  f.legs->setDestroyed(false);
  // The ten hits sum to 29990, far beyond the threshold, yet each one alone stays below it.
  for (int i = 0; i < 10; ++i) f.legs->damage(2999.0f, side);
  EXPECT_FALSE(f.legs->destroyed());
  f.legs->damage(5000.0f, side);
  // A harmless hit after the destroying one must not recompute the state back to intact.
  f.legs->damage(0.0f, side);
  EXPECT_TRUE(f.legs->destroyed());

  struct ImpactCase {
    const char* name;
    BodyPart* part;
    float impact;
    engine::Vec2 direction;
    bool hit;
  };
  const std::vector<ImpactCase> impacts = {
      {"equal to the threshold", f.torso, 25.0f, side, false},
      {"above", f.torso, 25.5f, side, true},
      {"helmet inside the cone", &helmet, 30.0f, down, false},
      {"helmet outside the cone", &helmet, 30.0f, side, true},
  };
  // There is no reset here: the helmet and the legs are still destroyed from the damage checks, so
  // the helmet rows also show that impacts are judged whether or not the part is intact.
  for (const ImpactCase& c : impacts) {
    std::vector<float> seen;
    auto token = c.part->Impacted.add([&seen](float v) { seen.push_back(v); });
    // Works off the events left by earlier hits, so that a Hit found at the end of the queue comes
    // from this row's impact.
    f.humanoid->executePendingTransitions();
    c.part->impact(c.impact, c.direction);
    const auto& q = f.humanoid->pendingTransitionEvents();
    // The emptiness check has to come first, as back() on an empty queue is undefined.
    EXPECT_EQ(!q.empty() && q.back() == TransitionEvent::Hit, c.hit) << c.name;
    EXPECT_EQ(seen, std::vector<float>{c.impact}) << c.name << ": every impact is announced";
    // The listener holds a reference to this row's own vector, so it must be gone before the
    // vector is destroyed at the end of the iteration.
    c.part->Impacted.remove(token);
  }
}

TEST_F(BodyPartsTest, DestroyedPartsAreAnnouncedOnceAndKillTheHumanoid) {
  makeEntityLevel();
  FighterParts f = fighter("F", 0.0f, 0.0f);
  std::vector<std::string> seen;
  f.bodyParts->BodyPartDestroyedChanged.add(
      [&seen](BodyPart* p, bool d) { seen.push_back(p->sceneObject().name() + (d ? ":destroyed" : ":intact")); });
  ASSERT_TRUE(f.humanoid->active());
  f.torso->damage(4000.0f, {1.0f, 0.0f});
  // The second hit is above the threshold too, but the state does not change, so the list below
  // holds one entry.
  f.torso->damage(4000.0f, {1.0f, 0.0f});
  EXPECT_EQ(seen, std::vector<std::string>{"Torso:destroyed"});
  EXPECT_FALSE(f.humanoid->active());
  EXPECT_FALSE(f.zone->alive());
  // Comparing the whole queue, not just its end, also proves that the second hit added no further
  // event.
  EXPECT_EQ(f.humanoid->pendingTransitionEvents(), std::vector<TransitionEvent>{TransitionEvent::BodyPartDestroyed});
  const Morn::Entities::IDestroyablePart& part = *f.torso;
  EXPECT_TRUE(part.isPartDestroyed()) << "as the shrinking capsules read it";
  // A restore that makes it intact again is announced too.
  f.torso->setDestroyed(false);
  EXPECT_EQ(seen.back(), "Torso:intact");
  // The torso was the only part lost, and making it intact brings the humanoid back to active.
  EXPECT_TRUE(f.humanoid->active());
}

TEST_F(BodyPartsTest, CapsuleHeightRunsFromTheFeetToTheTopOfTheHead) {
  makeEntityLevel();
  FighterParts f = fighter("F", 2.0f, 1.0f);
  const BodyPartsMapping_Capsule& m = *f.mapping;
  // The frames that built it let it sink a little: measured from the bodies. The feet lie half
  // the body's height below the body, the top of the head half the width above the head.
  const float feet = f.capsule->bottomRigidbody()->position().y - kFighterWidth / 2.0f;
  const float top = f.capsule->topRigidbody()->position().y + kFighterWidth / 2.0f;
  ASSERT_NEAR(top - feet, kFighterBodyHeight / 2.0f + kHeadOffset + kFighterWidth / 2.0f, 1e-4f);
  EXPECT_NEAR(m.getLocalHeigthAtPosition({2.0f, feet}), 0.0f, 1e-5f);
  // The point is 0.3 beside the axis at x = 2, and only its position along the axis counts, so
  // halfway between feet and top gives 0.5.
  EXPECT_NEAR(m.getLocalHeigthAtPosition({2.3f, (feet + top) / 2.0f}), 0.5f, 1e-5f) << "off the axis: projected";
  EXPECT_NEAR(m.getLocalHeigthAtPosition({2.0f, top + 3.0f}), 1.0f, 1e-5f) << "clamped to the segment";
  EXPECT_NEAR(m.getLocalHeigthAtPosition({2.0f, feet - 3.0f}), 0.0f, 1e-5f);
  EXPECT_EQ(m.getMappedRigidbody({2.0f, top - 0.05f}), f.capsule->topRigidbody());
  EXPECT_EQ(m.getMappedRigidbody({2.0f, feet + 0.5f}), f.capsule->bottomRigidbody());
  EXPECT_EQ(m.getMappedBodyPartConfig({2.0f, feet + 0.1f})->bodyPart(), f.legs);

  // Head and feet at one point (the longer side of a flat capsule is its width, so its lowest
  // point lies half the width below it): the length is the minimum offset and the height 0.
  // Sizes in powers of two keep both ends exactly equal.
  f.capsule->bottomCapsuleCollider()->setSize({0.5f, 0.0f});
  f.capsule->bottomCapsuleCollider()->setOffset({0.0f, 0.0f});
  // The collider's lowest point is 2.0 - 0.25 = 1.75 and the top of the head is 1.5 + 0.25 = 1.75,
  // so the segment has no length of its own. Even a point far away at (5, 9) must then give a
  // plain 0.
  f.capsule->bottomRigidbody()->setPosition({2.0f, 2.0f});
  f.capsule->topRigidbody()->setPosition({2.0f, 1.5f});
  EXPECT_FLOAT_EQ(m.getLocalHeigthAtPosition({5.0f, 9.0f}), 0.0f);
}

}  // namespace
}  // namespace enttest
