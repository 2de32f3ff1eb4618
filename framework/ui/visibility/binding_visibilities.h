// Visibilities decided by bindings: bound or not, a bool's value, an int matched against a
// list of selectors, or two bindings holding equal data.
#pragma once
#include <cstdint>
#include <vector>

#include "framework/bindings/binding_of_interface.h"
#include "framework/bindings/generic_equality_comparer.h"
#include "framework/ui/visibility/visibility.h"

namespace Vt::Essentials {

class BindingBoundVisibility : public Visibility<IBinding> {
  ENGINE_TYPE(BindingBoundVisibility, "Vt.Essentials.BindingBoundVisibility", Visibility<IBinding>)

 public:
  static void reflect(engine::TypeBuilder<BindingBoundVisibility>& t) { reflectSourceNames(t); }

 protected:
  void onServiceChanged() override;
};

class BoolBindingVisibility : public Visibility<IBindingOf<bool>> {
  ENGINE_TYPE(BoolBindingVisibility, "Vt.Essentials.BoolBindingVisibility", Visibility<IBindingOf<bool>>)

 public:
  static void reflect(engine::TypeBuilder<BoolBindingVisibility>& t) { reflectSourceNames(t); }

 protected:
  void onServiceChanged() override;
};

class IntBindingVisibility : public Visibility<IBindingOf<int>> {
  ENGINE_TYPE(IntBindingVisibility, "Vt.Essentials.IntBindingVisibility", Visibility<IBindingOf<int>>)

 public:
  class IntSelector {
   public:
    enum class SelectorEnum : std::int32_t { Exact = 0, GreaterEquals = 1, SmallerEquals = 2, Range = 3 };
    SelectorEnum selector = SelectorEnum::Exact;
    int value1 = 0;
    int value2 = 0;  // Range only
    bool match(int value) const;
  };

  std::vector<IntSelector> visibleOn;

  IntBindingVisibility() = default;
  IntBindingVisibility(const IntBindingVisibility& o) : Visibility<IBindingOf<int>>(o), visibleOn(o.visibleOn) {}

  static void reflect(engine::TypeBuilder<IntBindingVisibility>& t) {
    reflectSourceNames(t);
    t.field("visibleOn", &IntBindingVisibility::visibleOn);
  }

  // The first matching entry decides; an empty list never matches.
  bool anyMatch(int value) const;

 protected:
  void onServiceChanged() override;
};

// Visible while the two bindings hold equal data (by the type's default equality), as soon as
// one of them is bound; hidden while neither is.
template <class T>
class BindingMatchVisibility : public Visibility<IBindingOf<T>, IBindingOf<T>> {
  using Base = Visibility<IBindingOf<T>, IBindingOf<T>>;

 protected:
  void onServiceChanged() override {
    Base::onServiceChanged();
    IBindingOf<T>* a = this->Source;
    IBindingOf<T>* b = this->Source2;
    if (!a || !b) return;  // nothing to decide on without both sources
    if (!a->isBound() && !b->isBound()) {
      this->setVisible(this->invert);
      return;
    }
    this->setVisible(GenericEqualityComparer::equals<T>(a->data(), b->data()));
  }
};

// The int form, registered for scenes.
class IntBindingMatchVisibility : public BindingMatchVisibility<int> {
  ENGINE_TYPE(IntBindingMatchVisibility, "Vt.Essentials.IntBindingMatchVisibility", BindingMatchVisibility<int>)

 public:
  static void reflect(engine::TypeBuilder<IntBindingMatchVisibility>& t) { reflectSourceNames(t); }
};

}  // namespace Vt::Essentials
