/*
 * Links a damage zone's Destroyed event to an explosive for as long as the component is enabled.
 * The event only zeroes the fuse through explodeExternal, so no explosion starts inside the event
 * itself.
 */
#include "entities/explosives/explosive_object_damage_zone_destroyed_explode.h"

namespace Morn::Entities::Explosives {

void ExplosiveObjectDamageZoneDestroyedExplode::reflect(engine::TypeBuilder<ExplosiveObjectDamageZoneDestroyedExplode>& t) {
  t.field("damageZone", &ExplosiveObjectDamageZoneDestroyedExplode::damageZone);
  t.field("explosiveObject", &ExplosiveObjectDamageZoneDestroyedExplode::explosiveObject);
}

void ExplosiveObjectDamageZoneDestroyedExplode::onEnable() {
  if (!damageZone) return;
  subscribed_ = damageZone;
  subscribed_->Destroyed.add(this, &ExplosiveObjectDamageZoneDestroyedExplode::damageZoneDestroyed);
}

void ExplosiveObjectDamageZoneDestroyedExplode::onDisable() {
  if (subscribed_) subscribed_->Destroyed.remove(this, &ExplosiveObjectDamageZoneDestroyedExplode::damageZoneDestroyed);
  subscribed_ = nullptr;
}

void ExplosiveObjectDamageZoneDestroyedExplode::damageZoneDestroyed() {
  // Has no effect once the explosive has gone off, since explodeExternal ignores an inactive one.
  if (explosiveObject) explosiveObject->explodeExternal();
}

}  // namespace Morn::Entities::Explosives
