// The service registry: registered singleton services first, then the service providers in
// order. A framework component matches a name only through its inject name, another engine
// component through its object's name.
#pragma once
#include <string>
#include <vector>

#include "engine/core/component.h"
#include "framework/lookup/services_provider.h"

namespace Vt::Essentials {

class Injection {
 public:
  // A second singleton of exactly the same class is refused with an error log.
  static void addSingleton(engine::Component& singletonService);
  static void removeSingleton(engine::Component& singletonService);
  // Appends unless already listed (by identity).
  static void addProvider(IServicesProvider* provider);
  static void removeProvider(IServicesProvider* provider);
  static bool hasProvider(const IServicesProvider* provider);
  static std::size_t providerCount();
  static std::size_t singletonCount();

  static engine::Component* get(engine::Component* baseComponent, const ServiceType& type,
                                const std::string& name = {}, bool startAtParent = false);
  template <class T>
  static T* get(engine::Component* baseComponent, const std::string& name = {}, bool startAtParent = false) {
    return dynamic_cast<T*>(get(baseComponent, ServiceType::of<T>(), name, startAtParent));
  }
  template <class T>
  static T* get(engine::Component* baseComponent, T*& service, const std::string& name = {},
                bool startAtParent = false) {
    service = get<T>(baseComponent, name, startAtParent);
    return service;
  }

  static bool hasName(const engine::Component* service, const std::string& name);

  // Back to one bottom-up provider and no singletons (registered with engine::StaticReset).
  static void resetStatics();
};

}  // namespace Vt::Essentials
