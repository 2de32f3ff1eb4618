/*
 * Passes changes of the selection on to the UI event system. A new selection arrives in
 * dataChanges, which first lets it react through Select and then hands over its control. A change
 * of pointer type hands over the current selection again, since a selection made under another
 * pointer type was not passed on.
 */
#include "input/selectables/remap_selectable_root_binding.h"

#include "engine/ui/event_system.h"
#include "input/pointer/pointer_type_manager.h"

namespace Vt::GameSDK::PlayerInput::Remap {

void RemapSelectableRootBinding::EventSystemSelect(RemapSelectable* selectable) {
  if (selectable == nullptr || PointerTypeManager::LastPointerType() != PointerType::CONTROLLER) return;
  engine::ui::EventSystem* events = engine::ui::EventSystem::current();
  if (events == nullptr) return;
  // Clearing first means that a selectable without a control leaves nothing selected, rather than
  // the control selected before.
  events->setSelected(nullptr);
  if (engine::ui::Selectable* control = selectable->Selectable()) events->setSelected(&control->sceneObject());
}

void RemapSelectableRootBinding::onEnableEx() {
  RootBinding::onEnableEx();
  if (PointerTypeManager::doesSingletonInstanceExist()) {
    PointerTypeManager::instance()->OnInputTypeChanged.add(this, &RemapSelectableRootBinding::pointerTypeChanged);
    subscribed_ = true;
  }
}

void RemapSelectableRootBinding::onDisableEx() {
  RootBinding::onDisableEx();
  setImmediate(nullptr);
  // The manager may already be gone while the scene unloads.
  if (subscribed_ && PointerTypeManager::doesSingletonInstanceExist())
    PointerTypeManager::instance()->OnInputTypeChanged.remove(this, &RemapSelectableRootBinding::pointerTypeChanged);
  subscribed_ = false;
}

void RemapSelectableRootBinding::dataChanges(const RemapSelectableRef& before, const RemapSelectableRef& after) {
  RootBinding::dataChanges(before, after);
  // An emptied selection stops here, so the event system keeps what it had selected.
  if (!after) return;
  RemapSelectable* selection = after.get();
  selection->Select();
  EventSystemSelect(selection);
}

void RemapSelectableRootBinding::pointerTypeChanged() {
  const RemapSelectableRef& selection = dataCurrent();
  if (selection) EventSystemSelect(selection.get());
}

}  // namespace Vt::GameSDK::PlayerInput::Remap
