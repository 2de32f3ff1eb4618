/*
 * Acts once, when the component is created: the object is first kept across scenes, then renamed
 * if the convention is on.
 */
#include "core/app/persistent.h"

#include "engine/core/scene_object.h"
#include "engine/scene/instantiate.h"

namespace Vt::Essentials {

std::string Persistent::getPersistentSceneObjectName(const std::string& name) {
  // Makes repeated calls harmless: Audio becomes [Audio], which then stays as it is. An empty name
  // gives [].
  if (!name.empty() && name.front() == '[') return name;
  return "[" + name + "]";
}

void Persistent::onCreate() {
  engine::keepAcrossScenes(sceneObject());
  if (useNameConventionWithBrackets) sceneObject().setName(getPersistentSceneObjectName(sceneObject().name()));
}

void Persistent::reflect(engine::TypeBuilder<Persistent>& t) {
  t.field("useNameConventionWithBrackets", &Persistent::useNameConventionWithBrackets);
}

}  // namespace Vt::Essentials
