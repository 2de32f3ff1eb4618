// Test support: an entity level with a stimulus system and an agent handler, for perception
// tests on the real humanoid kinds. A test adds what else it needs, then steps once.
#pragma once
#include "engine/core/scene_object.h"
#include "engine/core/transform.h"
#include "engine/jobs/parallel_for.h"
#include "tactics/stimulus/stimulus_agent_handler.h"
#include "tactics/stimulus/stimulus_system.h"
#include "tactics/tactics_types.h"
#include "tests/entities/support/entities_test.h"

namespace perceptiontest {

class EntityPerceptionTest : public enttest::EntitiesTest {
 protected:
  void SetUp() override {
    EntitiesTest::SetUp();
    registerTacticsTypes(app().types());
    makeEntityLevel();
    engine::jobs::setMode(engine::JobMode::Inline);
    level = stepper->sceneObject().transform().parent();
    system = &engine::SceneObject::create("Stimuli", level).addComponent<Morn::StimulusSystem::StimulusSystem>();
    agents = &engine::SceneObject::create("Agents", level).addComponent<Morn::StimulusSystem::StimulusAgentHandler>();
  }

  engine::Transform* level = nullptr;
  Morn::StimulusSystem::StimulusSystem* system = nullptr;
  Morn::StimulusSystem::StimulusAgentHandler* agents = nullptr;
};

}  // namespace perceptiontest
