// Keeps a buildable element selected: when nothing is selected, or the selected element is not
// buildable here (a level's list arrived after the first pick), the first buildable element
// known to the registry is selected.
#pragma once
#include "engine/core/ref.h"
#include "framework/bindings/root_binding.h"
#include "framework/lifecycle/initialization_behaviour.h"
#include "vidade/catalog/construction_element_registry.h"
#include "vidade/catalog/construction_elements_availability_handler.h"

namespace Vt::VavaveReriRIZ {

class SelectedConstructionElementConfigNullSelector final : public Essentials::InitializationBehaviour<> {
  ENGINE_TYPE(SelectedConstructionElementConfigNullSelector, "Vt.VavaveReriRIZ.SelectedConstructionElementConfigNullSelector",
              Essentials::InitializationBehaviour<>)

 public:
  static void reflect(engine::TypeBuilder<SelectedConstructionElementConfigNullSelector>& t) { (void)t; }
  SelectedConstructionElementConfigNullSelector() = default;
  SelectedConstructionElementConfigNullSelector(const SelectedConstructionElementConfigNullSelector& o)
      : InitializationBehaviour(o), selectedConstructionElementBinding(o.selectedConstructionElementBinding) {}

  // The selected configuration (scene wiring).
  Essentials::RootBinding<ConstructionElementConfig*>* selectedConstructionElementBinding = nullptr;

 protected:
  engine::Routine awakeEx() override;
  void onServiceChanged() override;

 private:
  engine::Ref<ConstructionElementsAvailabilityHandler> availability_;
  engine::Ref<ConstructionElementRegistry> registry_;
  bool selecting_ = false;
};

}  // namespace Vt::VavaveReriRIZ
