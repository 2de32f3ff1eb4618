// The visuals of a destroyable prop (a crate, a plank): shown while the prop's damage zone is
// alive, hidden once it is destroyed; a restart of the run shows them again.
#pragma once
#include "entities/humanoid/damage/damage_zone_simple.h"
#include "framework/ui/visibility/visibility.h"
#include "simulation/snapshots/snapshot_component.h"

namespace Morn::Entities::Hazards {

class DestroyableObjectModule : public Vt::Essentials::Visibility<Humanoid::DamageZone_Simple>,
                                public Vt::Snapshots::ISnapshotComponent {
  ENGINE_TYPE(DestroyableObjectModule, "Morn.Entities.DestroyableObjectModule",
              Vt::Essentials::Visibility<Humanoid::DamageZone_Simple>)

 public:
  static void reflect(engine::TypeBuilder<DestroyableObjectModule>& t);

  DestroyableObjectModule() = default;
  DestroyableObjectModule(const DestroyableObjectModule& o)
      : Vt::Essentials::Visibility<Humanoid::DamageZone_Simple>(o), Vt::Snapshots::ISnapshotComponent(o) {}

  [[nodiscard]] bool destroyed() const { return _destroyed; }
  // A change hides (true) or shows (false) the visuals; an unchanged value does nothing.
  void setDestroyed(bool value);
  [[nodiscard]] Humanoid::DamageZone_Simple* simpleDamageZone() const { return Source.get(); }

  void beforeSnapshot() override {}

 protected:
  void onEnableEx() override;
  void onDisableEx() override;
  void onServiceChanged() override;

 private:
  void zoneDestroyed() { setDestroyed(true); }

  bool _destroyed = false;
  engine::Ref<Humanoid::DamageZone_Simple> subscribed_;
};

}  // namespace Morn::Entities::Hazards
