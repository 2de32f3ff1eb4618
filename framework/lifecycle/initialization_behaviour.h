// The base component of nearly every game component: a start-up routine (`awakeEx`) that
// obtains and awaits services while the component stays disabled, then `onEnableEx` and
// `onServiceChanged`; deferred refreshes when a dependency publishes a change; an awaitable
// and a source of changes itself. Typed forms with one to three services follow below.
#pragma once
#include <cstdint>
#include <initializer_list>
#include <memory>
#include <span>
#include <string>
#include <type_traits>
#include <vector>

#include "engine/async/routine.h"
#include "engine/core/host_behaviour.h"
#include "engine/core/ref.h"
#include "framework/contracts/binding_interface.h"
#include "framework/contracts/dependency_action.h"
#include "framework/contracts/dependency_object_interface.h"
#include "framework/contracts/service_name.h"
#include "framework/lookup/services_provider.h"
#include "framework/lifecycle/initializing_behaviour_interface.h"
#include "framework/routines/coroutine_ex.h"
#include "framework/routines/custom_coroutine_behaviour.h"
#include "framework/routines/reuseable_enumerable.h"
#include "framework/routines/yield.h"

namespace Vt::Essentials {

class SyncInitializationBehaviour;

// `InitializationBehaviour<>` is the plain base; `InitializationBehaviour<T>`,
// `<T, U>` and `<T, U, V>` obtain typed services first.
template <class... Ts>
class InitializationBehaviour;

// A service field: a Ref for engine objects, a plain pointer for interfaces.
template <class T>
using ServiceField = std::conditional_t<std::is_base_of_v<engine::Object, T>, engine::Ref<T>, T*>;

template <>
class InitializationBehaviour<> : public engine::HostBehaviour,
                                  public virtual IInitializingBehaviour,
                                  public ICustomCoroutineBehaviour,
                                  public virtual IDependencyObject,
                                  public IServiceName {
  ENGINE_TYPE(InitializationBehaviour<>, "Vt.Essentials.InitializationBehaviour", engine::HostBehaviour)

 public:
  InitializationBehaviour();
  // A copy keeps the authored values only (the inject name); run-time state starts fresh.
  InitializationBehaviour(const InitializationBehaviour& other);
  ~InitializationBehaviour() override;

  // --- named service ---
  const std::string& injectName() const override { return injectName_; }
  void setInjectName(std::string name) { injectName_ = std::move(name); }
  // The editor reset: the class name without namespace and without a trailing "_Binding".
  void resetInjectName();

  // --- state ---
  YieldState state() const override { return yieldState_; }
  std::int32_t hierarchyDepth() const { return hierarchyDepth_; }
  std::int32_t dependencyDepth() const override { return dependencyDepth_; }
  // Null until the first dependency is recorded.
  const std::vector<IDependencyObject*>* dependencies() const { return hasDependencies_ ? &dependencies_ : nullptr; }
  bool isEnabledInHierarchy() const override { return getState(InitializationBehaviourState::IsEnabledInHierarchy); }
  bool getState(InitializationBehaviourState flags) const {
    return (states_ & static_cast<std::uint8_t>(flags)) == static_cast<std::uint8_t>(flags);
  }
  std::uint8_t stateFlags() const { return states_; }

  // --- awaitable ---
  void subscribeStateChanged(YieldCallback callback) override;
  void unsubscribeStateChanged(YieldCallback callback) override;
  std::size_t waiterCount() const { return callbackStateChanged_ ? callbackStateChanged_->size() : 0; }

  // --- routine host ---
  void subscribeOnDisabled(CoroutineDisabled callback) override;
  void unsubscribeOnDisabled(CoroutineDisabled callback) override;
  // Hosted on the coordinator while the start-up runs, on this component afterwards.
  CoroutineEx::Ptr startCoroutine(engine::Routine routine);
  CoroutineEx::Ptr startCoroutine(const std::shared_ptr<engine::IEnumerable>& routine);
  void startCoroutine(engine::Routine routine, CoroutineEx::Ptr& co);
  CoroutineEx::Ptr startCoroutine(std::unique_ptr<engine::IEnumerator> routine);

  // --- dependency source ---
  void subscribeChanged(DependencyChanged callback) override;
  void unsubscribeChanged(DependencyChanged callback) override;
  std::size_t changedSubscriberCount() const { return changed_.size(); }
  // Tells every subscriber now (dependants queue their deferred refresh).
  void setChanged();
  // Tells them one frame after the first frame whose game time reaches absoluteTime.
  CoroutineEx::Ptr setChanged(float absoluteTime);

  // --- start-up routine arguments ---
  // `co_yield WaitAll{Base::awakeEx(), getService(a), ...}`: braces evaluate the lookups left to
  // right, all before anything is awaited. Elements: routines, enumerables, awaitables
  // (yieldOf / getService results), nullptr (a frame). The empty routine and bindings are left
  // out; when nothing is left it is the shared empty routine. An argument that already is a
  // pooled list (a base class's WaitAll) is extended instead of nested.
  class WaitAll {
   public:
    template <class... A>
      requires(sizeof...(A) >= 1 && sizeof...(A) <= 7)
    WaitAll(A&&... args) : list_(waitAllInit(toYielded(std::forward<A>(args))...)) {}
    operator std::shared_ptr<engine::IEnumerable>() const { return list_; }
    const std::shared_ptr<engine::IEnumerable>& get() const { return list_; }

   private:
    std::shared_ptr<engine::IEnumerable> list_;
  };
  // One enumerable: answered as it is.
  static std::shared_ptr<engine::IEnumerable> waitAll(std::shared_ptr<engine::IEnumerable> a) { return a; }
  // Every element is walked, nothing left out.
  static std::shared_ptr<engine::IEnumerable> waitAll(std::vector<engine::Yielded> objects);
  // A routine whose only step produces `e` (for awakeEx overrides that are no coroutines).
  static engine::Routine yieldAll(std::shared_ptr<engine::IEnumerable> e);

  // --- change tests (inside onServiceChanged / onBeforeBindingChanged) ---
  bool hasChanged(IDependencyObject* d1) const { return hasChanged({d1}); }
  bool hasChanged(IDependencyObject* d1, IDependencyObject* d2) const { return hasChanged({d1, d2}); }
  bool hasChanged(IDependencyObject* d1, IDependencyObject* d2, IDependencyObject* d3) const {
    return hasChanged({d1, d2, d3});
  }
  bool hasChanged(std::span<IDependencyObject* const> dependencies) const;
  bool hasChanged(std::initializer_list<IDependencyObject*> dependencies) const {
    return hasChanged(std::span<IDependencyObject* const>(dependencies.begin(), dependencies.size()));
  }
  bool isChanging(IBinding* b1) const { return isChanging({b1}); }
  bool isChanging(IBinding* b1, IBinding* b2) const { return isChanging({b1, b2}); }
  bool isChanging(IBinding* b1, IBinding* b2, IBinding* b3) const { return isChanging({b1, b2, b3}); }
  bool isChanging(std::span<IBinding* const> bindings) const;
  bool isChanging(std::initializer_list<IBinding*> bindings) const {
    return isChanging(std::span<IBinding* const>(bindings.begin(), bindings.size()));
  }

  // --- service access ---
  // Finds the service, starts it when needed and answers what to wait for; records it as a
  // dependency while the start-up runs. Not found: logs "Could not inject ..." when asked.
  template <class T>
  engine::YieldRef getService(T*& service, const std::string& name = {}, bool startAtParent = false,
                              bool logErrorWhenNotFound = true, bool registerOnChange = true);
  template <class T>
  engine::YieldRef getService(engine::Ref<T>& service, const std::string& name = {}, bool startAtParent = false,
                              bool logErrorWhenNotFound = true, bool registerOnChange = true);
  template <class T>
  engine::YieldRef tryGetService(T*& service, const std::string& name = {}, bool startAtParent = false);
  // Only finds: no start, no wait, no dependency, no log.
  template <class T>
  T* getService(const std::string& name = {});
  template <class T>
  engine::YieldRef waitForService(const std::string& name = {});
  // Routines to produce inside a start-up or other routine.
  template <class T>
  engine::Routine waitForServiceAlive(std::string name = {});
  template <class T>
  engine::Routine waitForServiceToAwake(std::string name = {});
  engine::Routine waitForServiceToAwake(IInitializingBehaviour* behaviour);
  template <class T>
  engine::Routine waitForServiceSync(std::string name = {});
  static engine::Routine waitForServiceSync(SyncInitializationBehaviour* behaviour);

  // --- debugging aids ---
  bool checkPath(const std::string& path) const;
  void noOp(const std::string* log) const;
  void getTypeName();
  // Names of its object and ancestors from the root, "/"-joined, then "." and the class name.
  std::string hierarchyPath() const;
  const std::string& onServiceChangedProfilerSampleName() const { return onServiceChangedSample_; }

  // --- the coordinator's contract ---
  void setState(YieldState state, bool sendYield) override;
  void sendStateYield() override;
  bool isEnabled() const override { return enabled(); }
  void setIsEnabled(bool enabled) override { setEnabled(enabled); }
  engine::Routine frameworkAwakeEx() override { return awakeEx(); }
  const std::shared_ptr<CoroutineEx>& coroutineAwakeEx() const override { return coroutineAwakeEx_; }
  void setCoroutineAwakeEx(std::shared_ptr<CoroutineEx> runner) override { coroutineAwakeEx_ = std::move(runner); }
  void frameworkOnEnableEx() override;
  void frameworkOnDisableEx() override;
  engine::HostBehaviour& hostBehaviour() override { return *this; }

  // Records a dependency by hand (for derived framework types that obtain sources otherwise).
  void addDependency(IDependencyObject* dependency);

  // Pools back to their start (registered with engine::StaticReset).
  static void resetStatics();
  static std::size_t dirtySetPoolSize();
  static std::size_t waiterListPoolSize();

 protected:
  // Singletons register as services at creation.
  virtual bool isSingleton() const { return false; }
  // The creation handler; overrides call this first.
  void onCreate() override;
  // The start-up routine; overrides begin with `co_yield waitAll(Base::awakeEx(), ...)`.
  virtual engine::Routine awakeEx() { return engine::Routine::empty(); }
  virtual void onEnableEx() {}
  virtual void onDisableEx() {}
  virtual void onDestroyEx() {}
  virtual void onBeforeBindingChanged() {}
  virtual void onServiceChanged() {}
  bool areAllDependenciesBound() const;
  // Raises the own depth above obj's; with setChanged the raise is published at once.
  void updateDependencyDepth(IDependencyObject* obj, bool setChanged);

  // The engine handlers; the framework owns them.
  void onEnable() final;
  void onDisable() final;
  void onDestroy() final;

 private:
  using DirtySet = std::vector<IDependencyObject*>;

  template <class... A>
  static std::shared_ptr<engine::IEnumerable> waitAllInit(engine::Yielded first, A&&... rest) {
    auto list = waitAllStart(std::move(first));
    (waitAllAdd(*list, std::move(rest)), ...);
    return waitAllReturn(list);
  }
  static std::shared_ptr<ReuseableEnumerable> waitAllStart(engine::Yielded first);
  static void waitAllAdd(ReuseableEnumerable& list, engine::Yielded element);
  static std::shared_ptr<engine::IEnumerable> waitAllReturn(const std::shared_ptr<ReuseableEnumerable>& list);

  static engine::Yielded toYielded(engine::Routine&& r);
  static engine::Yielded toYielded(std::unique_ptr<engine::IEnumerator>&& e) { return engine::Yielded(std::move(e)); }
  static engine::Yielded toYielded(const std::shared_ptr<engine::IEnumerable>& e) { return engine::Yielded(e); }
  static engine::Yielded toYielded(const std::shared_ptr<ReuseableEnumerable>& e) {
    return engine::Yielded(std::shared_ptr<engine::IEnumerable>(e));
  }
  static engine::Yielded toYielded(const engine::YieldRef& y) { return engine::Yielded(y); }
  static engine::Yielded toYielded(std::nullptr_t) { return engine::Yielded(std::monostate{}); }
  static engine::Yielded toYielded(IYield& y) { return engine::Yielded(yieldOf(y)); }
  static engine::Yielded toYielded(engine::Yielded&& y) { return std::move(y); }
  template <class T>
    requires std::is_base_of_v<IYield, T>
  static engine::Yielded toYielded(const std::shared_ptr<T>& y) {
    return engine::Yielded(yieldOf(y));
  }

  void dependencyChanged(IDependencyObject* obj);
  void deferredDependencyChanged();
  BindingData returnPreviousIfDirty(IBinding* binding);
  bool dirtyContains(IDependencyObject* d) const;
  void sendStateChanged();
  void releaseDirtyCheck();
  bool recordingDependencies() const { return yieldState_ == YieldState::Yielding; }
  void setFlag(InitializationBehaviourState flag, bool value) {
    if (value)
      states_ |= static_cast<std::uint8_t>(flag);
    else
      states_ &= static_cast<std::uint8_t>(~static_cast<std::uint8_t>(flag));
  }
  engine::YieldRef tryGetServiceImpl(const ServiceType& type, const std::string& name, bool startAtParent,
                                     engine::Component*& found);
  engine::YieldRef getServiceImpl(const ServiceType& type, const std::string& name, bool startAtParent,
                                  bool logErrorWhenNotFound, bool registerOnChange, engine::Component*& found,
                                  std::string (*typeName)());
  void logSyncServiceMissing(const std::string& typeName) const;

  std::string injectName_;
  std::vector<IDependencyObject*> dependencies_;
  std::vector<std::shared_ptr<const engine::Liveness>> dependencyLives_;
  bool hasDependencies_ = false;
  DirtySet* dirtyDependencies_ = nullptr;
  DirtySet* currentDirtyDependenciesCheck_ = nullptr;
  void* deferredDependencyHandle_ = nullptr;
  DependencyChanged delegateDependencyChanged_;
  Dependency::DependencyAction delegateDeferredDependencyChanged_;
  BindingSelector::CheckDataToReturn delegateReturnPreviousIfChanged_;
  YieldState yieldState_ = YieldState::None;
  std::uint8_t states_ = 0;
  std::string onBeforeBindingChangedSample_;
  std::string onServiceChangedSample_;
  std::int32_t hierarchyDepth_ = -1;
  std::int32_t dependencyDepth_ = 0;
  std::shared_ptr<CoroutineEx> coroutineAwakeEx_;
  std::vector<CoroutineDisabled>* coroutineOnDisabled_ = nullptr;
  YieldCallbackList* callbackStateChanged_ = nullptr;
  std::vector<DependencyChanged> changed_;

  template <class... Ts>
  friend class InitializationBehaviour;
};

// Whether a component's start-up is Done, and a call-back when it finishes.
struct IInitializingBehaviourExtensions {
  static bool isInitialized(const IInitializingBehaviour* behaviour);
  // On Done and on Error; at once (with null) for a null behaviour.
  static void whenInitialized(IInitializingBehaviour* behaviour, YieldCallback callback);
};

}  // namespace Vt::Essentials

#include "framework/lookup/service_access.h"
