// A button that copies the datum of one binding into a root binding (a selection); with
// `unsetBySelf` a second click on the selected value resets the selection to the default.
#pragma once
#include "framework/bindings/binding_of_interface.h"
#include "framework/bindings/generic_equality_comparer.h"
#include "framework/bindings/root_binding.h"
#include "framework/ui/buttons/vt_button.h"

namespace Vt::Essentials {

template <class T>
class SetBindingDataButton : public VtButton<IBindingOf<T>, RootBinding<T>> {
  using Base = VtButton<IBindingOf<T>, RootBinding<T>>;

 public:
  bool allowSetToDefault = false;
  bool unsetBySelf = false;

  // Public for callers that drive the button without its control (tests, tools).
  void click() { onClicked(); }

 protected:
  void onClicked() override {
    IBindingOf<T>* from = this->Source;
    RootBinding<T>* to = this->Source2.get();
    if (!from || !to) return;
    if (!allowSetToDefault && !from->isBound()) return;
    if (unsetBySelf && GenericEqualityComparer::equals<T>(from->data(), to->data())) {
      to->setImmediate(T{});
      return;
    }
    to->setImmediate(from->data());
  }
};

}  // namespace Vt::Essentials
