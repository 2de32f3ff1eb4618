// The humanoid object templates level scene files name ("Survivor", "Zombie", "EnemyHuman"),
// built in code under "<name>.prefab", and the step services a level needs to run them.
#pragma once
#include <string>
#include <vector>

#include "engine/base/math/vec2.h"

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
  // The climb's pull per metre below the climb point, for this weight: by the end of the climb
  // the feet are over steps from 0.15 up and come down on them gently; a lower step ends a few
  // centimetres short, and the step's contact lifts the body the rest of the way.
  static constexpr float kClimbSpringStiffness = 380.0f;
  // A hop onto a step too low to climb: about 0.3 above the ground, and forward half a metre
  // or so, without landing hard on a bridge deck.
  static constexpr engine::Vec2 kJumpForce{20.0f, 12.0f};
};

[[nodiscard]] std::vector<std::string> humanoidTemplateNames();
void registerHumanoidTemplates(engine::TemplateRegistry& templates);

// The level's entity step services under `parent`: the entity registry, the four
// state-machine passes, the walker, the visual updaters, the hinge bars and the combat
// services (collision sensors, melee, gap negotiation).
void addHumanoidServices(engine::SceneObject& parent);

}  // namespace Morn::Entities::Templates
