// Removes a list of components at once in an order that respects required components and
// puts joints before rigid bodies: those nothing depends on go first.
#pragma once
#include <memory>
#include <vector>

#include "engine/core/component.h"
#include "engine/core/type_info.h"

namespace Vt::Essentials::ComponentDestroyer {

class ComponentNode {
 public:
  explicit ComponentNode(const engine::TypeInfo& t) : type(&t) {}

  const engine::TypeInfo* const type;
  std::vector<ComponentNode*> dependencies;
  std::vector<ComponentNode*> dependents;

  bool hasDependencies() const { return !dependencies.empty(); }
  bool hasDependents() const { return !dependents.empty(); }
};

class ComponentDestroyer {
 public:
  // Destroys at once; destroyed components leave the list. False only when no node without
  // dependents is left while some remain (the rest then stays in the list).
  static bool destroy(std::vector<engine::Component*>& componentsToDestroy);

  // Required types of a type, inherited declarations included, in slot order, without duplicates.
  static std::vector<const engine::TypeInfo*> requiredTypes(const engine::TypeInfo& type);
};

}  // namespace Vt::Essentials::ComponentDestroyer
