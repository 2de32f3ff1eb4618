/*
 * Each handler runs the base handler first, then leaves visibility untouched while Source is null
 * and otherwise turns the binding's state or value into a setVisible request.
 */
#include "framework/ui/visibility/binding_visibilities.h"

namespace Vt::Essentials {

void BindingBoundVisibility::onServiceChanged() {
  Visibility<IBinding>::onServiceChanged();
  if (!Source) return;
  setVisible(Source->isBound());
}

void BoolBindingVisibility::onServiceChanged() {
  Visibility<IBindingOf<bool>>::onServiceChanged();
  if (!Source) return;
  // isBound is not consulted, so an unbound binding counts by whatever data() returns.
  setVisible(Source->data());
}

bool IntBindingVisibility::IntSelector::match(int value) const {
  switch (selector) {
    case SelectorEnum::Exact:
      return value == value1;
    case SelectorEnum::GreaterEquals:
      return value >= value1;
    case SelectorEnum::SmallerEquals:
      return value <= value1;
    // Both ends count: 2 to 5 matches 2 and 5, while value1 above value2 matches nothing.
    case SelectorEnum::Range:
      return value1 <= value && value <= value2;
  }
  return false;
}

bool IntBindingVisibility::anyMatch(int value) const {
  for (const IntSelector& s : visibleOn)
    if (s.match(value)) return true;
  return false;
}

void IntBindingVisibility::onServiceChanged() {
  Visibility<IBindingOf<int>>::onServiceChanged();
  if (!Source) return;
  // Unbound: request `invert`, which the base turns into hidden.
  setVisible(Source->isBound() ? anyMatch(Source->data()) : invert);
}

}  // namespace Vt::Essentials
