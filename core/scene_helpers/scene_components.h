// Three tiny components and markers: a duplicate killer by object name, a holder of component
// references, and the inspector marker for flag enumerations.
#pragma once
#include <vector>

#include "engine/core/host_behaviour.h"
#include "engine/core/ref.h"

namespace Vt::Essentials {

// When created, removes its own object if another active object of the loaded scenes with the
// same name carries one too, so an object kept from an earlier scene survives its namesake.
class UniqueSceneObjectByName : public engine::HostBehaviour {
  ENGINE_TYPE(UniqueSceneObjectByName, "Vt.Essentials.UniqueSceneObjectByName", engine::HostBehaviour)

 protected:
  void onCreate() override;
};

// Keeps component references for whoever reads them; no behaviour.
class ComponentCache : public engine::HostBehaviour {
  ENGINE_TYPE(ComponentCache, "Vt.Essentials.ComponentCache", engine::HostBehaviour)

 public:
  static void reflect(engine::TypeBuilder<ComponentCache>& t) { t.field("components", &ComponentCache::components); }
  std::vector<engine::Ref<engine::Component>> components;
};

// Marks an enumeration field to be edited as a set of flags; no run-time effect.
struct EnumFlagsAttribute {};

}  // namespace Vt::Essentials
