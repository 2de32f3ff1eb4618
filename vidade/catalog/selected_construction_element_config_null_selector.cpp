/*
 * Checks the current selection against the buildable list on each service change and replaces it
 * if it is missing or not allowed. The replacement is the first entry, in availability order, that
 * the registry also lists.
 */
#include "vidade/catalog/selected_construction_element_config_null_selector.h"

#include <algorithm>

#include "engine/base/scope_guard.h"

namespace Vt::VavaveReriRIZ {

engine::Routine SelectedConstructionElementConfigNullSelector::awakeEx() {
  co_yield WaitAll{InitializationBehaviour::awakeEx(), getService(availability_, {}, false, true, true),
                   getService(registry_, {}, false, true, false)};
  if (selectedConstructionElementBinding) addDependency(selectedConstructionElementBinding);
}

void SelectedConstructionElementConfigNullSelector::onServiceChanged() {
  InitializationBehaviour::onServiceChanged();
  auto* selected = selectedConstructionElementBinding;
  // The setImmediate call below can lead back here through the binding's dependants; selecting_
  // stops that nested run.
  if (!selected || !availability_ || selecting_) return;
  ConstructionElementConfig* current = selected->storedData();
  // A selection the level does not allow is replaced too, not only an empty one.
  if (current && availability_->Contains(current)) return;
  ConstructionElementConfig* first = nullptr;
  if (registry_) {
    const auto& known = registry_->AvailableConstructionElements();
    for (const auto& c : availability_->AvailabilityList()) {
      if (std::find(known.begin(), known.end(), c) != known.end()) {
        first = c.get();
        break;
      }
    }
  }
  // With no candidate, first is null: an empty selection is left alone, while a disallowed one is
  // cleared below.
  if (first == current) return;
  selecting_ = true;
  engine::ScopeGuard done([this] { selecting_ = false; });
  selected->setImmediate(first);
}

}  // namespace Vt::VavaveReriRIZ
