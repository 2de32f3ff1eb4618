// A binding combined from two source bindings; the mapping runs only while both are bound.
#pragma once
#include <string>

#include "framework/bindings/binding_to_binding.h"

namespace Vt::Essentials {

// Computes a datum from two sources: awakeEx looks them up and records their liveness, getData
// checks that each is bound, and the two-argument getData, overridden by a derived class, maps
// their data. An unbound source gives a default datum.
template <class TSource1, class TSource2, class TData>
class Binding2ToBinding : public Binding<TData> {
 public:
  Binding2ToBinding() = default;
  // Copies only the names; the copy looks up its own sources in awakeEx.
  Binding2ToBinding(const Binding2ToBinding& o)
      : Binding<TData>(o), source1Name(o.source1Name), source2Name(o.source2Name) {}

  std::string source1Name;
  IBindingOf<TSource1>* source1 = nullptr;
  std::string source2Name;
  IBindingOf<TSource2>* source2 = nullptr;

 protected:
  using Binding<TData>::getData;
  virtual TData getData(const TSource1& s1, const TSource2& s2) {
    (void)s1;
    (void)s2;
    // Reached when the mapping is not overridden; updateBindingImmediate logs it and keeps the old
    // datum.
    throw engine::NotImplementedError("The method or operation is not implemented.");
  }

  TData getData() override {
    if (!detail::liveSource(source1, life1_)->isBound()) return TData{};
    if (!detail::liveSource(source2, life2_)->isBound()) return TData{};
    return getData(source1->data(), source2->data());
  }

  // Looks both up (they become dependencies) and waits for nothing.
  engine::Routine awakeEx() override {
    (void)this->getService(source1, source1Name, false, true, true);
    (void)this->getService(source2, source2Name, false, true, true);
    // Must follow the lookups, which fill in the pointers.
    life1_ = detail::livenessOfService(source1);
    life2_ = detail::livenessOfService(source2);
    return Binding<TData>::awakeEx();
  }

 private:
  std::shared_ptr<const engine::Liveness> life1_, life2_;
};

}  // namespace Vt::Essentials
