// The humanoids' visual updaters on the game's templates. A blast next to a zombie on the game's templates: the lying model shows what it destroyed
// (the head's objects go with the head, a destroyed torso or legs turn their half to the
// damaged material), and a new run shows the body whole again; the upright model runs the
// controller drawn from its override set.
#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "engine/anim/anim_controller.h"
#include "engine/loop/engine.h"
#include "entities/explosives/explosive_object.h"
#include "entities/humanoid/body_parts/body_part.h"
#include "entities/humanoid/body_parts/body_parts.h"
#include "entities/humanoid/physics_entity_ai.h"
#include "entities/humanoid/physics_entity_protagonist.h"
#include "entities/templates/prop_templates.h"
#include "entities/visuals/capsule_visual_updater.h"
#include "entities/visuals/humanoid_figure.h"
#include "entities/visuals/ragdoll_visual_updater.h"
#include "tests/entities/templates/template_humanoid_test.h"

namespace enttest {
namespace {

using namespace Morn::Entities::Humanoid;
using namespace Morn::Entities::Visuals;

class HumanoidDismembermentTest : public TemplateHumanoidTest {
 protected:
  struct Shown {
    bool head, torsoDamaged, legsDamaged;
  };
  static Shown shown(RagdollVisualUpdater& u) {
    Shown s{};
    s.head = !u.headSceneObjects.empty() && u.headSceneObjects[0]->activeSelf();
    s.torsoDamaged = !u.topRenderers.empty() && u.topRenderers[0]->sharedMaterial == u.damagedMaterial;
    s.legsDamaged = !u.bottomRenderers.empty() && u.bottomRenderers[0]->sharedMaterial == u.damagedMaterial;
    return s;
  }
  static bool destroyed(BodyParts& parts, std::size_t i) { return parts.bodyPartsTopToBottom()[i].bodyPart()->destroyed(); }
};

TEST_F(HumanoidDismembermentTest, ABlastShowsTheDestroyedPartsAndANewRunTheWholeBody) {
  makeHumanoidLevel();
  Morn::Entities::Templates::addPropServices(services());
  auto& z = spawn<PhysicsEntity_AI_Zombie>("Zombie.prefab", 0.0f);
  auto* updater = z.sceneObject().getComponentInChildren<RagdollVisualUpdater>(true);
  auto* parts = z.sceneObject().getComponentInChildren<BodyParts>(true);
  ASSERT_TRUE(updater && parts);
  ASSERT_GE(parts->bodyPartsTopToBottom().size(), 3u);
  // The model's head and halves were found on the model and start whole.
  ASSERT_EQ(updater->headSceneObjects.size(), 1u);
  EXPECT_EQ(updater->headSceneObjects[0]->name(), "Head");
  ASSERT_FALSE(updater->topRenderers.empty());
  ASSERT_FALSE(updater->bottomRenderers.empty());
  for (const auto& r : updater->topRenderers)
    EXPECT_NE(static_cast<HumanoidFigure*>(r.get())->part, HumanoidFigure::Part::Head) << "the head is not a half";
  Shown s = shown(*updater);
  EXPECT_TRUE(s.head);
  EXPECT_FALSE(s.torsoDamaged);
  EXPECT_FALSE(s.legsDamaged);

  // A barrel at the zombie's chest goes off soon after the start.
  engine::SceneObject& barrel = engine::SceneObject::create("Barrel", &services().transform());
  barrel.setActive(false);
  barrel.transform().setPosition({0.4f, 1.2f, 0.0f});
  auto& e = barrel.addComponent<Morn::Entities::Explosives::ExplosiveObject>();
  e.timer = 0.1f;
  e._explosionRadius = 2.5f;
  e._explosionImpulse = 5.0f;
  e._explosionDamage = 200;
  barrel.setActive(true);
  run();
  ASSERT_TRUE(stepsUntil([&] { return destroyed(*parts, 0) || destroyed(*parts, 1) || destroyed(*parts, 2); }, 60));
  steps(2);
  drain();
  EXPECT_NE(z.humanoidState().physicsSetup(), PhysicsSetup::Capsule) << "the blast threw it down";
  // What is shown is what is destroyed, part by part.
  s = shown(*updater);
  EXPECT_EQ(s.head, !destroyed(*parts, 0));
  EXPECT_EQ(s.torsoDamaged, destroyed(*parts, 1));
  EXPECT_EQ(s.legsDamaged, destroyed(*parts, 2));
  EXPECT_TRUE(!s.head || s.torsoDamaged || s.legsDamaged);

  // Building again restores the run's start: the body is whole and shown whole.
  setState("BuildMode");
  steps(1);
  app().step();
  drain();
  EXPECT_FALSE(destroyed(*parts, 0) || destroyed(*parts, 1) || destroyed(*parts, 2));
  s = shown(*updater);
  EXPECT_TRUE(s.head);
  EXPECT_FALSE(s.torsoDamaged);
  EXPECT_FALSE(s.legsDamaged);
}

TEST_F(HumanoidDismembermentTest, WithDismembermentOffNothingChanges) {
  makeHumanoidLevel();
  auto& z = spawn<PhysicsEntity_AI_Zombie>("Zombie.prefab", 0.0f);
  auto* updater = z.sceneObject().getComponentInChildren<RagdollVisualUpdater>(true);
  auto* parts = z.sceneObject().getComponentInChildren<BodyParts>(true);
  ASSERT_TRUE(updater && parts);
  updater->dismemberment = false;
  parts->bodyPartsTopToBottom()[0].bodyPart()->setDestroyed(true);
  parts->bodyPartsTopToBottom()[1].bodyPart()->setDestroyed(true);
  EXPECT_TRUE(shown(*updater).head);
  EXPECT_FALSE(shown(*updater).torsoDamaged);
  // Switched on, the next change shows both.
  updater->dismemberment = true;
  parts->bodyPartsTopToBottom()[2].bodyPart()->setDestroyed(true);
  EXPECT_FALSE(shown(*updater).head);
  EXPECT_TRUE(shown(*updater).torsoDamaged);
  EXPECT_TRUE(shown(*updater).legsDamaged);
}

// A weighted set of alternative controllers: the upright model runs the one drawn for it.
TEST_F(HumanoidDismembermentTest, TheCapsulesAnimatorTakesItsOverrideController) {
  makeHumanoidLevel();
  auto alternative = std::make_shared<engine::AnimController>(*HumanoidAnimator::controller());
  auto* templateUpdater =
      engine::Engine::instance().templates().get("Survivor.prefab")->getComponentInChildren<CapsuleVisualUpdater>(true);
  ASSERT_NE(templateUpdater, nullptr);
  templateUpdater->overrideAnimatorProbabilities =
      std::make_shared<Vt::Essentials::Math::ProbabilityList<std::shared_ptr<const engine::AnimController>>>();
  templateUpdater->overrideAnimatorProbabilities->add(alternative, 1.0);
  auto& s = spawn<PhysicsEntity_Protagonist>("Survivor.prefab", 0.0f);
  templateUpdater->overrideAnimatorProbabilities.reset();
  auto& plain = spawn<PhysicsEntity_Protagonist>("Survivor.prefab", 3.0f);
  engine::AnimStateMachine* a = s.sceneObject().getComponentInChildren<CapsuleVisualUpdater>()->animator();
  engine::AnimStateMachine* b = plain.sceneObject().getComponentInChildren<CapsuleVisualUpdater>()->animator();
  ASSERT_TRUE(a && b);
  EXPECT_EQ(a->controller().get(), alternative.get());
  EXPECT_EQ(b->controller(), HumanoidAnimator::controller());
}

}  // namespace
}  // namespace enttest
