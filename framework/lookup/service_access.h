// The service access of InitializationBehaviour (templates; included by its header).
#pragma once
#include <string>
#include <typeinfo>

#include "engine/base/log.h"
#include "framework/lifecycle/sync_interface.h"
#include "framework/lookup/injection.h"

namespace Vt::Essentials {

namespace detail {
// Full type name for log lines: the registered engine name, else the demangled C++ name.
std::string demangledTypeName(const std::type_info& info);
// Takes kEngineTypeName only if T itself declared it. A class that merely inherits the constant
// has its base as EngineSelf, fails the is_same test and gets its demangled name, so a log line
// does not name the base class instead.
template <class T>
std::string serviceTypeName() {
  if constexpr (requires { T::kEngineTypeName; typename T::EngineSelf; }) {
    if constexpr (std::is_same_v<typename T::EngineSelf, T>) return T::kEngineTypeName;
  }
  return demangledTypeName(typeid(T));
}
}  // namespace detail

// The lookup itself is not a template; only the cast to T is. The service is already assigned on
// return, before the caller awaits the result, and is null if nothing was found.
template <class T>
engine::YieldRef InitializationBehaviour<>::tryGetService(T*& service, const std::string& name, bool startAtParent) {
  engine::Component* found = nullptr;
  engine::YieldRef y = tryGetServiceImpl(ServiceType::of<T>(), name, startAtParent, found);
  service = dynamic_cast<T*>(found);
  return y;
}

template <class T>
engine::YieldRef InitializationBehaviour<>::getService(T*& service, const std::string& name, bool startAtParent,
                                                       bool logErrorWhenNotFound, bool registerOnChange) {
  engine::Component* found = nullptr;
  // The type name is passed as a function, so no string is built here for a lookup that does not
  // need it.
  engine::YieldRef y = getServiceImpl(ServiceType::of<T>(), name, startAtParent, logErrorWhenNotFound,
                                      registerOnChange, found, &detail::serviceTypeName<T>);
  service = dynamic_cast<T*>(found);
  return y;
}

template <class T>
engine::YieldRef InitializationBehaviour<>::getService(engine::Ref<T>& service, const std::string& name,
                                                       bool startAtParent, bool logErrorWhenNotFound,
                                                       bool registerOnChange) {
  T* raw = nullptr;
  engine::YieldRef y = getService<T>(raw, name, startAtParent, logErrorWhenNotFound, registerOnChange);
  service = engine::Ref<T>(raw);
  return y;
}

// A plain lookup from the component's own object upwards, with nothing to await; null when there
// is no match.
template <class T>
T* InitializationBehaviour<>::getService(const std::string& name) {
  return Injection::get<T>(this, name, false);
}

template <class T>
engine::YieldRef InitializationBehaviour<>::waitForService(const std::string& name) {
  T* dropped = nullptr;
  return getService<T>(dropped, name, false, true, true);
}

// Looks the service up again after every yield until it exists. Error logging is off because a
// missing service is the expected case here. The name is taken by value since the coroutine
// outlives the call, and a reference could dangle.
template <class T>
engine::Routine InitializationBehaviour<>::waitForServiceAlive(std::string name) {
  for (;;) {
    T* s = nullptr;
    getService<T>(s, name, false, false, true);
    if (s) co_return;
    co_yield nullptr;
  }
}

template <class T>
engine::Routine InitializationBehaviour<>::waitForServiceToAwake(std::string name) {
  T* s = nullptr;
  getService<T>(s, name, false, true, true);
  auto* b = dynamic_cast<IInitializingBehaviour*>(s);
  // T may be a plain interface, so the component behind it is tracked separately. The loop tests
  // life before using b, which keeps a destroyed service from being touched. It ends only with a
  // live, initialised service.
  engine::Ref<engine::Component> life(dynamic_cast<engine::Component*>(s));
  while (!(life && IInitializingBehaviourExtensions::isInitialized(b))) co_yield nullptr;
}

// Ends at once when the service is missing, which is logged here instead of by getService, or when
// it is no ISync. Otherwise it waits through Unknown and Sync, and stops on Done, on Error or when
// the service is destroyed.
template <class T>
engine::Routine InitializationBehaviour<>::waitForServiceSync(std::string name) {
  T* s = nullptr;
  getService<T>(s, name, false, false, true);
  if (!s) {
    logSyncServiceMissing(detail::serviceTypeName<T>());
    co_return;
  }
  auto* sync = dynamic_cast<ISync*>(s);
  if (!sync) co_return;
  engine::Ref<engine::Component> life(dynamic_cast<engine::Component*>(s));
  while (life && sync->syncState() != SyncState::Done && sync->syncState() != SyncState::Error) co_yield nullptr;
}

}  // namespace Vt::Essentials
