// One queued deferred update: its wave, the hierarchy depth that orders it inside the wave,
// the dependency depth it carries, and the callback.
#pragma once
#include <cstdint>

#include "framework/contracts/dependency_action.h"

namespace engine {
class Object;
}

namespace Vt::Essentials::Dependency {

struct DependencyItem {
  std::int32_t priority = 0;
  std::int32_t hierarchyDepth = 0;
  std::int32_t dependencyDepth = 0;
  DependencyAction action;
  // Log context when the action throws (the queuing component); may be null.
  const engine::Object* context = nullptr;

  // Smaller wave first, then smaller hierarchy depth; equal otherwise.
  int compareTo(const DependencyItem& other) const {
    if (priority != other.priority) return priority < other.priority ? -1 : 1;
    if (hierarchyDepth != other.hierarchyDepth) return hierarchyDepth < other.hierarchyDepth ? -1 : 1;
    return 0;
  }
};

}  // namespace Vt::Essentials::Dependency
