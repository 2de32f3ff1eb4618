// A binding of one waypoint: a marker's own waypoint (set in the scene) or the selected
// waypoint of the tactic screen. `waypoint` always equals the binding's data.
#pragma once
#include "engine/core/ref.h"
#include "framework/bindings/root_binding.h"
#include "tactics/areas/waypoint.h"

namespace Morn::Tactics {

using WaypointRef = engine::Ref<Waypoint>;

class WaypointRootBinding : public Vt::Essentials::RootBinding<WaypointRef> {
  ENGINE_TYPE(WaypointRootBinding, "Morn.Tactics.WaypointRootBinding", Vt::Essentials::RootBinding<WaypointRef>)

 public:
  WaypointRootBinding() = default;
  WaypointRootBinding(const WaypointRootBinding& o) : Vt::Essentials::RootBinding<WaypointRef>(o), waypoint(o.waypoint) {}

  WaypointRef waypoint;

 protected:
  engine::Routine awakeEx() override;
  void dataChanges(const WaypointRef& before, const WaypointRef& after) override;
};

}  // namespace Morn::Tactics
