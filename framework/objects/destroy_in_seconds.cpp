/*
 * Counts game time from each enabling and then destroys the target once, so an object enabled
 * again starts a fresh countdown.
 */
#include "framework/objects/destroy_in_seconds.h"

#include "engine/core/scene_object.h"
#include "engine/loop/time.h"
#include "framework/objects/scene_object_helper.h"

namespace Vt::Essentials {

void DestroyInSeconds::reflect(engine::TypeBuilder<DestroyInSeconds>& t) {
  t.field("seconds", &DestroyInSeconds::seconds);
  t.field("transformOverride", &DestroyInSeconds::transformOverride);
}

void DestroyInSeconds::onEnable() {
  destroyed = false;
  startTime = engine::Time::time();
}

void DestroyInSeconds::onFrame() {
  // With seconds at 2 and enabling at time 10, the first frame at 12 or later acts. The flag stops
  // repeats when the override's object goes and this one stays.
  if (engine::Time::time() < startTime + seconds || destroyed) return;
  destroyed = true;
  if (engine::Transform* t = transformOverride.get())
    SceneObjectHelper::destroy(t->sceneObject());
  else
    SceneObjectHelper::destroy(sceneObject());
}

void DestroyInSeconds::onDestroy() { destroyed = true; }

}  // namespace Vt::Essentials
