// A reactive value living as a component: it computes its datum on demand (`getData`), keeps
// the current and the previous datum, knows whether it is bound, and publishes each change as
// one before/after pair through its change callbacks and the deferred update queue.
#pragma once
#include <cstdint>
#include <exception>
#include <limits>
#include <memory>
#include <string>
#include <type_traits>
#include <utility>

#include "engine/base/exceptions.h"
#include "engine/base/log.h"
#include "framework/bindings/binding_of_interface.h"
#include "framework/bindings/delegate_list.h"
#include "framework/bindings/generic_equality_comparer.h"
#include "framework/contracts/binding_interface.h"
#include "framework/lifecycle/initialization_behaviour.h"
#include "framework/queue/dependency_synchronizer.h"

namespace Vt::Essentials {

namespace detail {
// The datum as a source of change notices, when it is one and still exists.
template <class T>
IDependencyObject* asDependencyObject(const T& value) {
  if constexpr (std::is_pointer_v<T>) {
    using P = std::remove_cv_t<std::remove_pointer_t<T>>;
    if constexpr (std::is_polymorphic_v<P>)
      return value ? dynamic_cast<IDependencyObject*>(const_cast<P*>(value)) : nullptr;
    else
      return nullptr;
  } else if constexpr (IsRef<T>::value) {
    using P = typename T::element_type;
    if constexpr (std::is_polymorphic_v<P>)
      return dynamic_cast<IDependencyObject*>(value.get());
    else
      return nullptr;
  } else if constexpr (IsSharedPtr<T>::value) {
    using P = std::remove_cv_t<typename T::element_type>;
    if constexpr (std::is_polymorphic_v<P>)
      return dynamic_cast<IDependencyObject*>(const_cast<P*>(value.get()));
    else
      return nullptr;
  } else {
    (void)value;
    return nullptr;
  }
}

// Whether a raw pointer or engine reference datum still stands for a live engine object.
// Captured while the object is alive, so a destroyed one is recognised without touching it
// (and a new object at its address is not taken for it); other data are always live.
template <class T>
class DatumLife {
 public:
  void capture(const T& value) {
    if constexpr (std::is_pointer_v<T>) {
      using P = std::remove_cv_t<std::remove_pointer_t<T>>;
      if constexpr (std::is_polymorphic_v<P>) {
        auto* o = value ? dynamic_cast<const engine::Object*>(const_cast<P*>(value)) : nullptr;
        life_ = o ? o->liveness() : nullptr;
        return;
      }
    } else if constexpr (IsRef<T>::value) {
      if (const auto* o = value.get())
        life_ = static_cast<const engine::Object*>(o)->liveness();
      else
        life_ = value.isSet() ? deadLife() : nullptr;
      return;
    }
    (void)value;
  }
  [[nodiscard]] bool dead() const { return life_ && !life_->alive; }
  static const std::shared_ptr<const engine::Liveness>& deadLife() {
    static const std::shared_ptr<const engine::Liveness> dead = std::make_shared<const engine::Liveness>(engine::Liveness{false});
    return dead;
  }
  // The datum, or null once its object was destroyed.
  [[nodiscard]] const T& live(const T& value) const {
    if constexpr (std::is_pointer_v<T>) {
      static constexpr T none = nullptr;
      if (dead()) return none;
    }
    return value;
  }

 private:
  std::shared_ptr<const engine::Liveness> life_;
};

// "[ShortTypeName] " of a component, for log lines.
std::string bindingLogPrefix(const engine::Object& binding);
}  // namespace detail

template <class TData>
class Binding : public InitializationBehaviour<>, public IBindingOf<TData> {
 public:
  using DataType = TData;
  using Traits = BindingDataTraits<TData>;

  Binding() { makeDelegates(); }
  // A copy is a fresh binding: no data, no subscribers, nothing queued.
  Binding(const Binding& other) : InitializationBehaviour<>(other) { makeDelegates(); }
  ~Binding() override { withdrawQueued(); }

  // --- typed and untyped views ---
  void subscribeDataChanged(OnBindingDataChangedOf<TData> callback) override { dataChanged_.add(callback); }
  void unsubscribeDataChanged(OnBindingDataChangedOf<TData> callback) override { dataChanged_.remove(callback); }
  void subscribeOnDataChanged(OnBindingDataChanged callback) override { onDataChanged_.add(callback); }
  void unsubscribeOnDataChanged(OnBindingDataChanged callback) override { onDataChanged_.remove(callback); }

  // The previous datum while the selector answers Previous for this binding, else the current.
  const TData& data() const override {
    auto* self = const_cast<IBinding*>(static_cast<const IBinding*>(this));
    return BindingSelector::dataFor(self) == BindingData::Previous ? dataPrevious() : dataCurrent();
  }
  // A pointer to a destroyed object reads as null (and unbound).
  const TData& dataCurrent() const { return lifeCurrent_.live(dataCurrent_); }
  const TData& dataPrevious() const { return lifePrevious_.live(dataPrevious_); }
  bool isBound() const override { return isBound_ && !lifeCurrent_.dead(); }
  bool isChanging() const override { return isChanging_; }
  bool wasBound() const { return wasBound_; }
  bool checkForDataEquality() const { return checkForDataEquality_; }

  // `selector` applied to the datum, or the default value of its result for null data.
  template <class F>
  auto get(F&& selector) const -> std::decay_t<std::invoke_result_t<F, const TData&>> {
    using R = std::decay_t<std::invoke_result_t<F, const TData&>>;
    const TData& d = data();
    if constexpr (Traits::isReference) {
      if (Traits::isNull(d)) return R{};
    }
    return selector(d);
  }

  // Queues one deferred evaluation (next wave while a change is in flight).
  void updateBinding() {
    if (handleUpdateBinding_) return;
    handleUpdateBinding_ = Dependency::DependencySynchronizer::add(delegateDeferredUpdateBinding_, isChanging_ ? 1 : 0,
                                                                   hierarchyDepth(), dependencyDepth(), this);
  }

  // Evaluates now and applies the result; a failing computation is logged and changes nothing.
  virtual void updateBindingImmediate() {
    if (handleUpdateBinding_) {
      Dependency::DependencySynchronizer::remove(handleUpdateBinding_);
      handleUpdateBinding_ = nullptr;
    }
    TData computed{};
    try {
      computed = guardedGetData();
    } catch (...) {
      engine::Log::warning(detail::bindingLogPrefix(*this) + engine::describeException(std::current_exception()), this);
      return;
    }
    setData(std::move(computed));
  }

 protected:
  void setCheckForDataEquality(bool on) { checkForDataEquality_ = on; }

  // Forgets what was cached from the inputs.
  virtual void resetBinding() {}
  // Computes the datum; every concrete binding overrides it.
  virtual TData getData() { throw engine::NotImplementedError("The method or operation is not implemented."); }
  // Announces a change: DataChanged (before, after), then OnDataChanged (wasBound). A failing
  // subscriber is logged and the others are still called.
  virtual void dataChanges(const TData& before, const TData& after) {
    auto logFailure = [this](std::exception_ptr e) {
      engine::Log::error(detail::bindingLogPrefix(*this) + "A data change subscriber failed\n" +
                             engine::describeException(e),
                         this);
    };
    dataChanged_.invokeEach(logFailure, before, after);
    onDataChanged_.invokeEach(logFailure, wasBound_);
  }
  virtual bool equals(const TData& a, const TData& b) const { return GenericEqualityComparer::equals<TData>(a, b); }

  engine::Routine awakeEx() override {
    checkForDataEquality_ = !Traits::isEnumerable;
    return engine::Routine::empty();
  }
  void onEnableEx() override {
    InitializationBehaviour<>::onEnableEx();
    updateBinding();
  }
  void onServiceChanged() override {
    InitializationBehaviour<>::onServiceChanged();
    updateBindingImmediate();
  }
  void onDisableEx() override {
    setData(TData{});
    if constexpr (!Traits::isReference) setIsBound(false);
    resetBinding();
    InitializationBehaviour<>::onDisableEx();
  }

 private:
  void makeDelegates() {
    delegateDeferredUpdateBinding_ = Dependency::DependencyAction::member<&Binding::deferredUpdateBinding>(this);
    delegateFinishUpdate_ = Dependency::DependencyAction::member<&Binding::finishUpdate>(this);
    delegateOnDataCalledSetChanged_ = DependencyChanged::member<&Binding::onDataCalledSetChanged>(this);
  }

  // Every read during the computation answers current data.
  TData guardedGetData() {
    BindingSelector::Scope restore;
    BindingSelector::unset();
    if (areAllDependenciesBound()) return getData();
    resetBinding();
    return TData{};
  }

  static bool isNullDatum(const TData& d) {
    if constexpr (Traits::isReference)
      return Traits::isNull(d);
    else
      return false;
  }

  void setIsBound(bool bound) {
    wasBound_ = isBound();
    isBound_ = bound;
  }

  void setData(TData data) {
    // A destroyed datum always changes: its dependants learn that it is gone.
    const bool currentDead = lifeCurrent_.dead();
    bool noChange = !currentDead && isNullDatum(data) && isNullDatum(dataCurrent_) && Traits::isReference;
    if (!noChange && checkForDataEquality_ && !currentDead) noChange = equals(dataCurrent_, data);
    if (noChange) {
      setIsBound(!isNullDatum(dataCurrent_));
      return;
    }
    if (isChanging_) {
      updateBinding();  // the next wave computes again
      return;
    }
    dataPrevious_ = dataCurrent_;
    lifePrevious_ = lifeCurrent_;
    // Last in its wave, after the refreshes this change is about to queue.
    handleFinishUpdate_ = Dependency::DependencySynchronizer::add(
        delegateFinishUpdate_, 0, std::numeric_limits<std::int32_t>::max(), std::numeric_limits<std::int32_t>::max(),
        this);
    isChanging_ = true;
    const TData before = dataCurrent();
    writeDataCurrent(data);
    try {
      dataChanges(before, data);
    } catch (...) {
      // An override that fails must not keep the dependants from refreshing.
      engine::Log::error(detail::bindingLogPrefix(*this) + "Announcing a data change failed\n" +
                             engine::describeException(std::current_exception()),
                         this);
    }
    setChanged();
  }

  void writeDataCurrent(const TData& value) {
    const bool wasDead = lifeCurrent_.dead();
    if (!wasDead && equals(value, dataCurrent_)) return;
    // A destroyed datum took its subscriber list with it.
    if (!wasDead)
      if (IDependencyObject* old = subscribedSource()) old->unsubscribeChanged(delegateOnDataCalledSetChanged_);
    subscribedTo_ = nullptr;
    if (wasDead) isBound_ = false;  // what isBound() already answered
    dataCurrent_ = value;
    lifeCurrent_.capture(dataCurrent_);
    setIsBound(!isNullDatum(dataCurrent_));
    subscribedTo_ = detail::asDependencyObject(dataCurrent_);
    if (subscribedTo_) subscribedTo_->subscribeChanged(delegateOnDataCalledSetChanged_);
  }

  void deferredUpdateBinding() {
    handleUpdateBinding_ = nullptr;
    updateBindingImmediate();
  }
  void finishUpdate() {
    handleFinishUpdate_ = nullptr;
    dataPrevious_ = dataCurrent_;
    lifePrevious_ = lifeCurrent_;
    isChanging_ = false;
  }
  // The datum published a change: the binding's dependants refresh, the datum stays.
  void onDataCalledSetChanged(IDependencyObject*) { setChanged(); }

  // A destroyed binding leaves nothing behind that could call it.
  // The change source we subscribed to. A raw pointer datum is not looked at again (what it
  // points at may be gone); a reference answers null for a destroyed object by itself.
  [[nodiscard]] IDependencyObject* subscribedSource() const {
    if constexpr (std::is_pointer_v<TData>)
      return subscribedTo_;
    else
      return detail::asDependencyObject(dataCurrent_);
  }

  void withdrawQueued() noexcept {
    try {
      if (handleUpdateBinding_) Dependency::DependencySynchronizer::remove(handleUpdateBinding_);
      if (handleFinishUpdate_) Dependency::DependencySynchronizer::remove(handleFinishUpdate_);
      if (!lifeCurrent_.dead())
        if (IDependencyObject* d = subscribedSource()) d->unsubscribeChanged(delegateOnDataCalledSetChanged_);
    } catch (...) {
      // The queue is already gone (engine shut down): nothing is left to call us.
    }
    handleUpdateBinding_ = handleFinishUpdate_ = nullptr;
    subscribedTo_ = nullptr;
  }

  DelegateList<void(bool)> onDataChanged_;
  DelegateList<void(const TData&, const TData&)> dataChanged_;
  Dependency::DependencyAction delegateDeferredUpdateBinding_;
  Dependency::DependencyAction delegateFinishUpdate_;
  DependencyChanged delegateOnDataCalledSetChanged_;
  void* handleUpdateBinding_ = nullptr;
  void* handleFinishUpdate_ = nullptr;
  TData dataCurrent_{};
  // A raw pointer datum as a change source, found when it was set: a datum that is no such
  // source (a plain config freed before us, say) is never looked at again.
  IDependencyObject* subscribedTo_ = nullptr;
  bool isChanging_ = false;
  TData dataPrevious_{};
  detail::DatumLife<TData> lifeCurrent_;
  detail::DatumLife<TData> lifePrevious_;
  bool isBound_ = false;
  bool wasBound_ = false;
  bool checkForDataEquality_ = false;
};

// Reads of a typed binding with a fallback for an unbound one.
struct IBindingExtensions {
  template <class T, class F, class R>
  static R get(const IBindingOf<T>& binding, F&& selector, R defaultValue) {
    if (!binding.isBound()) return defaultValue;
    return selector(binding.data());
  }
  template <class T, class F>
  static auto get(const IBindingOf<T>& binding, F&& selector) {
    using R = std::decay_t<std::invoke_result_t<F, const T&>>;
    return get(binding, std::forward<F>(selector), R{});
  }
};

}  // namespace Vt::Essentials
