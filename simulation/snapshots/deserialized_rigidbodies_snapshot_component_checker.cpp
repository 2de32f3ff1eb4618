/*
 * Searches the level's root object, inactive children included, and logs an error for each body
 * that is not static and has no Rigidbody2DSnapshot. onCreate hands the check to the
 * LevelSceneSource hook when one is set, and runs it directly otherwise.
 */
#include "simulation/snapshots/deserialized_rigidbodies_snapshot_component_checker.h"

#include "engine/base/log.h"
#include "engine/core/scene_object.h"
#include "engine/physics2d/rigid_body_2d.h"
#include "simulation/physics_scene/consistent_physics_scene.h"
#include "simulation/snapshots/physics/rigidbody2d_snapshot.h"

namespace Vt::Snapshots {

using GameSDK::ConsistentPhysics::LevelSceneSource;

void DeserializedRigidbodiesSnapshotComponentChecker::check() {
  // The root comes from the source's function when that is set, else from a search by name;
  // without a root there is nothing to check.
  engine::SceneObject* root = LevelSceneSource::deserializationRootObject
                                  ? LevelSceneSource::deserializationRootObject()
                                  : engine::SceneObject::find(LevelSceneSource::kDeserializationRootName);
  if (!root) return;
  for (engine::RigidBody2D* body : root->getComponentsInChildren<engine::RigidBody2D>(true)) {
    if (body->bodyType() == engine::RigidbodyType2D::Static) continue;
    if (!body->getComponent<Rigidbody2DSnapshot>())
      engine::Log::error("Non static rigidbody found without Rigidbody2DSnapshot component on it!", body);
  }
}

void DeserializedRigidbodiesSnapshotComponentChecker::onCreate() {
  if (LevelSceneSource::callOnSceneDeserialized)
    LevelSceneSource::callOnSceneDeserialized([] { check(); });
  else
    check();
}

}  // namespace Vt::Snapshots
