/*
 * Kills entities that stay in the area longer than surviveTime. Each physics step goes through the
 * list of intersecting entities, compares the time since entry with the limit, and deals critical
 * damage plus a forward push to those over it.
 */
#include "tactics/areas/death_zone.h"

#include "engine/core/scene_object.h"
#include "engine/physics2d/rigid_body_2d.h"
#include "entities/base/physics_entity_base.h"
#include "entities/humanoid/damage/damage_zone.h"
#include "scenes/serialization/scene_attributes.h"
#include "scenes/serialization/scene_field_ids.h"
#include "simulation/stepper/physics_stepper.h"

namespace Morn::Tactics {

using Vt::GameSDK::ConsistentPhysics::PhysicsStepper;
using Zone = Entities::Humanoid::ADamageZone;

void DeathZone::reflect(engine::TypeBuilder<DeathZone>& t) { (void)t; }

void DeathZone::registerSceneMembers() {
  namespace ids = Vt::Serializer::SceneFieldIds::DeathZone;
  Vt::Serializer::SceneMembers::add<DeathZone>().data(ids::surviveTime, "surviveTime", &DeathZone::surviveTime);
}

void DeathZone::beforePhysics() {
  APhysicsEntityIntersectionArea::beforePhysics();
  const float time = PhysicsStepper::time();
  const float dt = PhysicsStepper::deltaTime();
  // Index loop: switching an entity off can change the list through its change notice.
  for (std::size_t i = 0; i < _intersectingEntities.size(); ++i) {
    Entities::PhysicsEntity_Base* e = _intersectingEntities[i].entity.get();
    if (!e || !e->active()) continue;
    // Entry is kept as a step number and turned into time with the step length. With steps of
    // 0.02, entry at step 100 is time 2.0; a surviveTime of 3 spares the entity up to and
    // including time 5.0.
    if (time - surviveTime <= static_cast<float>(_intersectingEntities[i].enteredStep) * dt) continue;
    Zone* zone = e->sceneObject().getComponentInChildren<Zone>();
    // An entity without a damage zone cannot take damage, so it is switched off instead.
    if (!zone) {
      e->setActive(false);
      continue;
    }
    const engine::RigidBody2D* body = e->sceneObject().getComponentInChildren<engine::RigidBody2D>();
    // Without a body the hit point falls back to a default vector.
    const engine::Vec2 p = body ? body->position() : engine::Vec2{};
    zone->applyCriticalDamage(p, Zone::Origin::Manually, Zone::Type::Direct);
    zone->applyImpulse({p, e->forward(), kImpulse, Zone::Origin::Manually, Zone::Type::Direct, nullptr});
  }
}

}  // namespace Morn::Tactics
