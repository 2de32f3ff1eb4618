// Where a service lookup searches besides the singletons: the requester's own hierarchy
// (bottom-up) and the subtrees of top-down providers.
#pragma once
#include <string>
#include <typeinfo>

#include "engine/core/component_cast.h"

namespace engine {
class Transform;
}  // namespace engine

namespace Vt::Essentials {

// A requested type without templates in the providers: its name and a type test.
struct ServiceType {
  const std::type_info* info = nullptr;
  bool (*matches)(const engine::Component*) = nullptr;

  template <class T>
  static ServiceType of() {
    return ServiceType{&typeid(T), [](const engine::Component* c) {
                         return c && engine::componentCast<T>(c) != nullptr;
                       }};
  }
};

class IServicesProvider {
 public:
  virtual ~IServicesProvider() = default;
  // `current`: where the search starts (may be null); `injectDisabled`: include inactive
  // objects and disabled components.
  virtual engine::Component* getService(engine::Transform* current, const ServiceType& type,
                                        const std::string& name, engine::Component* injectionTarget,
                                        bool injectDisabled) = 0;
};

// The requester's object and its ancestors, nearest first; always the first provider.
class BottomUpServicesProvider final : public IServicesProvider {
 public:
  engine::Component* getService(engine::Transform* current, const ServiceType& type, const std::string& name,
                                 engine::Component* injectionTarget, bool injectDisabled) override;
};

}  // namespace Vt::Essentials
