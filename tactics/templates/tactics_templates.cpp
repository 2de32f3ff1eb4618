#include "tactics/templates/tactics_templates.h"

#include "engine/core/scene_object.h"
#include "engine/physics2d/collider_2d.h"
#include "engine/physics2d/rigid_body_2d.h"
#include "engine/scene/template_registry.h"
#include "entities/humanoid/physics_entity_ai.h"
#include "entities/humanoid/physics_entity_protagonist.h"
#include "scenes/templates/level_shapes.h"
#include "tactics/actions/waypoint_action_direction.h"
#include "tactics/areas/waypoint.h"
#include "tactics/stimulus/humanoid_stimulus_adapter.h"
#include "tactics/stimulus/stimulus_agent.h"
#include "tactics/stimulus/stimulus_listener.h"
#include "tactics/stimulus/visual_stimulus_source.h"

namespace Morn::Tactics {

using StimulusSystem::StimulusSource;

std::vector<std::string> tacticsTemplateNames() {
  return {"Waypoint.prefab", "WaypointMoveLeft.prefab", "WaypointMoveRight.prefab"};
}

void registerTacticsTemplates(engine::TemplateRegistry& templates) {
  // A trigger box the survivors stop in; its actions are the objects placed below it.
  templates.add("Waypoint.prefab", [](engine::SceneObject& root) {
    root.addComponent<engine::RigidBody2D>().setBodyType(engine::RigidbodyType2D::Static);
    root.addComponent<engine::BoxCollider2D>().setIsTrigger(true);
    root.addComponent<Vt::GameSDK::LevelTemplates::LevelBoxShape>();
    root.addComponent<Waypoint>();
  });
  templates.add("WaypointMoveLeft.prefab", [](engine::SceneObject& root) {
    root.addComponent<WaypointActionDirection>().direction = Directions::Direction::Left;
  });
  templates.add("WaypointMoveRight.prefab", [](engine::SceneObject& root) {
    root.addComponent<WaypointActionDirection>().direction = Directions::Direction::Right;
  });
}

namespace {

template <class T>
T& part(engine::SceneObject& humanoid, const char* name) {
  return engine::SceneObject::create(name, &humanoid.transform()).addComponent<T>();
}

}  // namespace

bool addHumanoidPerception(engine::SceneObject& humanoid) {
  using namespace Morn::StimulusSystem;
  using Entities::Humanoid::PhysicsEntity_AI;
  using Entities::Humanoid::PhysicsEntity_Protagonist;
  if (humanoid.getComponent<HumanoidStimulusAdapter>() != nullptr) return false;
  if (humanoid.getComponent<PhysicsEntity_Protagonist>() != nullptr) {
    part<VisualStimulus_Source>(humanoid, "Looks").setSource(StimulusSource::Human);
  } else if (humanoid.getComponent<PhysicsEntity_AI>() != nullptr) {
    // Hostiles hunt the survivors: they see them ahead and hear their noise all round.
    auto& ears = part<AudioStimulusListener>(humanoid, "Ears");
    ears._observedSources = {StimulusSource::Human};
    ears.stimulusDecreasePerStep = 0.05f;
    auto& eyes = part<VisualStimulusListener>(humanoid, "Eyes");
    eyes._observedSources = {StimulusSource::Human};
    eyes._visionArc = 90.0f;
    eyes._visionDistance = 8.0f;
    eyes.stimulusDecreasePerStep = 0.05f;
    part<StimulusAgent>(humanoid, "Agent")._listeners = {&ears, &eyes};
  } else {
    return false;
  }
  humanoid.addComponent<HumanoidStimulusAdapter>();
  return true;
}

}  // namespace Morn::Tactics
