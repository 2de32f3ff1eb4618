/*
 * Mirrors a damage zone's state onto visibility along two paths: the zone's Destroyed event hides
 * the visuals, and a service change reads alive() again. Both write one flag, which is also the
 * snapshot property, so setting it from a snapshot updates the visuals as well.
 */
#include "entities/hazards/destroyable_object_module.h"

#include "simulation/snapshots/component_snapshot_attribute.h"

namespace Morn::Entities::Hazards {

void DestroyableObjectModule::reflect(engine::TypeBuilder<DestroyableObjectModule>& t) {
  Vt::Essentials::reflectSourceNames(t);
  Vt::Snapshots::snapshotProperty(t, "Destroyed", &DestroyableObjectModule::destroyed,
                                  &DestroyableObjectModule::setDestroyed);
}

void DestroyableObjectModule::setDestroyed(bool value) {
  if (_destroyed == value) return;
  _destroyed = value;
  setVisible(!value);
}

void DestroyableObjectModule::onEnableEx() {
  Visibility<Humanoid::DamageZone_Simple>::onEnableEx();
  if (!Source || subscribed_) return;
  // Remembers the zone that was subscribed to, so that onDisableEx removes the handler from that
  // same zone even if Source has changed.
  subscribed_ = Source;
  subscribed_->Destroyed.add(this, &DestroyableObjectModule::zoneDestroyed);
}

void DestroyableObjectModule::onDisableEx() {
  Visibility<Humanoid::DamageZone_Simple>::onDisableEx();
  if (subscribed_) subscribed_->Destroyed.remove(this, &DestroyableObjectModule::zoneDestroyed);
  subscribed_ = nullptr;
}

void DestroyableObjectModule::onServiceChanged() {
  Visibility<Humanoid::DamageZone_Simple>::onServiceChanged();
  if (!Source) return;
  // The first refresh decides the visibility even when the value stays.
  const bool value = !Source->alive();
  // A living zone gives false, which equals the initial _destroyed; setDestroyed would return
  // early and the visuals would not get their first state.
  if (!isVisible().has_value()) {
    _destroyed = value;
    setVisible(!value);
    return;
  }
  setDestroyed(value);
}

}  // namespace Morn::Entities::Hazards
