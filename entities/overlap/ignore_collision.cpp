/*
 * Switches off collision for each configured pair on enabling, in the physics world of the first
 * collider's object; a pair with an empty side is skipped.
 */
#include "entities/overlap/ignore_collision.h"

#include "engine/core/scene_object.h"
#include "engine/physics2d/physics_world.h"

namespace Morn::Entities::Humanoid {

void IgnoreCollision::reflect(engine::TypeBuilder<IgnoreCollision>& t) { t.field("pairs", &IgnoreCollision::pairs); }

void IgnoreCollision::onEnable() {
  for (const Pair& p : pairs) {
    if (!p.collider1 || !p.collider2) continue;
    engine::PhysicsWorld2D::of(p.collider1->sceneObject()).ignoreCollision(*p.collider1, *p.collider2, true);
  }
}

}  // namespace Morn::Entities::Humanoid
