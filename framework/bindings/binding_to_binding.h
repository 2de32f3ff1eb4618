// A binding computed from one source binding; optionally re-evaluated synchronously inside the
// source's own change (before the source's other subscribers hear it).
#pragma once
#include <memory>
#include <string>

#include "engine/base/exceptions.h"
#include "framework/bindings/binding.h"

namespace Vt::Essentials {

namespace detail {
// Liveness of a looked-up service, so tear-down never touches a destroyed one.
inline std::shared_ptr<const engine::Liveness> livenessOf(const void* serviceAsObject) {
  auto* o = static_cast<const engine::Object*>(serviceAsObject);
  return o ? o->liveness() : nullptr;
}
template <class T>
std::shared_ptr<const engine::Liveness> livenessOfService(T* service) {
  if constexpr (std::is_polymorphic_v<T>)
    return livenessOf(dynamic_cast<const engine::Object*>(service));
  else
    return nullptr;
}
[[noreturn]] inline void throwMissingSource() {
  throw engine::NullReferenceError("Object reference not set to an instance of an object.");
}
// The source when it was found and still exists; a destroyed one fails like a missing one.
template <class T>
T* liveSource(T* source, const std::shared_ptr<const engine::Liveness>& life) {
  if (!source) throwMissingSource();
  if (life && !life->alive) throw engine::MissingReferenceError("The source binding has been destroyed.");
  return source;
}
}  // namespace detail

template <class TSource, class TData>
class BindingToBinding : public Binding<TData> {
 public:
  BindingToBinding() = default;
  BindingToBinding(const BindingToBinding& o)
      : Binding<TData>(o), sourceName(o.sourceName), updateImmediateOnSourceDataChanged(o.updateImmediateOnSourceDataChanged) {}

  std::string sourceName;
  IBindingOf<TSource>* source = nullptr;  // looked up at start-up, not owned
  bool updateImmediateOnSourceDataChanged = true;

 protected:
  using Binding<TData>::getData;
  // The mapping a concrete binding supplies.
  virtual TData getData(const TSource& sourceData) {
    (void)sourceData;
    throw engine::NotImplementedError("The method or operation is not implemented.");
  }

  TData getData() override {
    IBindingOf<TSource>* s = detail::liveSource(source, sourceLife_);
    if (s->isBound()) return getData(s->data());
    return TData{};
  }

  engine::Routine awakeEx() override {
    co_yield InitializationBehaviour<>::WaitAll{Binding<TData>::awakeEx(),
                                                this->getService(source, sourceName, false, true, true)};
    sourceLife_ = detail::livenessOfService(source);
    if (updateImmediateOnSourceDataChanged) {
      if (!source) detail::throwMissingSource();  // ends the start-up in Error
      source->subscribeDataChanged(OnBindingDataChangedOf<TSource>::template member<&BindingToBinding::sourceDataChanged>(this));
      subscribed_ = true;
    }
  }

  void onDestroyEx() override {
    Binding<TData>::onDestroyEx();
    if (subscribed_ && source && sourceLife_ && sourceLife_->alive)
      source->unsubscribeDataChanged(
          OnBindingDataChangedOf<TSource>::template member<&BindingToBinding::sourceDataChanged>(this));
    subscribed_ = false;
  }

 private:
  // The values passed are ignored: the evaluation reads the source afresh.
  void sourceDataChanged(const TSource&, const TSource&) { this->updateBindingImmediate(); }

  std::shared_ptr<const engine::Liveness> sourceLife_;
  bool subscribed_ = false;
};

}  // namespace Vt::Essentials
