#include "tactics/templates/tactics_templates.h"

#include <initializer_list>

#include "engine/core/scene_object.h"
#include "engine/loop/engine.h"
#include "engine/physics2d/collider_2d.h"
#include "engine/physics2d/rigid_body_2d.h"
#include "engine/render/renderer.h"
#include "engine/render/texture_2d.h"
#include "engine/scene/template_registry.h"
#include "entities/explosives/explosive_object.h"
#include "entities/humanoid/physics_entity_ai.h"
#include "entities/humanoid/physics_entity_protagonist.h"
#include "entities/humanoid/setups/capsule.h"
#include "scenes/templates/level_shapes.h"
#include "tactics/actions/waypoint_action_direction.h"
#include "tactics/actions/waypoint_action_shoot.h"
#include "tactics/actions/waypoint_action_throw.h"
#include "tactics/ammunition/level_ammunition_config.h"
#include "tactics/areas/waypoint.h"
#include "tactics/stimulus/humanoid_stimulus_adapter.h"
#include "tactics/stimulus/stimulus_agent.h"
#include "tactics/stimulus/stimulus_listener.h"
#include "tactics/stimulus/vehicle_engine_noise.h"
#include "tactics/stimulus/visual_stimulus_source.h"

namespace Morn::Tactics {

using StimulusSystem::StimulusSource;

std::vector<std::string> tacticsTemplateNames() {
  return {"Waypoint.prefab",           "WaypointMoveLeft.prefab",      "WaypointMoveRight.prefab",
          "WaypointThrowGrenade.prefab", "WaypointShootCrossbow.prefab", "LevelAmmunition.prefab"};
}

void registerTacticsTemplates(engine::TemplateRegistry& templates) {
  // A vehicle template built from now on carries the engine noise zombies hear.
  Entities::Vehicle::setEngineNoiseSourceBuilder(&StimulusSystem::VehicleEngineNoise::addTo);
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
  // A grenade thrown up and to the right; a level file may turn the angle range.
  templates.add("WaypointThrowGrenade.prefab", [&templates](engine::SceneObject& root) {
    auto& a = root.addComponent<WaypointActionInteractable_Throw>();
    a._minAngle = -80;
    a._maxAngle = -10;
    a._minSpeed = 4;
    a._maxSpeed = 12;
    a.interactionDurationSteps = 60;
    a.interactionEventStep = 30;
    a.throwPrefabs = {engine::Ref<engine::SceneObject>(templates.get("Grenade.prefab"))};
  });
  // A crossbow bolt shot anywhere to the right, from straight down to straight up; it goes
  // through the first zombie and stops at the next.
  templates.add("WaypointShootCrossbow.prefab", [](engine::SceneObject& root) {
    auto& a = root.addComponent<WaypointActionInteractable_Shoot>();
    a._minAngle = -180;
    a._maxAngle = 0;
    a._maxDistance = 30;
    a.shootThroughDamage = 4000;
    a.interactionDurationSteps = 40;
    a.interactionEventStep = 20;
  });
  // Goes off a second and a half after the throw; strong enough to stop a zombie next to it.
  templates.add("Grenade.prefab", [](engine::SceneObject& root) {
    auto& body = root.addComponent<engine::RigidBody2D>();
    body.setBodyType(engine::RigidbodyType2D::Dynamic);
    body.setUseAutoMass(false);
    body.setMass(0.4f);
    body.setAngularDrag(2.0f);
    root.addComponent<engine::CircleCollider2D>().setRadius(0.15f);
    auto& e = root.addComponent<Entities::Explosives::ExplosiveObject>();
    e.timer = 1.5f;
    e._explosionRadius = 2.5f;
    e._explosionImpulse = 4.0f;
    e._explosionDamage = 5000;
    // The props' flash, smoke and debris, where the game has them.
    e._explosionEffectPrefab = engine::Engine::instance().templates().get("ExplosionFlash.prefab");
    auto tex = std::make_shared<engine::Texture2D>(16, 16, engine::Color32{0, 0, 0, 0});
    for (int y = 0; y < 16; ++y)
      for (int x = 0; x < 16; ++x) {
        const float dx = static_cast<float>(x) - 7.5f, dy = static_cast<float>(y) - 7.5f;
        if (dx * dx + dy * dy < 56.0f) tex->setPixel(x, y, {60, 80, 50, 255});
      }
    // Drawn by a child, which the explosion hides (the body stays where it went off).
    engine::SceneObject& look = engine::SceneObject::create("Look", &root.transform());
    auto& sprite = look.addComponent<engine::SpriteRenderer>();
    sprite.sprite = engine::Sprite::create(tex, engine::Rect(0, 0, 16, 16), {0.5f, 0.5f}, 16.0f / 0.3f);
    sprite.sortingOrder = 30;
    e._objectHierarchy = &look;
  });
  // The level's grenades, arrows and bolts (its config member in the level file).
  templates.add("LevelAmmunition.prefab", [](engine::SceneObject& root) { root.addComponent<LevelAmmunitionConfig>(); });
}

namespace {

// Made inactive: a listener registers for the kinds it observes when it is enabled, so it is
// enabled only once they are set.
template <class T>
T& part(engine::Transform& parent, const char* name) {
  engine::SceneObject& o = engine::SceneObject::create(name, &parent);
  o.setActive(false);
  return o.addComponent<T>();
}

void enable(std::initializer_list<engine::Component*> parts) {
  for (engine::Component* c : parts) c->sceneObject().setActive(true);
}

}  // namespace

bool addHumanoidPerception(engine::SceneObject& humanoid) {
  using namespace Morn::StimulusSystem;
  using Entities::Humanoid::Capsule;
  using Entities::Humanoid::PhysicsEntity_AI;
  using Entities::Humanoid::PhysicsEntity_Humanoid;
  using Entities::Humanoid::PhysicsEntity_Protagonist;
  if (humanoid.getComponent<HumanoidStimulusAdapter>() != nullptr) return false;
  // The root stays where the humanoid was placed; its upright body is what walks.
  auto* entity = humanoid.getComponent<PhysicsEntity_Humanoid>();
  const Capsule* capsule = entity != nullptr ? entity->capsule() : nullptr;
  if (humanoid.getComponent<PhysicsEntity_Protagonist>() != nullptr) {
    auto& looks = part<VisualStimulus_Source>(humanoid.transform(), "Looks");
    looks.setSource(StimulusSource::Human);
    if (capsule != nullptr)
      for (engine::Collider2D* c : {static_cast<engine::Collider2D*>(capsule->bottomCapsuleCollider()),
                                    static_cast<engine::Collider2D*>(capsule->topCircleCollider())})
        if (c != nullptr) looks.colliders.emplace_back(c);
    enable({&looks});
  } else if (humanoid.getComponent<PhysicsEntity_AI>() != nullptr) {
    // Hostiles hunt the survivors: they see them ahead and hear their noise all round, from
    // the head as it moves.
    engine::RigidBody2D* head = capsule != nullptr ? capsule->topRigidbody() : nullptr;
    engine::Transform& senses = head != nullptr ? head->sceneObject().transform() : humanoid.transform();
    auto& ears = part<AudioStimulusListener>(senses, "Ears");
    ears._observedSources = {StimulusSource::Human};
    ears.stimulusDecreasePerStep = 0.05f;
    auto& eyes = part<VisualStimulusListener>(senses, "Eyes");
    eyes._observedSources = {StimulusSource::Human};
    eyes._visionArc = 90.0f;
    eyes._visionDistance = 8.0f;
    eyes.stimulusDecreasePerStep = 0.05f;
    auto& agent = part<StimulusAgent>(humanoid.transform(), "Agent");
    agent._listeners = {&ears, &eyes};
    enable({&ears, &eyes, &agent});
  } else {
    return false;
  }
  humanoid.addComponent<HumanoidStimulusAdapter>();
  return true;
}

}  // namespace Morn::Tactics
