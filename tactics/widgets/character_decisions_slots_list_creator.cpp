/*
 * Rebuilds the row of slot widgets for the bound character and waypoint. Every service change
 * leads to Recreate, which clears the old row, asks the decision handler for the slots and nests
 * prefab copies as container, group and slot widget. The optional registry is emptied and refilled
 * along the way, so it follows the widgets that exist now.
 */
#include "tactics/widgets/character_decisions_slots_list_creator.h"

#include <vector>

#include "core/scene_helpers/scene_object_extensions.h"
#include "engine/scene/instantiate.h"
#include "engine/ui/canvas.h"
#include "framework/lifecycle/initializer.h"

namespace Morn::Tactics {

namespace {
bool isMove(const WaypointDecisionSlot& s) {
  return s.selectedAction() != nullptr && s.selectedAction()->actionType() == WaypointActionType::Move;
}
}  // namespace

engine::Routine CharacterDecisionsSlotsListCreator::awakeEx() {
  co_yield WaitAll{InitializationBehaviour<>::awakeEx(), getService(characterBinding, characterBindingName, false, true, true),
                   getService(waypointBinding, waypointBindingName, false, true, true),
                   getService(decisionHandler, {}, false, true, true),
                   // Optional and not a dependency: the row itself fills the registry.
                   getService(slotsRegistry, {}, false, false, false)};
}

void CharacterDecisionsSlotsListCreator::onServiceChanged() {
  InitializationBehaviour<>::onServiceChanged();
  Recreate();
}

// Returns null when the prefab is not set, so callers must check before they nest anything below
// the result. The copy is activated explicitly, which lets the template itself be inactive.
engine::SceneObject* CharacterDecisionsSlotsListCreator::create(const engine::Ref<engine::SceneObject>& prefab,
                                                                engine::Transform& parent) {
  if (!prefab) return nullptr;
  engine::SceneObject& o = engine::instantiate(*prefab, engine::InstantiateOptions{.parent = &parent});
  o.setActive(true);
  return &o;
}

void CharacterDecisionsSlotsListCreator::slotWidget(engine::SceneObject& group, WaypointDecisionSlot& slot,
                                                    const std::string& name) {
  engine::Transform* parent = &group.transform();
  // The widget goes directly below the group when the name is empty or no such child is found.
  if (!decisionPrefabParentName.empty())
    if (engine::Transform* named = group.transform().find(decisionPrefabParentName)) parent = named;
  engine::SceneObject* widget = create(decisionSlotPrefab, *parent);
  if (widget == nullptr) return;
  widget->setName(name);
  if (auto* b = widget->getComponentInChildren<Vt::Essentials::RootBinding<WaypointDecisionSlot*>>(true)) b->setImmediate(&slot);
  // The cast gives null for a widget whose transform is no RectTransform; the slot is registered
  // all the same.
  if (slotsRegistry != nullptr)
    slotsRegistry->RegisterDecisionSlot(&slot, dynamic_cast<engine::RectTransform*>(&widget->transform()));
}

void CharacterDecisionsSlotsListCreator::Recreate() {
  // The old row goes before the bindings are checked, so an unbound character or waypoint leaves
  // an empty row. The registry is cleared with it because it was given pointers to the transforms
  // destroyed here.
  Vt::Essentials::ExtensionMethods::destroyChildrenImmediate(transform());
  if (slotsRegistry != nullptr) slotsRegistry->ClearRegisteredSlots();
  // The canvases list the old graphics until their next layout: a pointer query in this
  // frame must not reach them.
  engine::ui::Canvas::forceUpdateCanvases();
  const Character* character = characterBinding != nullptr && characterBinding->isBound() ? characterBinding->data() : nullptr;
  Waypoint* waypoint = waypointBinding != nullptr && waypointBinding->isBound() ? waypointBinding->data().get() : nullptr;
  if (character == nullptr || waypoint == nullptr || !decisionHandler) return;
  const auto row = decisionHandler->getCharacterWaypointSlots(*character, *waypoint);
  // Held until the function returns, so that the extra slot's widgets are also created under the
  // lock.
  auto unlock = Vt::Essentials::Initializer::lock();
  engine::SceneObject* container = create(actionsParentPrefab, transform());
  if (container == nullptr) return;
  auto nameOf = [&](const WaypointDecisionSlot& s) {
    return "DecisionSlot_" + std::to_string(s.slotIdx()) + decisionSlotNamePostfix;
  };

  // Both lists collect slots until a flush. For a row of undecided, decided, undecided: slot 0
  // waits in `unsaved`; slot 1 flushes because slot 2 is undecided, giving a group for slot 0 and
  // then one for slot 1; slot 2 is last and flushes alone.
  std::vector<WaypointDecisionSlot*> saved, unsaved;
  constexpr int kLast = WaypointDecisionSlot::kRegularSlots - 1;
  for (int i = 0; i <= kLast; ++i) {
    WaypointDecisionSlot& s = *row[static_cast<std::size_t>(i)];
    (s.decisionSaved() ? saved : unsaved).push_back(&s);
    const bool nextUndecided = i < kLast && !row[static_cast<std::size_t>(i) + 1]->decisionSaved();
    if (i != kLast && (saved.empty() || !(isMove(s) || nextUndecided))) continue;
    // A group of decided slots ends after a move, before an undecided slot and at the last one.
    for (WaypointDecisionSlot* u : unsaved) {
      // The skip concerns undecided slots at the end of the row, where `saved` is empty. Those
      // queued ahead of a decided slot always get a group, so the decided one keeps its place.
      if (!createAllEmptyPrefabs && saved.empty() && !u->handled() && !decisionHandler->isRequiredSlot(*u)) continue;
      engine::SceneObject* group = create(actionGroupPrefab, container->transform());
      if (group != nullptr && createAllEmptyPrefabs) slotWidget(*group, *u, nameOf(*u));
    }
    unsaved.clear();
    if (!saved.empty()) {
      if (engine::SceneObject* group = create(actionGroupPrefab, container->transform()))
        for (WaypointDecisionSlot* d : saved) slotWidget(*group, *d, nameOf(*d));
      saved.clear();
    }
  }

  if (decisionHandler->extraSlotNeeded(*character, *waypoint)) {
    WaypointDecisionSlot& extra = *row[static_cast<std::size_t>(WaypointDecisionSlot::kExtraSlotIdx)];
    // An undecided extra slot still shows its container and an empty group; the widget needs a
    // saved decision or `createAllEmptyPrefabs`.
    if (engine::SceneObject* extraContainer = create(actionsParentPrefab_ExtraSlot, transform()))
      if (engine::SceneObject* group = create(actionGroupPrefab, extraContainer->transform()))
        if (extra.decisionSaved() || createAllEmptyPrefabs) slotWidget(*group, extra, "DecisionSlot_Extra");
  }
}

}  // namespace Morn::Tactics
