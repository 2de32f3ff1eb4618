/*
 * Listens to one damage zone and answers its destruction with an instance of the prefab. The zone
 * is chosen at creation, and the handler is added and removed as the component is enabled and
 * disabled. The handler works in a fixed order: spawn inactive, find the factor for the impulse
 * origin, scale the particle velocities, then activate.
 */
#include "entities/hazards/destruction_effect_spawner.h"

#include <string>

#include "engine/base/log.h"
#include "engine/core/transform.h"
#include "engine/render/particle_system.h"
#include "entities/hazards/destroyable_object_module.h"
#include "simulation/spawning/global_entity_instantiator.h"

namespace Morn::Entities::Hazards {

using Vt::GameSDK::ConsistentPhysics::GlobalEntityInstantiator;

void DestructionEffectSpawner::reflect(engine::TypeBuilder<DestructionEffectSpawner>& t) {
  t.field("prefab", &DestructionEffectSpawner::prefab);
}

void DestructionEffectSpawner::onCreate() {
  // The zone of the prop module beside it, or the zone itself when the module has not found it yet.
  if (auto* module = sceneObject().getComponent<DestroyableObjectModule>())
    simpleDamageZone_ = module->simpleDamageZone();
  if (!simpleDamageZone_) simpleDamageZone_ = sceneObject().getComponentInParent<Humanoid::DamageZone_Simple>(true);
}

void DestructionEffectSpawner::onEnable() {
  // The flag keeps a repeated enable from adding the handler twice, which would spawn two effects
  // for one destruction.
  if (!simpleDamageZone_ || subscribed_) return;
  simpleDamageZone_->Destroyed.add(this, &DestructionEffectSpawner::zoneDestroyed);
  subscribed_ = true;
}

void DestructionEffectSpawner::onDisable() {
  if (simpleDamageZone_ && subscribed_) simpleDamageZone_->Destroyed.remove(this, &DestructionEffectSpawner::zoneDestroyed);
  subscribed_ = false;
}

void DestructionEffectSpawner::zoneDestroyed() {
  if (!prefab || !simpleDamageZone_) return;
  Vt::GameSDK::ConsistentPhysics::InstantiateSettings settings;
  settings.localPosition = transform().position();
  settings.localRotation = transform().rotation();
  // The instance starts inactive so that its velocity ranges are already scaled when setActive at
  // the end lets the particles run.
  settings.activation = Vt::Essentials::ActivationType::AlwaysDeactivate;
  engine::SceneObject& made = GlobalEntityInstantiator::instantiateObject(*prefab, std::string("Effects"), settings);
  const Humanoid::ADamageZone::Origin origin = simpleDamageZone_->LastImpulseOrigin;
  const ImpulseFactor* found = nullptr;
  // The first entry for an origin wins; later duplicates have no effect.
  for (const ImpulseFactor& f : impulseFactors)
    if (f.origin == origin) {
      found = &f;
      break;
    }
  if (!found) {
    const char* name = origin == Humanoid::ADamageZone::Origin::Manually ? "Manually" : "Physics";
    engine::Log::error(std::string("No impulse factor defined for origin") + name + "!", this);
    return;
  }
  // An impulse of (4, 2, 0) with factor 0.5 gives (2, 1, 0); an x range of 1 to 3 then becomes 2
  // to 6.
  const engine::Vec3 v = simpleDamageZone_->LastImpulse * found->factor;
  lastEffectVelocity_ = v;
  // The particles fly off along the blow: the first system's velocity ranges scaled by it.
  if (auto* particles = made.getComponentInChildren<engine::ParticleSystem>(true)) {
    auto& velocity = particles->velocityOverLifetime;
    // Scales both ends in place: a zero component flattens that axis to zero, and a negative one
    // mirrors it.
    auto scale = [](engine::MinMaxCurve& c, float k) {
      c.constantMin *= k;
      c.constantMax *= k;
    };
    scale(velocity.x, v.x);
    scale(velocity.y, v.y);
    scale(velocity.z, v.z);
  }
  made.setActive(true);
}

}  // namespace Morn::Entities::Hazards
