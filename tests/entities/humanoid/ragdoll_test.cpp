// The lying body on the game's survivor template: a big hit hands the capsule's motion over to
// the ragdoll (bodies swap, the velocities of a manual impulse win within one step), the body
// comes to rest, huddles and stands up at the triangle centre; rest, huddle angles and the
// mirrored hinge limits as values.
#include <gtest/gtest.h>

#include "entities/humanoid/physics_entity_protagonist.h"
#include "entities/humanoid/setups/capsule.h"
#include "entities/humanoid/setups/ragdoll.h"
#include "tests/entities/templates/template_humanoid_test.h"

namespace enttest {
namespace {

using namespace Morn::Entities::Humanoid;

class RagdollTest : public TemplateHumanoidTest {
 protected:
  // The level has to exist before the prefab is spawned into it. With its walking speed at zero,
  // sideways motion comes from the pushes a test applies and not from the survivor's own steps.
  PhysicsEntity_Protagonist& survivor() {
    makeHumanoidLevel();
    auto& s = spawn<PhysicsEntity_Protagonist>("Survivor.prefab", 0.0f);
    s._maxMovementVelocityHorizontal = 0.0f;  // stands where it is
    return s;
  }
  static Ragdoll& ragdollOf(PhysicsEntity_Humanoid& h) {
    // The cast is unchecked: it relies on the humanoid having a setup registered for
    // PhysicsSetup::Ragdoll and on that setup being a Ragdoll.
    return *static_cast<Ragdoll*>(h.physicsSetup(PhysicsSetup::Ragdoll));
  }
  // A missing body counts as inactive, and so does one whose parent is switched off, since the
  // whole hierarchy is asked.
  static bool active(engine::RigidBody2D* b) { return b && b->sceneObject().activeInHierarchy(); }
};

TEST_F(RagdollTest, ABigHitSwapsTheBodiesAndTheRagdollTakesOverTheCapsulesMotion) {
  auto& s = survivor();
  Capsule& c = *s.capsule();
  Ragdoll& r = ragdollOf(s);
  run();
  // A few steps let the capsule settle, so the fall starts from a grounded body.
  steps(5);
  ASSERT_TRUE(s.grounded());
  EXPECT_TRUE(active(c.bottomRigidbody()));
  EXPECT_FALSE(active(r.topRigidbody())) << "the ragdoll waits while the capsule is current";

  // A manual push this step: its velocities are what the falling body carries.
  const engine::Vec2 top = c.topRigidbody()->position(), bottom = c.bottomRigidbody()->position();
  // The arguments are the push, the point it acts on, and the velocities for the top and the
  // bottom body. The push is zero, so the velocities checked below come from the last two alone.
  r.setPendingImpulse({0.0f, 0.0f}, top, {3.0f, 1.0f}, {1.0f, 0.0f});
  s.fire(TransitionEvent::Hit);
  EXPECT_EQ(s.humanoidState(), (HumanoidState{Intent::Ragdoll, PhysicsSetup::Ragdoll}));
  EXPECT_FALSE(active(c.bottomRigidbody()));
  ASSERT_TRUE(active(r.topRigidbody()));
  EXPECT_NEAR(r.topRigidbody()->position().x, top.x, 1e-4f);
  EXPECT_NEAR(r.topRigidbody()->position().y, top.y, 1e-4f);
  EXPECT_NEAR(r.bottomRigidbody()->position().y, bottom.y, 1e-4f);
  // The pelvis bodies have no counterpart in the capsule and are placed halfway between its ends.
  // Their velocity is blended the same way: (3 + 1) / 2 = 2 for the bottom pelvis.
  EXPECT_NEAR(r.topPelvisRigidbody()->position().y, (top.y + bottom.y) / 2.0f, 1e-4f);
  EXPECT_NEAR(r.topRigidbody()->velocity().x, 3.0f, 1e-4f);
  EXPECT_NEAR(r.bottomRigidbody()->velocity().x, 1.0f, 1e-4f);
  EXPECT_NEAR(r.bottomPelvisRigidbody()->velocity().x, 2.0f, 1e-4f);
  // An impulse serves one fall only; kept, it could drive the next one as well.
  EXPECT_FALSE(r.hasPendingImpulse);
  // The pelvis bodies turn with the inertia the setup gives them, not their small shapes'.
  EXPECT_NEAR(r.topPelvisRigidbody()->inertia(), r.topPelvisInertia, 1e-5f);
  EXPECT_NEAR(r.bottomPelvisRigidbody()->inertia(), r.bottomPelvisInertia, 1e-5f);
}

TEST_F(RagdollTest, AnImpulseTwoStepsOldIsIgnoredWhenFallingOver) {
  auto& s = survivor();
  Capsule& c = *s.capsule();
  Ragdoll& r = ragdollOf(s);
  run();
  steps(5);
  r.setPendingImpulse({0.0f, 0.0f}, c.topRigidbody()->position(), {9.0f, 0.0f}, {9.0f, 0.0f});
  // Two steps make the impulse too old. The 9.0 is far from the capsule's real speed, so taking it
  // by mistake could not pass unnoticed.
  steps(2);
  // Read directly before the event, because this is the motion the ragdoll has to take over.
  const float vx = c.topRigidbody()->velocity().x;
  s.fire(TransitionEvent::Hit);
  EXPECT_NEAR(r.topRigidbody()->velocity().x, vx, 1e-4f);
  EXPECT_FALSE(r.hasPendingImpulse) << "cleared in every case";
}

TEST_F(RagdollTest, TheFallenBodyRestsHuddlesAndStandsUpAtTheTriangleCentre) {
  auto& s = survivor();
  Ragdoll& r = ragdollOf(s);
  run();
  steps(5);
  // A body part hit with a push: queued, applied in the next step's pending pass.
  r.setPendingImpulse({3.0f, 0.0f}, s.capsule()->topRigidbody()->position(), {1.5f, 0.0f}, {0.0f, 0.0f});
  s.impact();
  // impact() only queues the hit, so the humanoid stands until a step runs the pending pass.
  EXPECT_EQ(s.humanoidState().intent(), Intent::Upright);
  steps(2);
  ASSERT_EQ(s.humanoidState().intent(), Intent::Ragdoll);
  std::vector<Intent> seen{Intent::Ragdoll};
  engine::Vec2 centre{};
  ASSERT_TRUE(stepsUntil(
      [&] {
        const Intent i = s.humanoidState().intent();
        if (i != seen.back()) seen.push_back(i);
        // Overwritten in each huddling step, so after the loop it holds the last centre before
        // standing up, which is the one the capsule is placed by.
        if (i == Intent::HuddlingRagdoll) centre = r.triangleCenter();
        return i == Intent::Upright;
      },
      600))
      << "stuck in " << engine::enumName(s.humanoidState().intent()) << " at step " << PhysicsStepper::step()
      << " pelvis " << r.bottomPelvisRigidbody()->position().x << "," << r.bottomPelvisRigidbody()->position().y
      << " top " << r.topRigidbody()->position().x << "," << r.topRigidbody()->position().y << " grounded "
      << s.grounded() << " airborne " << s.airborne() << " resting " << r.isResting() << " t "
      << r.currentRagdollDuration;
  // States are added only when they differ from the last one, so this also rules out a fall back
  // from huddling to lying.
  EXPECT_EQ(seen, (std::vector<Intent>{Intent::Ragdoll, Intent::HuddlingRagdoll, Intent::Upright}));
  EXPECT_GE(r.currentRagdollDuration, r.minimumRagdollDuration);
  // The capsule stood up where the lying body's triangle was, and is the drawn body again.
  EXPECT_NEAR(s.capsule()->bottomRigidbody()->position().x, centre.x, 0.05f);
  EXPECT_TRUE(active(s.capsule()->bottomRigidbody()));
  EXPECT_FALSE(active(r.topRigidbody()));
  EXPECT_FALSE(r.huddling());
}

TEST_F(RagdollTest, AStateChangeBeforeTheRunLeavesTheRagdollAlone) {
  auto& s = survivor();
  Ragdoll& r = ragdollOf(s);
  // The simulation has not been started, so the position is taken from the transform rather than
  // from the physics body.
  const engine::Vec2 before = r.topRigidbody()->transform().position().xy();
  s.fire(TransitionEvent::Hit);
  EXPECT_FALSE(r.huddling());
  EXPECT_NEAR(r.topRigidbody()->transform().position().x, before.x, 1e-5f);
  EXPECT_NEAR(r.topRigidbody()->transform().position().y, before.y, 1e-5f);
}

TEST_F(RagdollTest, RestIgnoresClockwiseSpinAndAnEmptyListRestsAtOnce) {
  auto& s = survivor();
  Ragdoll& r = ragdollOf(s);
  run();
  s.fire(TransitionEvent::Hit);
  // All four get the same motion, so whichever of them the resting list holds, the result depends
  // on the values and not on the choice of body.
  for (auto* b : {r.topRigidbody(), r.topPelvisRigidbody(), r.bottomPelvisRigidbody(), r.bottomRigidbody()}) {
    b->setVelocity({0.5f, 0.5f});
    b->setAngularVelocity(-400.0f);
  }
  EXPECT_TRUE(r.isResting()) << "clockwise spinning never counts against rest";
  // The sign decides: -400 passes and +6 does not. Taking the absolute value in the rest check
  // would break the expectation above.
  r.topRigidbody()->setAngularVelocity(6.0f);
  EXPECT_FALSE(r.isResting());
  // The spin is taken back first, so the next failure can come only from the bottom body's speed:
  // 1.1 is too fast, while (0.5, 0.5), about 0.71 in length, was not.
  r.topRigidbody()->setAngularVelocity(0.0f);
  r.bottomRigidbody()->setVelocity({1.1f, 0.0f});
  EXPECT_FALSE(r.isResting());
  // The bottom body still moves at 1.1, yet with no bodies listed there is nothing to hold rest
  // back.
  r.restingRigidbodies.clear();
  EXPECT_TRUE(r.isResting());
}

TEST_F(RagdollTest, HuddleAnglesCompareTheShortestDifference) {
  auto& s = survivor();
  Ragdoll& r = ragdollOf(s);
  run();
  s.fire(TransitionEvent::Hit);
  engine::RigidBody2D& a = *r.topRigidbody();
  engine::RigidBody2D& b = *r.bottomRigidbody();
  struct Case {
    float ra, rb, expected;
  };
  // The result lies between 0 and 180 whatever the turns or the order. 350 and 10 differ by 340,
  // which is 20 the short way round; 720 and 45 differ by 675, which is 315 after a full turn and
  // so 45.
  for (const Case& k : {Case{0, 90, 90}, Case{350, 10, 20}, Case{-170, 170, 20}, Case{0, 180, 180}, Case{720, 45, 45}}) {
    a.setRotation(k.ra);
    b.setRotation(k.rb);
    EXPECT_NEAR(RigidbodiesAngle::getAngle(a, b), k.expected, 1e-3f) << k.ra << " " << k.rb;
  }
  a.setRotation(0);
  b.setRotation(100);
  EXPECT_TRUE(RigidbodiesAngle::hasAngles({}, 25.0f));
  // The bodies are 100 degrees apart. A target of 90 is off by 10 and within the tolerance of 25,
  // while 40 is off by 60, and one failing pair is enough to refuse the whole list.
  EXPECT_TRUE(RigidbodiesAngle::hasAngles({{&a, &b, 90.0f}}, 25.0f));
  EXPECT_FALSE(RigidbodiesAngle::hasAngles({{&a, &b, 90.0f}, {&a, &b, 40.0f}}, 25.0f));
}

TEST_F(RagdollTest, FacingLeftMirrorsTheHingeWithItsLimitsKeptInOrder) {
  auto& s = survivor();
  Ragdoll& r = ragdollOf(s);
  engine::HingeJoint2D& hinge = *r.hingeJoint;
  // Remembered because mirroring changes the limits and must leave the motor switched as it was.
  const bool motor = hinge.useMotor();
  r.setJointDirection(Morn::Directions::Direction::Left);
  // Mirrored, (-25, 110) becomes (-110, 25): the physics engine takes only lower <= upper.
  EXPECT_FLOAT_EQ(hinge.limits().min, -r.initialHingeJointUpperAngleLimit());
  EXPECT_FLOAT_EQ(hinge.limits().max, -r.initialHingeJointLowerAngleLimit());
  EXPECT_LE(hinge.limits().min, hinge.limits().max);
  EXPECT_EQ(hinge.useMotor(), motor);
  // Turning back must give the initial limits again, so the mirrored values may not replace the
  // stored initial ones.
  r.setJointDirection(Morn::Directions::Direction::Right);
  EXPECT_FLOAT_EQ(hinge.limits().min, r.initialHingeJointLowerAngleLimit());
  EXPECT_FLOAT_EQ(hinge.limits().max, r.initialHingeJointUpperAngleLimit());
}

}  // namespace
}  // namespace enttest
