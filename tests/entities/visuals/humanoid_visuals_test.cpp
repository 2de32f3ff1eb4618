// The drawn humanoid on the game's templates: the model follows its body, the animator is
// advanced by exactly the simulated time since the last frame (two steps: two step lengths,
// after a pause one more update, while building it runs freely), the upright and lying
// figures switch with the physics setup, and the figure's states follow the intent.
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "engine/anim/anim_state_machine.h"
#include "entities/humanoid/physics_entity_ai.h"
#include "entities/humanoid/physics_entity_protagonist.h"
#include "entities/humanoid/setups/capsule.h"
#include "entities/humanoid/setups/ragdoll.h"
#include "entities/overlap/physics_helper.h"
#include "entities/visuals/capsule_visual_updater.h"
#include "entities/visuals/humanoid_figure.h"
#include "entities/visuals/humanoid_visualization.h"
#include "entities/visuals/ragdoll_visual_updater.h"
#include "entities/visuals/visual_updater_handler.h"
#include "tests/entities/templates/template_humanoid_test.h"

namespace enttest {
namespace {

using namespace Morn::Entities::Humanoid;
using namespace Morn::Entities::Visuals;

class HumanoidVisualsTest : public TemplateHumanoidTest {
 protected:
  static CapsuleVisualUpdater& updaterOf(PhysicsEntity_Humanoid& h) {
    return *h.sceneObject().getComponentInChildren<CapsuleVisualUpdater>();
  }
  static engine::AnimStateMachine& animatorOf(PhysicsEntity_Humanoid& h) { return *updaterOf(h).animator(); }
  static HumanoidFigure* figure(PhysicsEntity_Humanoid& h, HumanoidFigure::Part part) {
    for (auto* f : h.sceneObject().getComponentsInChildren<HumanoidFigure>(true))
      if (f->part == part) return f;
    return nullptr;
  }
  static bool shown(HumanoidFigure* f) { return f && f->sceneObject().activeInHierarchy(); }
};

TEST_F(HumanoidVisualsTest, AWalkingSurvivorsModelFollowsItsBodyAndWalks) {
  makeHumanoidLevel();
  auto& s = spawn<PhysicsEntity_Protagonist>("Survivor.prefab", -5.0f);
  CapsuleVisualUpdater& u = updaterOf(s);
  ASSERT_NE(u.animator(), nullptr);
  EXPECT_FLOAT_EQ(u.animator()->speed(), 1.0f) << "runs freely while building";
  EXPECT_TRUE(u.animator()->isInState("Idle"));
  run();
  steps(60);
  app().step();
  EXPECT_FLOAT_EQ(u.animator()->speed(), 0.0f) << "advanced by hand only during a run";
  const engine::Vec2 body = s.capsule()->bottomRigidbody()->position();
  EXPECT_GT(body.x, -4.0f) << "the survivor walks right";
  EXPECT_NEAR(u.bottomPosition().x, body.x, 1e-3f);
  EXPECT_NEAR(u.bottomPosition().y, body.y - s.capsule()->width() / 2.0f, 1e-3f);
  const HumanoidVisualization& vis = *s.sceneObject().getComponent<HumanoidVisualization>();
  EXPECT_NEAR(u.bottomPosition().z, vis.positionZ(), 1e-4f);
  EXPECT_LE(std::abs(vis.zOffset), vis.randomZOffsetRange);
  EXPECT_TRUE(u.animator()->isInState("Walk")) << u.animator()->currentState().name;
  EXPECT_GT(u.animator()->getFloat(HumanoidAnimator::Velocity), 0.1f);
  // Facing right: the drawn head is above the feet, the body's front to the right.
  HumanoidFigure* whole = figure(s, HumanoidFigure::Part::Whole);
  ASSERT_TRUE(shown(whole));
  const engine::Vec2 head = whole->headCenter(HumanoidAnimator::pose(*u.animator()));
  const float feetY = PhysicsHelper::getExtremumPoint(*s.capsule()->bottomCapsuleCollider(), Extremum::Minimum).y;
  EXPECT_NEAR(head.y - feetY, 1.45f, 0.15f);
}

TEST_F(HumanoidVisualsTest, TheAnimatorReplaysExactlyTheSimulatedTimeOfTheFrame) {
  makeHumanoidLevel();
  auto& s = spawn<PhysicsEntity_Protagonist>("Survivor.prefab", 0.0f);
  s._maxMovementVelocityHorizontal = 0.0f;
  run();
  steps(3);
  VisualUpdaterHandler& handler = *VisualUpdaterHandler::instance();
  ASSERT_FALSE(handler.animateInBuildAndTacticMode);
  ASSERT_EQ(handler.visualUpdaters().size(), 2u) << "the capsule's and the ragdoll's";
  engine::AnimStateMachine& a = animatorOf(s);
  const float dt = PhysicsStepper::deltaTime();

  // Two steps' worth between frames: one update by two step lengths.
  handler.updateFrame();
  const float t0 = a.currentState().time;
  handler.accumulatedTime = 2.0f * dt;
  handler.updateFrame();
  EXPECT_NEAR(a.currentState().time - t0, 2.0f * dt, 1e-5f);
  EXPECT_FLOAT_EQ(handler.accumulatedTime, 0.0f);
  // A frame without steps re-places the model and advances nothing.
  handler.updateFrame();
  EXPECT_NEAR(a.currentState().time - t0, 2.0f * dt, 1e-5f);

  // A pause owes each model one more update, then it freezes.
  handler.onSimulationStateChanged(VisualUpdaterHandler::SimulationState::Paused);
  handler.accumulatedTime = dt;
  handler.updateFrame();
  EXPECT_NEAR(a.currentState().time - t0, 3.0f * dt, 1e-5f);
  handler.accumulatedTime = dt;
  handler.updateFrame();
  EXPECT_NEAR(a.currentState().time - t0, 3.0f * dt, 1e-5f);
  handler.onSimulationStateChanged(VisualUpdaterHandler::SimulationState::Resumed);
  handler.accumulatedTime = dt;
  handler.updateFrame();
  EXPECT_NEAR(a.currentState().time - t0, 4.0f * dt, 1e-5f) << "time during the pause is not replayed";

  // Building: animators run on their own, the collected time is left alone.
  handler.onSimulationStateChanged(VisualUpdaterHandler::SimulationState::Stopped);
  EXPECT_TRUE(handler.animateInBuildAndTacticMode);
  handler.accumulatedTime = 0.5f;
  handler.updateFrame();
  EXPECT_FLOAT_EQ(a.speed(), 1.0f);
  EXPECT_FLOAT_EQ(handler.accumulatedTime, 0.5f);
}

TEST_F(HumanoidVisualsTest, TheLyingHalvesShowWhileTheBodyIsARagdollAndSitOnThePelvises) {
  makeHumanoidLevel();
  auto& z = spawn<PhysicsEntity_AI_Zombie>("Zombie.prefab", 0.0f);
  HumanoidFigure* whole = figure(z, HumanoidFigure::Part::Whole);
  HumanoidFigure* upper = figure(z, HumanoidFigure::Part::UpperHalf);
  ASSERT_NE(upper, nullptr);
  EXPECT_TRUE(whole->armsForward) << "zombies reach forward";
  EXPECT_TRUE(shown(whole));
  EXPECT_FALSE(shown(upper));
  run();
  steps(3);
  z.fire(TransitionEvent::Hit);
  EXPECT_FALSE(shown(whole));
  EXPECT_TRUE(shown(upper));
  EXPECT_TRUE(shown(figure(z, HumanoidFigure::Part::LowerHalf)));
  steps(20);
  app().step();
  auto* ragdoll = static_cast<const Ragdoll*>(z.physicsSetup(PhysicsSetup::Ragdoll));
  EXPECT_NEAR(upper->transform().position().x, ragdoll->topPelvisRigidbody()->position().x, 1e-3f);
  EXPECT_NEAR(upper->transform().position().y, ragdoll->topPelvisRigidbody()->position().y, 1e-3f);
  // The dangling arms draw the lying upper half's arms, and they swing.
  ASSERT_TRUE(upper->frontArmBar);
  ASSERT_TRUE(upper->backArmBar);
  const float barAngle = upper->frontArmBar->eulerAngles().z;
  const float torsoAngle = ragdoll->topRigidbody()->rotation();
  EXPECT_GT(std::abs(std::remainder(barAngle - torsoAngle, 360.0f)), 5.0f) << "hanging, not along the torso";
}

TEST_F(HumanoidVisualsTest, TheFiguresStatesFollowTheIntentFlags) {
  makeHumanoidLevel();
  auto& s = spawn<PhysicsEntity_Protagonist>("Survivor.prefab", 0.0f);
  s._maxMovementVelocityHorizontal = 0.0f;
  CapsuleVisualUpdater& u = updaterOf(s);
  engine::AnimStateMachine& a = *u.animator();
  struct Case {
    void (CapsuleVisualUpdater::*set)(bool);
    const char* state;
  };
  for (const Case& c : {Case{&CapsuleVisualUpdater::setFalling, "Fall"}, Case{&CapsuleVisualUpdater::setJumping, "Jump"},
                        Case{&CapsuleVisualUpdater::setClimbing, "Climb"},
                        Case{&CapsuleVisualUpdater::setMeleeAttacking, "Attack"}}) {
    u.resetAnimator();
    (u.*c.set)(true);
    a.update(0.0f);
    EXPECT_TRUE(a.isInState(c.state)) << c.state << " got " << a.currentState().name;
    (u.*c.set)(false);
    a.update(2.0f);
    a.update(0.0f);
    EXPECT_TRUE(a.isInState("Idle")) << "after " << c.state << " got " << a.currentState().name;
  }
  // The strike swings the front arm up and forward, the fall throws both arms up.
  u.resetAnimator();
  u.setMeleeAttacking(true);
  a.update(0.0f);
  a.update(0.2f);
  EXPECT_GT(HumanoidAnimator::pose(a).frontArm.upper, 120.0f);
  u.setMeleeAttacking(false);
  u.setFalling(true);
  a.update(1.0f);
  a.update(0.0f);  // the strike ends
  a.update(0.0f);
  ASSERT_TRUE(a.isInState("Fall")) << a.currentState().name;
  EXPECT_GT(HumanoidAnimator::pose(a).backArm.upper, 100.0f);
}

// The idle breath moves the arms smoothly, by whole pixels on screen, and not at all when its
// swing is under two pixels (an idle screen would otherwise differ every frame).
TEST_F(HumanoidVisualsTest, TheIdleBreathMovesByWholePixelsOnScreen) {
  makeHumanoidLevel();
  auto& s = spawn<PhysicsEntity_Protagonist>("Survivor.prefab", 0.0f);
  s._maxMovementVelocityHorizontal = 0.0f;
  engine::AnimStateMachine& a = *updaterOf(s).animator();
  updaterOf(s).resetAnimator();
  a.update(0.0f);
  ASSERT_TRUE(a.isInState("Idle")) << a.currentState().name;
  struct Case {
    float pixels;
    int distinctAtMost;  // arm angles seen over a breath
    int distinctAtLeast;
  };
  for (const Case& c : {Case{-1.0f, 1000, 20}, Case{0.77f, 1, 1}, Case{1.99f, 1, 1}, Case{2.0f, 5, 5}, Case{6.0f, 13, 13}}) {
    std::vector<float> seen;
    for (int i = 0; i < 100; ++i) {
      a.update(0.02f);
      const float arm = HumanoidAnimator::pose(a, HumanoidPoseOptions{.breathPixels = c.pixels}).frontArm.upper;
      bool known = false;
      for (float v : seen) known = known || std::abs(v - arm) < 1e-5f;
      if (!known) seen.push_back(arm);
    }
    EXPECT_LE(static_cast<int>(seen.size()), c.distinctAtMost) << c.pixels << " pixels";
    EXPECT_GE(static_cast<int>(seen.size()), c.distinctAtLeast) << c.pixels << " pixels";
  }
}

TEST_F(HumanoidVisualsTest, TheModelIsChosenByIndexOrAtRandomFromTheList) {
  makeHumanoidLevel();
  auto& s = spawn<PhysicsEntity_Protagonist>("Survivor.prefab", 0.0f);
  HumanoidVisualization& vis = *s.sceneObject().getComponent<HumanoidVisualization>();
  ASSERT_EQ(vis.humanoidVisualizationConfiguration->prefabs.size(), 3u);
  vis.useRandomVisualization = false;
  vis.visualizationIndex = 2;
  const engine::Color third = vis.humanoidVisualizationConfiguration->prefabs[2]
                                  ->getComponentInChildren<HumanoidFigure>(true)
                                  ->shirt;
  for (int i = 0; i < 3; ++i) {
    vis.initializeVisualization();
    step();
    ASSERT_NE(vis.model(), nullptr);
    EXPECT_EQ(vis.model()->getComponentInChildren<HumanoidFigure>(true)->shirt, third);
    EXPECT_EQ(vis.parent->children().size(), 1u) << "the old model is gone";
  }
  vis.visualizationIndex = 7;
  vis.initializeVisualization();
  EXPECT_EQ(vis.model(), nullptr) << "an index outside the list is logged, no model";
  EXPECT_TRUE(log().contains("No model 7"));
}

}  // namespace
}  // namespace enttest
