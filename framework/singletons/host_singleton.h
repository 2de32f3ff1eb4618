// Per-type holder behind the singleton accessors: the cached instance, the template a missing
// instance is made from, and the count of awake designated instances.
#pragma once
#include <string>
#include <typeinfo>

#include "engine/base/log.h"
#include "engine/base/static_reset.h"
#include "engine/core/ref.h"
#include "engine/core/scene_object.h"
#include "engine/core/type_registry.h"
#include "engine/scene/instantiate.h"
#include "framework/singletons/singleton_host_behaviour_interface.h"

namespace Vt::Essentials {

template <class T>
class HostSingleton {
 public:
  // The cached instance when alive; else a search of the loaded, active components (when asked),
  // else an instance made from the template (when asked and set), else null.
  static T* getSingleton(bool throwErrorIfNotFound, bool autoCreate, bool searchInObjectHierarchy = true) {
    State& s = state();
    if (T* cached = s.cached.get()) return cached;
    T* found = nullptr;
    if (searchInObjectHierarchy) {
      for (T* candidate : engine::findObjectsOfType<T>(false)) {
        auto* designated = dynamic_cast<const ISingletonHostBehaviour*>(candidate);
        if (designated && designated->isSingletonObject()) {
          found = candidate;
          break;
        }
      }
    }
    if (!found) {
      engine::SceneObject* templ = s.templ.get();
      if (autoCreate && templ) {
        engine::SceneObject& made = engine::instantiate(*templ);
        made.setName(templ->name());
        found = engine::findObjectOfType<T>(false);
        if (!found) {
          engine::Log::error("Auto created object does not have component " + className());
          return nullptr;
        }
      } else {
        if (throwErrorIfNotFound) engine::Log::error("No singleton component " + className() + " found in the scene.");
        return nullptr;
      }
    }
    s.cached = found;
    return found;
  }

  static void setTemplate(engine::SceneObject* templ) { state().templ = templ; }
  static engine::SceneObject* getTemplate() { return state().templ.get(); }

  // Instance counting of designated SingletonHostBehaviour instances.
  static void _Awake(T* instance) {
    State& s = state();
    s.count += 1;
    if (s.count > 1) {
      engine::Log::error("More than one instance of SingletonHostBehaviour " + className());
      return;
    }
    s.cached = instance;
  }
  static void _Destroy() {
    State& s = state();
    if (s.count <= 0) return;
    s.count -= 1;
    if (s.count == 0) s.cached = nullptr;
  }

  static int instanceCount() { return state().count; }
  // The cache as it is (possibly a destroyed instance); for the singleton bases.
  static const engine::Ref<T>& cached() { return state().cached; }

  // The short class name used in the log lines.
  static std::string className() { return engine::typeOf<T>().shortName; }

 private:
  struct State {
    engine::Ref<T> cached;
    engine::Ref<engine::SceneObject> templ;
    int count = 0;
  };
  static State& state() {
    static State s;
    static const bool registered = [] {
      engine::StaticReset::add(std::string("HostSingleton<") + typeid(T).name() + ">", [] { s = State{}; });
      return true;
    }();
    (void)registered;
    return s;
  }
};

}  // namespace Vt::Essentials
