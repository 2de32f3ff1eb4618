// Base of plain engine components that are the one instance of their kind (audio controller,
// cheat menu, frame-rate controller, ...), reachable through T::instance().
#pragma once
#include "engine/core/host_behaviour.h"
#include "engine/core/scene_object.h"
#include "framework/singletons/host_singleton.h"
#include "framework/singletons/singleton_host_behaviour_interface.h"

namespace Vt::Essentials {

template <class T>
class SingletonHostBehaviour : public engine::HostBehaviour, public ISingletonHostBehaviour {
 public:
  SingletonHostBehaviour() = default;
  SingletonHostBehaviour(const SingletonHostBehaviour& o) : engine::HostBehaviour(o) {}

  // Finds or makes the instance; logs when there is none.
  static T* instance() { return HostSingleton<T>::getSingleton(true, true, true); }
  // The instance or null, silently.
  static T* doesInstanceExist() { return HostSingleton<T>::getSingleton(false, false, true); }
  static void activateSingletonInstance() { (void)HostSingleton<T>::getSingleton(true, true, true); }
  static void setSingletonAutoCreate(engine::SceneObject* templ) { HostSingleton<T>::setTemplate(templ); }

  bool isSingletonObject() const override { return true; }

 protected:
  void onCreate() override {
    if (isSingletonObject()) HostSingleton<T>::_Awake(static_cast<T*>(this));
  }
  void onDestroy() override {
    if (isSingletonObject()) HostSingleton<T>::_Destroy();
  }
};

}  // namespace Vt::Essentials
