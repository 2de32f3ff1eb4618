// The initialisation state of a long-lived singleton system, and the registry of live
// systems that a restart waits to see empty.
#pragma once
#include <vector>

namespace Vt::Essentials {

enum class SystemState : int { NotInitialized = 0, Disabled = 1, Initializing = 2, Initialized = 3, Deinitializing = 5 };

const char* systemStateName(SystemState state);

// (`systemState`, because framework components already answer `state()` with their start-up state.)
class ISingletonSystem {
 public:
  virtual ~ISingletonSystem() = default;
  virtual SystemState systemState() const = 0;
};

class SingletonSystemRegistry {
 public:
  // Live systems in registration order; each appears at most once.
  static std::vector<ISingletonSystem*>& singletonSystems();
  static bool contains(const ISingletonSystem* system);
  static void addDistinct(ISingletonSystem* system);
  static void remove(ISingletonSystem* system);
};

}  // namespace Vt::Essentials
