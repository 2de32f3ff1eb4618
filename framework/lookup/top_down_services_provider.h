// Providers that offer their own object and everything below it to every requester.
#pragma once
#include "framework/lifecycle/initialization_behaviour.h"
#include "framework/lookup/services_provider.h"

namespace Vt::Essentials {

class ATopDownServicesProvider : public InitializationBehaviour<>, public IServicesProvider {
  ENGINE_TYPE(ATopDownServicesProvider, "Vt.Essentials.ATopDownServicesProvider", InitializationBehaviour<>)

 public:
  // Providers come first in every activation batch, so services exist before their users look.
  static constexpr int kExecutionOrder = -10000;
  static void reflect(engine::TypeBuilder<ATopDownServicesProvider>& t) { t.executionOrder(kExecutionOrder); }

  ATopDownServicesProvider();
  ATopDownServicesProvider(const ATopDownServicesProvider& other);
  ~ATopDownServicesProvider() override;

  // Null unless alive, enabled and active; then the first match in the subtree, depth first.
  engine::Component* getService(engine::Transform* current, const ServiceType& type, const std::string& name,
                                engine::Component* injectionTarget, bool injectDisabled) override;

 protected:
  void onCreate() override;
  void onEnableEx() override;
  void onDisableEx() override;
};

// A top-down provider with nothing added, placed above a scene's shared services.
class HierarchyServicesProvider : public ATopDownServicesProvider {
  ENGINE_TYPE(HierarchyServicesProvider, "Vt.Essentials.HierarchyServicesProvider", ATopDownServicesProvider)

 public:
  static void reflect(engine::TypeBuilder<HierarchyServicesProvider>& t) { t.executionOrder(kExecutionOrder); }
};

}  // namespace Vt::Essentials
