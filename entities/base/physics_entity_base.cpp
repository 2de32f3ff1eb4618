/*
 * Keeps an entity's facing, active flag and ground hit in step with physics, frames and snapshots.
 * Updating probes the ground first and then runs the subclass hook, which can therefore rely on a
 * fresh hit. The snapshot callbacks record the ground per snapshot id inside the entity and give
 * it back without a probe when a record exists. Facing is stored at once, but the children are
 * turned later, in the frame update.
 */
#include "entities/base/physics_entity_base.h"

#include "engine/loop/application.h"
#include "entities/registry/physics_entities_registry.h"
#include "scenes/serialization/scene_field_ids.h"
#include "simulation/snapshots/component_snapshot_attribute.h"
#include "utils/veltane_profiling.h"

namespace Morn::Entities {

// _lastFlipped is not listed: onFrame compares it with _flipped, so a facing changed by a restore
// turns the children at the next frame.
void PhysicsEntity_Base::reflect(engine::TypeBuilder<PhysicsEntity_Base>& t) {
  t.property("RefID", &PhysicsEntity_Base::getRefID, &PhysicsEntity_Base::setRefID);
  t.field("_groundCheckRayLength", &PhysicsEntity_Base::_groundCheckRayLength);
  t.field("_groundedCheckLayerMask", &PhysicsEntity_Base::_groundedCheckLayerMask);
  Vt::Snapshots::snapshotField(t, "_flipped", &PhysicsEntity_Base::_flipped);
  Vt::Snapshots::snapshotField(t, "_active", &PhysicsEntity_Base::_active);
  Vt::Snapshots::snapshotProperty(t, "Waiting", &PhysicsEntity_Base::waiting, &PhysicsEntity_Base::setWaiting);
}

void PhysicsEntity_Base::registerSceneMembers() {
  namespace ids = Vt::Serializer::SceneFieldIds::PhysicsEntity_Base;
  Vt::Serializer::SceneMembers::add<PhysicsEntity_Base>()
      .data(ids::_flipped, "_flipped", &PhysicsEntity_Base::_flipped)
      .data(ids::_active, "_active", &PhysicsEntity_Base::_active)
      .refID(ids::RefID);
}

// The ground hit, its tracking and the recorded snapshots are left out, so a copy is ungrounded
// until it is given a hit of its own.
PhysicsEntity_Base::PhysicsEntity_Base(const PhysicsEntity_Base& o)
    : Vt::Essentials::InitializationBehaviour<>(o),
      Vt::Snapshots::ISnapshotComponent(o),
      Vt::Snapshots::IComplexComponentSnapshot(o),
      Vt::Serializer::ISerializableReference(o),
      _flippableChilds(o._flippableChilds),
      _groundCheckRayLength(o._groundCheckRayLength),
      _groundedCheckLayerMask(o._groundedCheckLayerMask),
      _flipped(o._flipped),
      _lastFlipped(o._lastFlipped),
      _active(o._active),
      refID_(o.refID_),
      waiting_(o.waiting_) {}

void PhysicsEntity_Base::setActive(bool value) {
  if (_active == value) return;
  _active = value;
  // Sent after the store, so a listener that reads active() gets the new value.
  setChanged();
}

engine::Vec2 PhysicsEntity_Base::groundTangent() const {
  if (!grounded()) return {0.0f, 0.0f};
  // On flat ground the normal (0, 1) gives (1, 0); on a slope with normal (-0.6, 0.8) it gives
  // (0.8, 0.6), which points up the slope to the right.
  return {groundHit_.normal.y, -groundHit_.normal.x};
}

engine::Vec2 PhysicsEntity_Base::forward() const {
  const engine::Vec3 r = transform().right();
  const engine::Vec2 f{r.x, r.y};
  return _flipped ? engine::Vec2{-f.x, -f.y} : f;
}

float PhysicsEntity_Base::intersectionAreaPositionX() const { return transform().position().x; }

void PhysicsEntity_Base::updateProperties() {
  // Outside play the ground hit stays as it is, but the subclass hook below still runs.
  if (engine::Application::isPlaying()) {
    auto scope = Vt::Essentials::VeltaneProfiling::profile("[APhysicsEntity] Grounded checks", this);
    updateGroundMeta();
  }
  _updateProperties();
}

Vt::Snapshots::SnapshotCallback PhysicsEntity_Base::beforeCreateSnapshot() const {
  // The callback writes to the entity although the method is const, hence the cast. It holds a
  // plain pointer, so it must not run after the entity is gone.
  return [self = const_cast<PhysicsEntity_Base*>(this)](int32_t id) {
    RecordedGround& r = self->snapshotGround_[id];
    r.hit = self->groundHit_;
    // A probe's collider is a live one of the world (a hit set from elsewhere is kept as given).
    r.collider = self->groundTracked_ ? engine::Ref<engine::Collider2D>(self->groundHit_.collider)
                                      : engine::Ref<engine::Collider2D>();
    r.tracked = self->groundTracked_;
  };
}

Vt::Snapshots::SnapshotCallback PhysicsEntity_Base::afterRestoreSnapshot() const {
  return [self = const_cast<PhysicsEntity_Base*>(this)](int32_t id) {
    auto it = self->snapshotGround_.find(id);
    if (it == self->snapshotGround_.end()) {
      // No ground was recorded under this id, so the world is probed instead.
      self->updateProperties();
      return;
    }
    const RecordedGround& r = it->second;
    if (!r.tracked) {
      self->setGroundHit(r.hit);
    } else if (engine::Collider2D* ground = r.collider.get()) {
      // The recorded hit holds plain pointers, so body and transform are taken anew from the
      // collider that is known to live; point and normal stay as recorded.
      engine::RayHit2D hit = r.hit;
      hit.collider = ground;
      hit.rigidbody = ground->attachedRigidbody();
      hit.transform = &ground->transform();
      self->setProbedGroundHit(hit);
    } else {
      // Either the probe had found nothing or its collider is gone since: an empty hit makes
      // grounded() false.
      self->setProbedGroundHit({});
    }
    // Called directly, because updateProperties would probe while playing and overwrite the
    // restored ground.
    self->_updateProperties();
  };
}

void PhysicsEntity_Base::onEnableEx() {
  Vt::Essentials::InitializationBehaviour<>::onEnableEx();
  if (PhysicsEntitiesRegistry* registry = PhysicsEntitiesRegistry::instance()) registry->Register(this);
  // Gives the entity a ground result on enabling, without waiting for the next physics step.
  updateProperties();
}

void PhysicsEntity_Base::onDisableEx() {
  Vt::Essentials::InitializationBehaviour<>::onDisableEx();
  // The registry may be gone before the entity is disabled, so its existence is checked first.
  if (PhysicsEntitiesRegistry::doesSingletonInstanceExist()) PhysicsEntitiesRegistry::instance()->Unregister(this);
}

void PhysicsEntity_Base::onFrame() {
  // Compares with the facing last applied, so two flips between frames cancel out and turn
  // nothing.
  if (_flipped == _lastFlipped) return;
  for (const engine::Ref<engine::Transform>& child : _flippableChilds) {
    if (!child) continue;
    const engine::Vec3 e = child->eulerAngles();
    // The half turn is added to the current angle, so a child at 30 degrees goes to 210 and keeps
    // its own offset.
    child->setEulerAngles({e.x, e.y + 180.0f, e.z});
  }
  _lastFlipped = _flipped;
}

}  // namespace Morn::Entities
