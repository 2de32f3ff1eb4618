// A top-down provider that, once its listed sync components have finished, instantiates its
// service templates under itself (each at most once while an instance is active) under the
// start lock, and then offers them to every requester.
#pragma once
#include <memory>
#include <string>
#include <vector>

#include "engine/core/ref.h"
#include "engine/core/scene_object.h"
#include "framework/lifecycle/sync_initialization_behaviour.h"
#include "framework/lookup/top_down_services_provider.h"

namespace Vt::Essentials {

struct PrefabsServicesProviderItem {
  PrefabsServicesProviderItem() = default;
  explicit PrefabsServicesProviderItem(engine::SceneObject* template_) : prefab(template_) {}

  engine::Ref<engine::SceneObject> prefab;
  // Authored with each item; not consulted at run time.
  std::vector<std::string> platformDefines;
  bool forceInstatiateInEditor = false;
};

class PrefabsServicesProvider : public ATopDownServicesProvider {
  ENGINE_TYPE(PrefabsServicesProvider, "Vt.Essentials.PrefabsServicesProvider", ATopDownServicesProvider)

 public:
  static void reflect(engine::TypeBuilder<PrefabsServicesProvider>& t);

  PrefabsServicesProvider() = default;
  PrefabsServicesProvider(const PrefabsServicesProvider& o)
      : ATopDownServicesProvider(o),
        logDebug(o.logDebug),
        providerItems(o.providerItems),
        servicesToWaitFor(o.servicesToWaitFor) {}

  bool logDebug = false;
  // Null entries are allowed (an empty slot in the authored list) and skipped.
  std::vector<std::shared_ptr<PrefabsServicesProviderItem>> providerItems;
  std::vector<engine::Ref<SyncInitializationBehaviour>> servicesToWaitFor;

  void instantiatePrefabs();

 protected:
  engine::Routine awakeEx() override;
  void onEnableEx() override;
  engine::Routine waitForOtherServices();
};

}  // namespace Vt::Essentials
