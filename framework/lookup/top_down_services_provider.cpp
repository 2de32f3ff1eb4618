/*
 * Keeps a provider in the Injection list while it can serve, and answers lookups from its own
 * object downwards. Construction, creation and enabling all register it, which is harmless because
 * a listed provider is not added twice; disabling and destruction take it out, so the list keeps
 * no dangling pointer.
 */
#include "framework/lookup/top_down_services_provider.h"

#include "engine/core/scene_object.h"
#include "framework/lookup/injection.h"

namespace Vt::Essentials {

engine::Component* findInSubtree(const engine::SceneObject& root, const ServiceType& type, const std::string& name,
                                 engine::Component* injectionTarget, bool injectDisabled);

ATopDownServicesProvider::ATopDownServicesProvider() { Injection::addProvider(this); }

// The list goes by address, so a copy has to register itself.
ATopDownServicesProvider::ATopDownServicesProvider(const ATopDownServicesProvider& other)
    : InitializationBehaviour<>(other) {
  Injection::addProvider(this);
}

ATopDownServicesProvider::~ATopDownServicesProvider() { Injection::removeProvider(this); }

void ATopDownServicesProvider::onCreate() {
  InitializationBehaviour<>::onCreate();
  Injection::addProvider(this);
}

void ATopDownServicesProvider::onEnableEx() {
  InitializationBehaviour<>::onEnableEx();
  // Appends at the end: with A and B listed, disabling and re-enabling A leaves B ahead of it.
  Injection::addProvider(this);
}

void ATopDownServicesProvider::onDisableEx() {
  InitializationBehaviour<>::onDisableEx();
  Injection::removeProvider(this);
}

engine::Component* ATopDownServicesProvider::getService(engine::Transform*, const ServiceType& type,
                                                        const std::string& name, engine::Component* injectionTarget,
                                                        bool injectDisabled) {
  // Registration starts in the constructor, so a lookup may arrive before there is an owner;
  // hasOwner() must be tested before sceneObject().
  if (!isAlive() || isDestroying() || !enabled() || !hasOwner() || !sceneObject().activeInHierarchy()) return nullptr;
  return findInSubtree(sceneObject(), type, name, injectionTarget, injectDisabled);
}

}  // namespace Vt::Essentials
