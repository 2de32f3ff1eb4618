/*
 * Resolves name clashes as a component is created: the newcomer gives way to an existing namesake.
 */
#include "core/scene_helpers/scene_components.h"

#include "engine/core/scene_object.h"
#include "engine/scene/instantiate.h"

namespace Vt::Essentials {

void UniqueSceneObjectByName::onCreate() {
  const std::string& name = sceneObject().name();
  for (UniqueSceneObjectByName* other : engine::findObjectsOfType<UniqueSceneObjectByName>(false)) {
    // Objects already being destroyed do not count, or the newcomer could yield to one about to
    // vanish.
    if (other == this || other->isPendingDestroy() || other->sceneObject().isPendingDestroy()) continue;
    if (other->sceneObject().name() == name) {
      engine::destroyImmediate(sceneObject());
      return;
    }
  }
}

}  // namespace Vt::Essentials
