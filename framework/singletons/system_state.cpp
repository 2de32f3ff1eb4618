/*
 * Keeps the registry of raw system pointers and runs the teardown that takes a system out of it.
 * The registry owns nothing, so an entry has to leave before its object dies; the teardown ensures
 * this by holding the handle until the state permits removal.
 */
#include "framework/singletons/system_state.h"

#include <algorithm>

#include "engine/base/static_reset.h"

namespace Vt::Essentials {

const char* systemStateName(SystemState state) {
  switch (state) {
    case SystemState::NotInitialized: return "NotInitialized";
    case SystemState::Disabled: return "Disabled";
    case SystemState::Initializing: return "Initializing";
    case SystemState::Initialized: return "Initialized";
    case SystemState::Deinitializing: return "Deinitializing";
  }
  // Reached for a value outside the enumerators, such as 4, which the numbering skips.
  return "Unknown";
}

std::vector<ISingletonSystem*>& SingletonSystemRegistry::singletonSystems() {
  static std::vector<ISingletonSystem*> systems;
  // A static reset empties the list without deleting the systems.
  static const engine::StaticResetEntry reset{"SingletonSystemRegistry", [] { systems.clear(); }};
  return systems;
}

bool SingletonSystemRegistry::contains(const ISingletonSystem* system) {
  auto& list = singletonSystems();
  return std::find(list.begin(), list.end(), system) != list.end();
}

void SingletonSystemRegistry::addDistinct(ISingletonSystem* system) {
  if (!contains(system)) singletonSystems().push_back(system);
}

void SingletonSystemRegistry::remove(ISingletonSystem* system) {
  auto& list = singletonSystems();
  auto it = std::find(list.begin(), list.end(), system);
  if (it != list.end()) list.erase(it);
}

}  // namespace Vt::Essentials

#include "engine/base/log.h"
#include "framework/singletons/singleton_system.h"

namespace Vt::Essentials::detail {

// Taking the handle by value keeps the registered pointer valid across frames, even after the
// component is gone.
engine::Task<void> singletonSystemTeardown(std::shared_ptr<SingletonSystemHandle> handle) {
  for (;;) {
    const SystemState s = handle->systemState();
    if (s == SystemState::NotInitialized || s == SystemState::Disabled) {
      // Removed before logging, so the count covers only the others: with three systems registered
      // it prints 2.
      SingletonSystemRegistry::remove(handle.get());
      engine::Log::info("[SingletonSystem<" + handle->className() +
                        ">] Deinitialized and removed from SingletonSystemRegistry. Remaining Systems: " +
                        std::to_string(SingletonSystemRegistry::singletonSystems().size()));
      co_return;
    }
    co_await engine::nextFrame();
  }
}

}  // namespace Vt::Essentials::detail
