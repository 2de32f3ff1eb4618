// The perception parts a level's humanoids get when the level is read: the zombie's senses are
// registered for the survivors' kind, so that it hears a noise and sees a survivor beside it.
#include <gtest/gtest.h>

#include <algorithm>

#include "engine/jobs/parallel_for.h"
#include "entities/humanoid/physics_entity_ai.h"
#include "entities/humanoid/physics_entity_protagonist.h"
#include "tactics/stimulus/audio_stimulus_source.h"
#include "tactics/stimulus/humanoid_stimulus_adapter.h"
#include "tactics/stimulus/stimulus_agent.h"
#include "tactics/stimulus/stimulus_agent_handler.h"
#include "tactics/stimulus/stimulus_listener.h"
#include "tactics/stimulus/stimulus_system.h"
#include "tactics/stimulus/visual_stimulus_source.h"
#include "tactics/tactics_types.h"
#include "tactics/templates/tactics_templates.h"
#include "tests/tactics/support/entity_perception_test.h"

namespace {

using namespace Morn::StimulusSystem;
using Morn::Entities::Humanoid::PhysicsEntity_AI_Zombie;
using Morn::Entities::Humanoid::PhysicsEntity_Protagonist;

class HumanoidPerceptionTest : public perceptiontest::EntityPerceptionTest {
 protected:
  void SetUp() override {
    EntityPerceptionTest::SetUp();
    // The base leaves the first step to the test. These tests add nothing to the level before it,
    // so it is taken here, and the humanoids join a level that has already stepped.
    step();
  }
  // Active before its parts are added, as a level's humanoids are when the level is equipped.
  template <class T>
  T& humanoid(const char* name, float x) {
    engine::SceneObject& o = engine::SceneObject::create(name, level);
    o.transform().setPosition(engine::Vec3(x, 0.0f, 0.0f));
    return o.addComponent<T>();
  }
  // Counts the group of the survivors' kind alone: a listener registered for another kind, or for
  // none, gives false.
  bool listens(StimulusType type, const AStimulusListener* l) const {
    for (const auto& kind : system->listeners(type))
      if (kind.kind == StimulusSource::Human && std::find(kind.items.begin(), kind.items.end(), l) != kind.items.end())
        return true;
    return false;
  }
};

TEST_F(HumanoidPerceptionTest, AZombiesSensesListenForTheSurvivorsAndItsAgentFollowsThem) {
  auto& z = humanoid<PhysicsEntity_AI_Zombie>("Zombie", 0.0f);
  z._onlyMoveWhenGrounded = false;
  ASSERT_TRUE(Morn::Tactics::addHumanoidPerception(z.sceneObject()));
  // The second call finds the parts in place, adds nothing and reports false.
  EXPECT_FALSE(Morn::Tactics::addHumanoidPerception(z.sceneObject())) << "once only";
  auto* ears = z.sceneObject().getComponentInChildren<AudioStimulusListener>(true);
  auto* eyes = z.sceneObject().getComponentInChildren<VisualStimulusListener>(true);
  auto* agent = z.sceneObject().getComponentInChildren<StimulusAgent>(true);
  ASSERT_NE(ears, nullptr);
  ASSERT_NE(eyes, nullptr);
  ASSERT_NE(agent, nullptr);
  // The zombie is already active, so a part can wake as soon as it is added, before its kinds are
  // set. It must still end up in the group for the survivors' kind.
  EXPECT_TRUE(listens(StimulusType::Audio, ears)) << "the ears were registered before they knew what to hear";
  EXPECT_TRUE(listens(StimulusType::Visual, eyes));
  // The entity has to point to the very agent found among its children, not to a second one.
  EXPECT_EQ(z.stimulusAgent, agent);

  // A survivor ahead of it within sight: seen and followed.
  auto& s = humanoid<PhysicsEntity_Protagonist>("Survivor", 3.0f);
  ASSERT_TRUE(Morn::Tactics::addHumanoidPerception(s.sceneObject()));
  auto* looks = s.sceneObject().getComponentInChildren<VisualStimulus_Source>(true);
  ASSERT_NE(looks, nullptr);
  // Fixed bounds give the survivor a known size, so that being seen does not depend on how it is
  // drawn.
  looks->setFixedBounds({0.0f, 0.0f}, {0.3f, 0.9f});
  for (int i = 0; i < 2; ++i) {
    // The order matters: the evaluation gives the eyes their target, and the agent handler then
    // passes it on to the agent. The physics step keeps the same order.
    system->evaluateStimuli();
    agents->handle();
  }
  EXPECT_EQ(eyes->targetSource(), looks);
  // The target travels from the survivor's visual source through the zombie's eyes to its agent,
  // so both ends must name the same source.
  EXPECT_EQ(agent->stimuliTarget(), looks);
}

TEST_F(HumanoidPerceptionTest, OnlyHumanoidsGetParts) {
  engine::SceneObject& rock = engine::SceneObject::create("Rock", level);
  EXPECT_FALSE(Morn::Tactics::addHumanoidPerception(rock));
  // A refusal must also leave the object as it was, with no half-built children.
  EXPECT_EQ(rock.transform().childCount(), 0);
}

}  // namespace
