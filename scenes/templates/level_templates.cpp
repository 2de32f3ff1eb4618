#include "scenes/templates/level_templates.h"

#include "scenes/templates/set_buildable_elements_override.h"

#include <cmath>

#include "engine/base/log.h"

#include "engine/core/scene_object.h"
#include "engine/core/transform.h"
#include "engine/loop/engine.h"
#include "engine/render/mesh.h"
#include "engine/render/renderer.h"
#include "engine/physics2d/collider_2d.h"
#include "engine/physics2d/rigid_body_2d.h"
#include "engine/scene/template_registry.h"
#include "scenes/presentation/environment_settings.h"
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
          "BuildableElements.prefab", "NoBuildArea.prefab", "Environment.prefab"};
}

namespace {

// A ridge at a depth behind the level, drawn behind everything; the fog fades it. Its outline
// rises from about the banks' height; below that it goes on down `skirt` units, so a gap between
// the banks shows the land behind rather than sky under the horizon (the level's own drawing
// covers the rest of the gap). `jag` adds sharp peaks
// (a far range), `crowns` round bumps (a tree line).
std::shared_ptr<engine::Mesh> ridgeMesh(float depth, float baseY, float height, float phase, engine::Color top,
                                        engine::Color bottom, float jag = 0.0f, float crowns = 0.0f, float skirt = 0.0f) {
  auto m = std::make_shared<engine::Mesh>();
  constexpr int kSegments = 480;
  constexpr float kHalfWidth = 400.0f;
  for (int i = 0; i <= kSegments; ++i) {
    const float x = -kHalfWidth + 2.0f * kHalfWidth * static_cast<float>(i) / kSegments;
    float shape = 0.55f + 0.3f * std::sin(x * 0.045f + phase) + 0.15f * std::sin(x * 0.13f + phase * 2.0f);
    // Peaks: a folded sine gives ridges with sharp tops.
    if (jag > 0.0f) shape += jag * (1.0f - std::abs(std::sin(x * 0.09f + phase * 3.0f))) * (0.6f + 0.4f * std::sin(x * 0.31f));
    // Pointed crowns of firs, of uneven height.
    if (crowns > 0.0f) shape += crowns * (1.0f - std::abs(std::sin(x * 1.6f + phase))) * (0.6f + 0.4f * std::sin(x * 0.37f));
    const float y = baseY + height * shape;
    m->vertices.push_back({x, baseY - skirt, depth});
    m->vertices.push_back({x, baseY, depth});
    m->vertices.push_back({x, y, depth});
    m->colors.push_back(bottom);
    m->colors.push_back(bottom);
    m->colors.push_back(top);
    if (i > 0) {
      const int a = 3 * (i - 1);
      for (int k : {a, a + 1, a + 4, a, a + 4, a + 3, a + 1, a + 2, a + 5, a + 1, a + 5, a + 4}) m->triangles.push_back(k);
    }
  }
  return m;
}

// Soft clouds high over the hills: a few overlapping discs each.
std::shared_ptr<engine::Mesh> cloudsMesh(float depth) {
  auto m = std::make_shared<engine::Mesh>();
  const engine::Color core{1.0f, 1.0f, 1.0f, 0.55f}, rim{1.0f, 1.0f, 1.0f, 0.0f};
  constexpr int kSlices = 20;
  auto disc = [&](float cx, float cy, float rx, float ry) {
    const int centre = static_cast<int>(m->vertices.size());
    m->vertices.push_back({cx, cy, depth});
    m->colors.push_back(core);
    for (int k = 0; k <= kSlices; ++k) {
      const float a = 6.2831853f * static_cast<float>(k) / kSlices;
      m->vertices.push_back({cx + rx * std::cos(a), cy + ry * std::sin(a), depth});
      m->colors.push_back(rim);
      if (k > 0) {
        for (int v : {centre, centre + k, centre + k + 1}) m->triangles.push_back(v);
      }
    }
  };
  const struct {
    float x, y, size;
  } clouds[] = {{-120, 24, 0.5f}, {-62, 30, 0.4f}, {-14, 22, 0.6f}, {38, 28, 0.45f}, {92, 23, 0.55f}, {150, 29, 0.4f}};
  for (const auto& c : clouds) {
    const float s = c.size;
    disc(c.x, c.y, 16 * s, 5 * s);
    disc(c.x - 9 * s, c.y - 1.5f * s, 10 * s, 4 * s);
    disc(c.x + 10 * s, c.y - 1 * s, 11 * s, 4.5f * s);
    disc(c.x + 2 * s, c.y + 3 * s, 9 * s, 4 * s);
  }
  return m;
}

// The environment of a level: its sky and fog values, and layers far behind it for the fog to
// show on: clouds, a far range, hills and a tree line, each further one moving less as the
// view pans.
void environmentTemplate(engine::SceneObject& root) {
  root.addComponent<EnvironmentSettings>();
  auto& space = engine::Engine::instance().templates().space();
  auto& backdrop = engine::SceneObject::createIn(space, "Backdrop", &root.transform());
  const struct {
    const char* name;
    float depth, baseY, height, phase;
    engine::Color top, bottom;
    float jag, crowns;
    float skirt;
    int order;
  } ridges[] = {
      {"FarHills", 140.0f, -1.0f, 34.0f, 0.0f, {0.36f, 0.50f, 0.42f, 1}, {0.30f, 0.42f, 0.36f, 1}, 0.35f, 0.0f, 0.0f, -20},
      {"NearHills", 60.0f, -1.0f, 12.0f, 1.7f, {0.33f, 0.52f, 0.28f, 1}, {0.26f, 0.40f, 0.22f, 1}, 0.0f, 0.0f, 10.0f, -19},
      {"TreeLine", 24.0f, -1.0f, 3.6f, 0.6f, {0.20f, 0.36f, 0.20f, 1}, {0.16f, 0.28f, 0.16f, 1}, 0.0f, 0.45f, 0.0f, -18},
  };
  auto& clouds = engine::SceneObject::createIn(space, "Clouds", &backdrop.transform());
  auto& cr = clouds.addComponent<engine::MeshRenderer>();
  cr.mesh = cloudsMesh(90.0f);
  cr.sortingOrder = -21;
  for (const auto& r : ridges) {
    auto& o = engine::SceneObject::createIn(space, r.name, &backdrop.transform());
    auto& mr = o.addComponent<engine::MeshRenderer>();
    mr.mesh = ridgeMesh(r.depth, r.baseY, r.height, r.phase, r.top, r.bottom, r.jag, r.crowns, r.skirt);
    mr.sortingOrder = r.order;
  }
}

}  // namespace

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
  templates.add("Environment.prefab", environmentTemplate);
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
