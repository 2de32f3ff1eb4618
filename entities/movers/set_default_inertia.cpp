/*
 * Overrides a body's rotational inertia at creation, looking for the body on its own object if
 * none is assigned.
 */
#include "entities/movers/set_default_inertia.h"

#include "engine/base/log.h"
#include "engine/core/scene_object.h"
#include "engine/physics2d/rigid_body_2d.h"

namespace Morn::Entities {

void SetDefaultInertia::reflect(engine::TypeBuilder<SetDefaultInertia>& t) {
  t.field("inertia", &SetDefaultInertia::inertia);
  t.field("rigidbody2D", &SetDefaultInertia::rigidbody2D);
}

void SetDefaultInertia::apply() {
  // The body found is kept in the field, so a later apply uses it without another search.
  if (!rigidbody2D) rigidbody2D = sceneObject().getComponent<engine::RigidBody2D>();
  if (!rigidbody2D) {
    engine::Log::error("SetDefaultInertia: no rigid body to adjust.", this);
    return;
  }
  rigidbody2D->setInertia(inertia);
}

}  // namespace Morn::Entities
