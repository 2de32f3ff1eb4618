/*
 * Counts down the registered explosives once per physics step and sets off those whose fuse has
 * run out. Each explosion queries the colliders in its radius, pushes bodies without a damage zone
 * straight away, and gathers the nearest collider of each zone before applying zone impacts. The
 * working lists are members shared by all explosions, so explode must not be entered again from
 * within an impact. Code reacting to a blast should call explodeExternal, which waits for the next
 * pass.
 */
#include "entities/explosives/explosive_object_handler.h"

#include <algorithm>
#include <cmath>

#include "engine/core/scene_object.h"
#include "entities/explosives/collider_closest_point.h"
#include "entities/overlap/exclude_from_overlap.h"
#include "entities/overlap/physics_helper.h"
#include "simulation/physics_scene/consistent_physics_scene.h"
#include "simulation/spawning/global_entity_instantiator.h"

namespace Morn::Entities::Explosives {

using Vt::GameSDK::ConsistentPhysics::PhysicsStepper;
using Humanoid::PhysicsHelper;

void ExplosiveObjectHandler::reflect(engine::TypeBuilder<ExplosiveObjectHandler>& t) {
  t.field("explosionLayerMask", &ExplosiveObjectHandler::explosionLayerMask);
}

engine::Routine ExplosiveObjectHandler::awakeEx() {
  // The base class's start-up has to finish before the filter is built.
  co_yield WaitAll{APhysicsComponentsHandler::awakeEx()};
  buildContactFilter();
}

void ExplosiveObjectHandler::buildContactFilter() {
  explosionContactFilter_ = engine::ContactFilter2D{};
  explosionContactFilter_.useTriggers = false;
  // The mask is read once here; changing explosionLayerMask later leaves the built filter as it
  // was.
  explosionContactFilter_.setLayerMask(explosionLayerMask);
  explosionContactFilter_.setDepth(PhysicsHelper::minimumOverlapDepth, PhysicsHelper::maximumOverlapDepth);
  nearestDamageZoneColliders_.reserve(32);
  toExplode_.reserve(16);
}

void ExplosiveObjectHandler::Register(ExplosiveObject* explosive) {
  // A duplicate entry would run the fuse at double speed, taking 0.04 off per step of 0.02.
  if (!explosive || std::find(explosives_.begin(), explosives_.end(), explosive) != explosives_.end()) return;
  explosives_.push_back(explosive);
}

void ExplosiveObjectHandler::Unregister(ExplosiveObject* explosive) {
  auto it = std::find(explosives_.begin(), explosives_.end(), explosive);
  if (it != explosives_.end()) explosives_.erase(it);
  // Blanks the entry instead of erasing it, because handle may be walking toExplode_ by index when
  // an explosion disables another explosive.
  std::replace(toExplode_.begin(), toExplode_.end(), explosive, static_cast<ExplosiveObject*>(nullptr));
}

void ExplosiveObjectHandler::handle() {
  toExplode_.clear();
  const float dt = PhysicsStepper::deltaTime();
  for (ExplosiveObject* e : explosives_) {
    if (!e->active()) continue;
    // With a step of 0.02, a fuse of 0.05 goes to 0.03, 0.01 and then -0.01, so it goes off in the
    // third pass.
    if (e->timedExplosive()) e->setCurrentTimer(e->currentTimer() - dt);
    if (e->currentTimer() <= 0.0f) toExplode_.push_back(e);
  }
  // Runs after the countdown loop because explosions can register or unregister explosives, which
  // would upset a walk over explosives_.
  for (std::size_t i = 0; i < toExplode_.size(); ++i)
    if (toExplode_[i]) explode(*toExplode_[i]);
}

float ExplosiveObjectHandler::falloff(const engine::AnimationCurve& curve, float distance, float radius) {
  // With radius 4 and distance 1 the curve is read at 0.25, where the default line gives 0.75. The
  // clamp matters because a body's centre can lie outside a radius that its collider touches.
  const float n = radius > 0.0f ? std::clamp(distance / radius, 0.0f, 1.0f) : 1.0f;
  return curve.evaluate(n);
}

engine::Vec2 ExplosiveObjectHandler::blastVector(engine::Vec2 origin, engine::Vec2 p) {
  engine::Vec2 v = p - origin;
  // A zero vector has no direction to normalize, so a target at the very centre is pushed
  // diagonally.
  if (v.magnitude() < 0.00001f) v = {0.01f, 0.01f};
  return v;
}

void ExplosiveObjectHandler::explode(ExplosiveObject& explosive) {
  // Comes first so that an explodeExternal caused by this blast finds the explosive inactive and
  // cannot set it off twice.
  explosive.setActive(false);
  const engine::Vec2 o = explosive.explosionOrigin();
  const float r = explosive.explosionRadius();
  const float impulse = explosive.explosionImpulse();
  const int damage = explosive.explosionDamage();
  const engine::AnimationCurve& curve = explosive.distanceFalloff();

  if (engine::SceneObject* effect = explosive.explosionEffectPrefab()) {
    Vt::GameSDK::ConsistentPhysics::InstantiateSettings settings;
    settings.localPosition = engine::Vec3{o.x, o.y, 0.0f};
    settings.activation = Vt::GameSDK::ConsistentPhysics::ActivationType::AlwaysActivate;
    Vt::GameSDK::ConsistentPhysics::GlobalEntityInstantiator::instantiateObject(*effect, "Explosives", settings);
  }

  engine::PhysicsWorld2D* world = Vt::GameSDK::ConsistentPhysics::ConsistentPhysicsScene::physicsContextScenePhysics();
  if (!world) return;
  std::vector<engine::Collider2D*>& results = PhysicsHelper::colliders();
  {
    // The exclusion covers just the query: it ends with this block, before any impact is applied.
    Humanoid::ExcludeFromOverlap exclude(explosive.collidersToIgnore());
    world->overlapCircle(o, r, explosionContactFilter_, results);
  }

  nearestDamageZoneColliders_.clear();
  for (engine::Collider2D* collider : results) {
    engine::RigidBody2D* body = collider->attachedRigidbody();
    if (!body || !body->sceneObject().activeInHierarchy()) continue;
    IExplosionTarget* zone = body->sceneObject().getComponentInParent<IExplosionTarget>(true);
    if (!zone) {
      handleImpactOnRigidbody(*body, o, r, impulse, curve);
      continue;
    }
    const float d = (colliderClosestPoint(*collider, o) - o).magnitude();
    auto it = std::find_if(nearestDamageZoneColliders_.begin(), nearestDamageZoneColliders_.end(),
                           [zone](const NearestDamageZoneCollider& n) { return n.zone == zone; });
    if (it == nearestDamageZoneColliders_.end())
      nearestDamageZoneColliders_.push_back({zone, collider, d});
    else if (d < it->distance) {
      it->collider = collider;
      it->distance = d;
    }
  }
  // Zone impacts wait until the overlap results have been walked, so what a zone does in response
  // cannot disturb that loop.
  for (std::size_t i = 0; i < nearestDamageZoneColliders_.size(); ++i)
    handleImpactOnDamageZone(nearestDamageZoneColliders_[i], o, r, impulse, damage, curve);
}

void ExplosiveObjectHandler::handleImpactOnRigidbody(engine::RigidBody2D& body, engine::Vec2 o, float r, float impulse,
                                                     const engine::AnimationCurve& curve) {
  const engine::Vec2 p = body.worldCenterOfMass();
  const engine::Vec2 v = blastVector(o, p);
  const float f = falloff(curve, v.magnitude(), r);
  // The impulse acts through the centre of mass, so it moves the body without spinning it.
  body.addForceAtPosition(v.normalized() * (f * impulse), p, engine::ForceMode2D::Impulse);
}

void ExplosiveObjectHandler::handleImpactOnDamageZone(const NearestDamageZoneCollider& nearest, engine::Vec2 o,
                                                      float r, float impulse, int damage,
                                                      const engine::AnimationCurve& curve) {
  const engine::Vec2 c = colliderClosestPoint(*nearest.collider, o);
  engine::RigidBody2D* b = nearest.zone->explosionRigidbody(c);
  // A body that can move is pushed at its centre of mass; a static one, or none, leaves the
  // nearest collider point.
  const engine::Vec2 p = b && b->bodyType() != engine::RigidbodyType2D::Static ? b->worldCenterOfMass() : c;
  const engine::Vec2 v = blastVector(o, p);
  // Distance is taken to p, not to the nearest point. With radius 4, the default curve and p at
  // distance 3, the factor is 0.25, so damage 50 becomes 12.5 and is floored to 12.
  const float f = falloff(curve, v.magnitude(), r);
  ExplosionImpact impact;
  impact.position = p;
  impact.closestPoint = c;
  impact.direction = v.normalized();
  impact.impulse = f * impulse;
  impact.damage = std::floor(f * static_cast<float>(damage));
  nearest.zone->applyExplosion(impact);
}

}  // namespace Morn::Entities::Explosives
