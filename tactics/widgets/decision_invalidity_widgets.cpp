/*
 * Turns the reasons for invalid slots into list entries and lets an entry's button jump to its
 * slot. Each service change clears the list and builds it anew from the handler's slots, and every
 * entry carries its own reason and slot in root bindings inside its prefab.
 */
#include "tactics/widgets/decision_invalidity_widgets.h"

#include <algorithm>

#include "core/scene_helpers/scene_object_extensions.h"
#include "engine/scene/instantiate.h"
#include "engine/ui/canvas.h"
#include "framework/lifecycle/initializer.h"
#include "tactics/decisions/decision_handler.h"

namespace Morn::Tactics {

void DecisionSlotInvalidityVisibility::onServiceChanged() {
  Visibility<ValidityBinding>::onServiceChanged();
  if (Source == nullptr || !Source->isBound()) {
    setVisible(invert);  // inverted back to hidden
    return;
  }
  setVisible(std::find(visibleOn.begin(), visibleOn.end(), Source->data()) != visibleOn.end());
}

engine::Routine DecisionSlotInvalidityListCreator::awakeEx() {
  co_yield WaitAll{InitializationBehaviour<>::awakeEx(), getService(invaliditiesBinding, invaliditiesBindingName, false, true, true)};
}

void DecisionSlotInvalidityListCreator::onServiceChanged() {
  InitializationBehaviour<>::onServiceChanged();
  Recreate();
}

void DecisionSlotInvalidityListCreator::Recreate() {
  // Clearing comes before the early returns, so an unbound binding, an absent prefab or an absent
  // handler leaves an empty list and a count of 0.
  Vt::Essentials::ExtensionMethods::destroyChildrenImmediate(transform());
  // The canvases list the old graphics until their next layout: a pointer query in this
  // frame must not reach them.
  engine::ui::Canvas::forceUpdateCanvases();
  InstanceCount = 0;
  if (invaliditiesBinding == nullptr || !invaliditiesBinding->isBound() || !prefab) return;
  DecisionHandler* handler = DecisionHandler::existingInstance();
  if (handler == nullptr) return;
  const DecisionInvalidReasons reasons = invaliditiesBinding->data();
  const std::vector<WaypointDecisionSlot*>& slots = handler->allWaypointDecisionSlots();
  // Held to the end of the function, so it spans both the creation of the entries and the setting
  // of their bindings.
  auto unlock = Vt::Essentials::Initializer::lock();
  for (const auto& [slotId, validity] : reasons) {
    // The reasons carry slot ids while the entry's binding takes a slot pointer, hence the search
    // by id.
    auto it = std::find_if(slots.begin(), slots.end(), [id = slotId](const WaypointDecisionSlot* s) { return s->uniqueSlotId() == id; });
    if (it == slots.end()) continue;
    engine::SceneObject& entry = engine::instantiate(*prefab, engine::InstantiateOptions{.parent = &transform()});
    entry.setActive(true);
    if (auto* v = entry.getComponentInChildren<Vt::Essentials::RootBinding<DecisionValidity>>(true)) v->setImmediate(validity);
    if (auto* s = entry.getComponentInChildren<Vt::Essentials::RootBinding<WaypointDecisionSlot*>>(true)) s->setImmediate(*it);
    // Counts created entries, not reasons: three reasons of which one has no slot give 2.
    ++InstanceCount;
  }
}

void CharacterWaypointSlotSelectorButton::onClicked() {
  SlotBinding* slot = Source;
  DecisionSlotRootBinding_Extended* selected = Source2.get();
  if (slot == nullptr || selected == nullptr) return;
  // An unbound slot binding passes null on, whereas a missing binding makes the click do nothing.
  selected->SetImmediateUpdateCharacterAndWaypointBinding(slot->isBound() ? slot->data() : nullptr);
}

}  // namespace Morn::Tactics
