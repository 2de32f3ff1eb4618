#include "scenes/templates/level_templates.h"

#include <cmath>

#include "engine/base/log.h"

#include "engine/core/scene_object.h"
#include "engine/physics2d/collider_2d.h"
#include "engine/physics2d/rigid_body_2d.h"
#include "engine/scene/template_registry.h"
#include "scenes/service/serialized_rigidbody2d_properties.h"
#include "scenes/templates/level_shapes.h"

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

std::vector<std::string> levelTemplateNames() {
  return {"TerrainBlock.prefab", "FinishArea.prefab", "DeathArea.prefab", "LevelBudget.prefab"};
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
  templates.add("LevelBudget.prefab", [](engine::SceneObject& root) { root.addComponent<LevelBudget>(); });
}

}  // namespace Vt::GameSDK::LevelTemplates
