// Base of long-lived systems with an initialisation state (file system, games service, user
// context, tracker): they join the singleton-system registry at the end of start-up and leave
// it only after destruction, once their shutdown has reached NotInitialized or Disabled.
#pragma once
#include <memory>
#include <string>

#include "engine/async/task.h"
#include "engine/base/log.h"
#include "engine/core/type_info.h"
#include "framework/singletons/singleton_initialization_behaviour.h"
#include "framework/singletons/singleton_system_handle.h"
#include "framework/singletons/system_state.h"

namespace Vt::Essentials {

namespace detail {
// Checks each frame until the system may leave the registry, then removes and logs it.
engine::Task<void> singletonSystemTeardown(std::shared_ptr<SingletonSystemHandle> handle);
}  // namespace detail

template <class T>
class SingletonSystem : public SingletonInitializationBehaviour<T>, public ISingletonSystem {
 public:
  SingletonSystem() = default;
  SingletonSystem(const SingletonSystem& o)
      : SingletonInitializationBehaviour<T>(o), debugLog(o.debugLog), initializeOnAwake(o.initializeOnAwake) {}
  ~SingletonSystem() override {
    if (handle_) handle_->detach();
  }

  bool debugLog = false;
  bool initializeOnAwake = true;

  SystemState systemState() const override { return handle()->systemState(); }
  bool initializationPending() const {
    const SystemState s = systemState();
    return s == SystemState::NotInitialized || s == SystemState::Initializing;
  }

  // Whether the instance exists and logs diagnostics.
  static bool debugLogEnabled() {
    return SingletonInitializationBehaviour<T>::doesSingletonInstanceExist(false) &&
           SingletonInitializationBehaviour<T>::instance()->debugLog;
  }

  void initialize() { initialize(true); }
  // userAction: asked for by a user (false at start-up). The base is immediate.
  virtual void initialize(bool userAction) {
    (void)userAction;
    setSystemState(SystemState::Initialized);
  }
  virtual void deInitialize() { setSystemState(SystemState::NotInitialized); }

  // What the registry holds for this system. An asynchronous shutdown that may end after the
  // component is gone keeps a copy of this and reports through it instead of `this`.
  const std::shared_ptr<SingletonSystemHandle>& systemHandle() const { return handle(); }

 protected:
  // A different value is stored and published (setChanged).
  void setSystemState(SystemState state) { handle()->setSystemState(state); }

  engine::Routine awakeEx() override {
    co_yield SingletonInitializationBehaviour<T>::awakeEx();
    if (debugLogEnabled())
      engine::Log::info("[SingletonSystem<" + runtimeClassName() + ">] Adding to SingletonSystemRegistry.", this);
    SingletonSystemRegistry::addDistinct(handle().get());
    if (initializeOnAwake) initialize(false);
  }

  void onDestroyEx() override {
    SingletonInitializationBehaviour<T>::onDestroyEx();
    if (systemState() == SystemState::Initialized) {
      if (debugLogEnabled()) engine::Log::info("[SingletonSystem<" + runtimeClassName() + ">] Deinitialize().", this);
      deInitialize();
    }
    // No context object: the teardown may outlive this component.
    engine::detach(detail::singletonSystemTeardown(handle()));
  }

 private:
  std::string runtimeClassName() const { return this->type().shortName; }

  const std::shared_ptr<SingletonSystemHandle>& handle() const {
    if (!handle_) {
      auto* self = const_cast<SingletonSystem*>(this);
      handle_ = std::make_shared<SingletonSystemHandle>(runtimeClassName());
      handle_->attach([self] { self->setChanged(); });
    }
    return handle_;
  }

  mutable std::shared_ptr<SingletonSystemHandle> handle_;
};

}  // namespace Vt::Essentials
