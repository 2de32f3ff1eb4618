#include "scenes/templates/level_templates.h"

#include "scenes/templates/set_buildable_elements_override.h"

#include <cmath>

#include "engine/base/log.h"

#include "engine/core/scene_object.h"
#include "engine/physics2d/collider_2d.h"
#include "engine/physics2d/rigid_body_2d.h"
#include "engine/scene/template_registry.h"
#include "scenes/service/serialized_rigidbody2d_properties.h"
#include "scenes/templates/level_shapes.h"
#include "simulation/snapshots/physics/rigidbody2d_snapshot.h"
#include "vidade/builder/vidade_link_validation.h"
#include "vidade/configs/construction_element_config.h"
#include "vidade/coupling/vidade_collider_forces_handlers.h"
#include "vidade/elements/vidade_joint.h"

namespace Vt::GameSDK::LevelTemplates {

void LevelBoxShape::apply() {
  // A level file may hold anything; the physics engine takes only finite, positive sizes.
  const bool valid = std::isfinite(size.x) && std::isfinite(size.y) && size.x > 0.0f && size.y > 0.0f &&
                     size.x <= kMaxSize && size.y <= kMaxSize;
  if (!valid) {
    engine::Log::error("[LevelBoxShape] Invalid size on " + sceneObject().name() + "; using 1 x 1", this);
    size = {1.0f, 1.0f};
  }
  if (auto* box = sceneObject().getComponent<engine::BoxCollider2D>()) box->setSize(size);
}

namespace {

void staticBox(engine::SceneObject& root, bool trigger) {
  auto& body = root.addComponent<engine::RigidBody2D>();
  body.setBodyType(engine::RigidbodyType2D::Static);
  auto& box = root.addComponent<engine::BoxCollider2D>();
  box.setIsTrigger(trigger);
  root.addComponent<LevelBoxShape>();
}

}  // namespace

// The joint configuration of the level's anchors (grounded joints cost nothing).
std::shared_ptr<VavaveReriRIZ::VidadeJointElementConfig> anchorConfig() {
  static auto config = [] {
    auto c = std::make_shared<VavaveReriRIZ::VidadeJointElementConfig>();
    c->id = 0;
    return c;
  }();
  return config;
}

std::vector<std::string> levelTemplateNames() {
  return {"TerrainBlock.prefab", "FinishArea.prefab", "DeathArea.prefab", "LevelBudget.prefab", "Anchor.prefab",
          "BuildableElements.prefab", "NoBuildArea.prefab"};
}

void registerLevelTemplates(engine::TemplateRegistry& templates) {
  templates.add("TerrainBlock.prefab", [](engine::SceneObject& root) { staticBox(root, false); });
  templates.add("FinishArea.prefab", [](engine::SceneObject& root) {
    staticBox(root, true);
    root.addComponent<LevelArea>().kind = LevelArea::Kind::Finish;
  });
  templates.add("DeathArea.prefab", [](engine::SceneObject& root) {
    staticBox(root, true);
    root.addComponent<LevelArea>().kind = LevelArea::Kind::Death;
  });
  // Ground nothing may be built in (rapids, a rock face): the builder refuses a link that
  // crosses it; walkers and bodies pass through.
  templates.add("NoBuildArea.prefab", [](engine::SceneObject& root) {
    staticBox(root, true);
    root.setTag(VavaveReriRIZ::VidadeLinkValidation::kDisallowBuildingTag);
  });
  templates.add("LevelBudget.prefab", [](engine::SceneObject& root) { root.addComponent<LevelBudget>(); });
  // The level's choice among its materials (indexes into the build menu's default list).
  templates.add("BuildableElements.prefab", [](engine::SceneObject& root) {
    root.addComponent<VavaveReriRIZ::SetBuildableElementsOverrideOnSceneLoad>();
  });
  // A bridge anchor: a grounded joint the player's links can start from.
  templates.add("Anchor.prefab", [](engine::SceneObject& root) {
    auto& body = root.addComponent<engine::RigidBody2D>();
    body.setBodyType(engine::RigidbodyType2D::Kinematic);
    body.setGravityScale(0.0f);
    // A resting anchor falls asleep during a run; every run starts with the first run's sleep.
    root.addComponent<Snapshots::Rigidbody2DSnapshot>();
    auto& joint = root.addComponent<VavaveReriRIZ::VidadeJoint>();
    joint.grounded_ = true;
    joint.elementConfig = anchorConfig();
    root.addComponent<VavaveReriRIZ::VidadeJointColliderForcesHandler>();
  });
}

}  // namespace Vt::GameSDK::LevelTemplates
