// The humanoid object templates level scene files name ("Survivor", "Zombie", "EnemyHuman"),
// built in code under "<name>.prefab", and the step services a level needs to run them.
#pragma once
#include <string>
#include <vector>

namespace engine {
class SceneObject;
class TemplateRegistry;
}  // namespace engine

namespace Morn::Entities::Templates {

// Sizes shared by the templates: the upright body stands on its bottom end at the object's
// position; the probe reaches a little below it, so a road link's top counts as ground.
struct HumanoidDimensions {
  static constexpr float kWidth = 0.4f;
  static constexpr float kBodyHeight = 1.2f;
  static constexpr float kHeadRadius = 0.17f;
  static constexpr float kHeadAboveBody = 0.25f;
  static constexpr float kBodyMass = 4.0f;
  static constexpr float kHeadMass = 1.0f;
  static constexpr float kGroundCheckRayLength = 0.2f;
};

[[nodiscard]] std::vector<std::string> humanoidTemplateNames();
void registerHumanoidTemplates(engine::TemplateRegistry& templates);

// The level's entity step services under `parent`: the entity registry, the four
// state-machine passes, the walker, the visual updaters, the hinge bars and the combat
// services (collision sensors, melee, gap negotiation).
void addHumanoidServices(engine::SceneObject& parent);

}  // namespace Morn::Entities::Templates
