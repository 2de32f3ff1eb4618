/*
 * Holds the fuse and the on/off state of an explosive, while ExplosiveObjectHandler runs the
 * countdown and the blast. onCreate finds the entity and the body, then onEnable registers with
 * the handler and activates the object. When the fuse reaches zero the handler calls
 * setActive(false), so the object cannot go off again until it is activated anew.
 */
#include "entities/explosives/explosive_object.h"

#include "engine/core/transform.h"
#include "entities/base/physics_entity_base.h"
#include "entities/explosives/explosive_object_handler.h"
#include "scenes/serialization/scene_attributes.h"
#include "scenes/serialization/scene_field_ids.h"
#include "simulation/snapshots/component_snapshot_attribute.h"

namespace Morn::Entities::Explosives {

void ExplosiveObject::reflect(engine::TypeBuilder<ExplosiveObject>& t) {
  t.field("timer", &ExplosiveObject::timer);
  t.field("_objectHierarchy", &ExplosiveObject::_objectHierarchy);
  t.field("localExplosionOffset", &ExplosiveObject::localExplosionOffset);
  t.field("_explosionRadius", &ExplosiveObject::_explosionRadius);
  t.field("_explosionImpulse", &ExplosiveObject::_explosionImpulse);
  t.field("_explosionDamage", &ExplosiveObject::_explosionDamage);
  t.field("_explosionEffectPrefab", &ExplosiveObject::_explosionEffectPrefab);
  t.field("setRigidbodySimulated", &ExplosiveObject::setRigidbodySimulated);
  Vt::Snapshots::snapshotProperty(t, "CurrentTimer", &ExplosiveObject::currentTimer, &ExplosiveObject::setCurrentTimer);
  // Uses setActive and not the bare flag, so a write through this property also switches the
  // entity, body and hierarchy.
  Vt::Snapshots::snapshotProperty(t, "Active", &ExplosiveObject::active, &ExplosiveObject::setActive);
}

void ExplosiveObject::registerSceneMembers() {
  namespace ids = Vt::Serializer::SceneFieldIds::ExplosiveObject;
  Vt::Serializer::SceneMembers::add<ExplosiveObject>().data(ids::timer, "timer", &ExplosiveObject::timer);
}

// Copies the settings but no running state: the copy starts inactive, with no ignored colliders,
// and finds its own entity and body in onCreate.
ExplosiveObject::ExplosiveObject(const ExplosiveObject& o)
    : Vt::Snapshots::ASnapshotComponent(o),
      timer(o.timer),
      _objectHierarchy(o._objectHierarchy),
      localExplosionOffset(o.localExplosionOffset),
      _explosionRadius(o._explosionRadius),
      _explosionImpulse(o._explosionImpulse),
      _explosionDamage(o._explosionDamage),
      _distanceFalloff(o._distanceFalloff),
      _explosionEffectPrefab(o._explosionEffectPrefab),
      setRigidbodySimulated(o.setRigidbodySimulated) {}

void ExplosiveObject::onCreate() {
  physicsEntity_ = sceneObject().getComponent<PhysicsEntity_Base>();
  rigidbody_ = sceneObject().getComponentInChildren<engine::RigidBody2D>();
}

// If the object was disabled while still active, setActive(true) returns early and the fuse goes
// on from where it stood.
void ExplosiveObject::onEnable() {
  if (ExplosiveObjectHandler* handler = ExplosiveObjectHandler::instance()) handler->Register(this);
  setActive(true);
}

void ExplosiveObject::onDisable() {
  if (ExplosiveObjectHandler::doesSingletonInstanceExist()) ExplosiveObjectHandler::instance()->Unregister(this);
}

void ExplosiveObject::setActive(bool value) {
  if (active_ == value) return;
  active_ = value;
  if (physicsEntity_) physicsEntity_->setActive(value);
  if (rigidbody_ && setRigidbodySimulated) rigidbody_->setSimulated(value);
  if (_objectHierarchy) _objectHierarchy->setActive(value);
  // A timer of 3 starts the fuse at 3. An untimed explosive gets 1, which the handler never counts
  // down, so it waits for explodeExternal.
  if (value) currentTimer_ = timedExplosive() ? timer : 1.0f;
}

engine::Vec2 ExplosiveObject::explosionOrigin() const {
  const engine::Transform& tr = sceneObject().transform();
  const engine::Vec3 p = tr.position();
  // An unturned object at (5, 2) with offset (0, 1) has its blast centre at (5, 3).
  const engine::Vec3 offset = tr.transformDirection({localExplosionOffset.x, localExplosionOffset.y, 0.0f});
  return {p.x + offset.x, p.y + offset.y};
}

// Works for untimed explosives too, because the handler tests the fuse of both kinds against zero.
void ExplosiveObject::explodeExternal() {
  if (active_) currentTimer_ = 0.0f;
}

}  // namespace Morn::Entities::Explosives
