// Base of framework components that are the one instance of their kind (managers, handlers,
// configuration singletons): registered as a singleton service at creation and reachable
// through T::instance().
#pragma once
#include "engine/core/ref.h"
#include "framework/lifecycle/initialization_behaviour.h"
#include "framework/singletons/host_singleton.h"
#include "framework/singletons/singleton_host_behaviour_interface.h"

namespace Vt::Essentials {

template <class T>
class SingletonInitializationBehaviour : public InitializationBehaviour<>, public ISingletonHostBehaviour {
 public:
  SingletonInitializationBehaviour() = default;
  SingletonInitializationBehaviour(const SingletonInitializationBehaviour& o) : InitializationBehaviour<>(o) {}

  // The cached instance, else the first designated one in the loaded scenes; never creates one
  // and logs when there is none.
  static T* instance() {
    if (!cache()) cache() = HostSingleton<T>::getSingleton(true, false, true);
    return cache().get();
  }
  // Silent form of the lookup.
  static bool doesSingletonInstanceExist(bool searchInHierarchy = false) {
    if (cache()) return true;
    cache() = HostSingleton<T>::getSingleton(false, false, searchInHierarchy);
    return static_cast<bool>(cache());
  }

  bool isSingletonObject() const override { return true; }

 protected:
  bool isSingleton() const override { return true; }
  // Registers the service (a second one of the class is refused there), then caches this: the
  // last one created is cached.
  void onCreate() override {
    InitializationBehaviour<>::onCreate();
    cache() = static_cast<T*>(this);
  }
  void onDestroyEx() override {
    InitializationBehaviour<>::onDestroyEx();
    HostSingleton<T>::_Destroy();
  }

 private:
  static engine::Ref<T>& cache() {
    static engine::Ref<T> c;
    static const bool registered = [] {
      engine::StaticReset::add(std::string("SingletonInitializationBehaviour<") + typeid(T).name() + ">",
                               [] { c = nullptr; });
      return true;
    }();
    (void)registered;
    return c;
  }
};

}  // namespace Vt::Essentials
