/*
 * Decides who may change the selection and tells the elements about it. SetImmediate weighs the
 * caller against the recorded selector before it writes through the base class; dataChanges puts
 * the base step between OnDeSelected and OnSelected.
 */
#include "input/cursor/selectable_element_root_binding.h"

#include "engine/base/log.h"
#include "engine/scene/instantiate.h"

namespace Vt::GameSDK {

void SelectableElementRootBinding::setImmediate(ISelectableElement*) {
  engine::Log::error(
      "SelectableElementRootBinding.SetImmediate is not allowed. Use the overloaded SetImmediate( "
      "ISelectableElement, IElementSelector ) instead!",
      this);
}

void SelectableElementRootBinding::SetImmediate(ISelectableElement* data, IElementSelector* selector) {
  if (!selector) {
    engine::Log::error("An element may only be selected by an IElementSelector", this);
    return;
  }
  if (selector->Active()) {
    IElementSelector* last = lastElementSelector_;
    // With an active last selector of priority 5, another selector's element is dropped at 3 and
    // accepted at 5 or 7, while its null is dropped at any priority. An inactive last selector
    // blocks nobody.
    if (last && last != selector && last->Active() && (data == nullptr || selector->Priority() < last->Priority()))
      return;
    // Recorded before the write, so a notification that selects again is weighed against the new
    // owner.
    lastElementSelector_ = data ? selector : nullptr;
    RootBinding::setImmediate(data);
    return;
  }
  // An inactive selector may only clear its own selection (the record stays).
  if (data == nullptr && selector == lastElementSelector_) RootBinding::setImmediate(nullptr);
}

void SelectableElementRootBinding::forget(const ISelectableElement* element) {
  if (!element) return;
  for (SelectableElementRootBinding* b : engine::findObjectsOfType<SelectableElementRootBinding>(true)) {
    if (b->data() != element && b->storedData() != element) continue;
    b->lastElementSelector_ = nullptr;
    // The base version is named because the override only logs an error.
    b->RootBinding::setImmediate(nullptr);
  }
}

void SelectableElementRootBinding::dataChanges(ISelectableElement* const& before, ISelectableElement* const& after) {
  // Copies: the notifications may write the selection again.
  ISelectableElement* previous = before;
  ISelectableElement* next = after;
  if (previous) previous->OnDeSelected();
  RootBinding::dataChanges(before, after);
  if (next) next->OnSelected();
}

}  // namespace Vt::GameSDK
