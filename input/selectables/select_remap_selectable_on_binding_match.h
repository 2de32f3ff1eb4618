// Base of components that make one selectable the controller selection when two bindings
// match (a list entry's value and the selected value): it obtains the four services; a subclass
// compares in onServiceChanged and selects.
#pragma once
#include <string>

#include "framework/bindings/binding_of_interface.h"
#include "framework/bindings/root_binding.h"
#include "framework/lifecycle/initialization_behaviour.h"
#include "input/selectables/remap_selectable.h"
#include "input/selectables/remap_selectable_root_binding.h"

namespace Vt::GameSDK::PlayerInput::Remap {

template <class T>
class SelectRemapSelectableOnBindingMatch : public Essentials::InitializationBehaviour<> {
 public:
  SelectRemapSelectableOnBindingMatch() = default;
  SelectRemapSelectableOnBindingMatch(const SelectRemapSelectableOnBindingMatch& o)
      : InitializationBehaviour<>(o),
        selectableRootBindingName(o.selectableRootBindingName),
        selectableName(o.selectableName),
        thisBindingName(o.thisBindingName),
        selectedBindingName(o.selectedBindingName) {}

  std::string selectableRootBindingName;
  std::string selectableName;
  std::string thisBindingName;
  std::string selectedBindingName;

 protected:
  engine::Routine awakeEx() override {
    // Only the selected value's changes reach onServiceChanged; the selectable is waited for.
    co_yield WaitAll{InitializationBehaviour<>::awakeEx(), this->getService(thisBinding, thisBindingName, false, true, false),
                     this->getService(selectedBinding, selectedBindingName, false, true, true),
                     this->getService(selectableRootBinding, selectableRootBindingName, false, true, false),
                     this->getService(selectable, selectableName, false, true, false)};
  }

  Essentials::RootBinding<RemapSelectableRef>* selectableRootBinding = nullptr;
  engine::Ref<RemapSelectable> selectable;
  Essentials::IBindingOf<T>* thisBinding = nullptr;
  Essentials::IBindingOf<T>* selectedBinding = nullptr;
};

}  // namespace Vt::GameSDK::PlayerInput::Remap
