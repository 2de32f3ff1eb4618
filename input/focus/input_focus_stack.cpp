/*
 * Keeps the enabled focus entries in a list and moves the focus along it as they come and go,
 * switching the controller maps each time an entry gains it. Enabling focuses the new entry before
 * the previous one is unfocused; disabling takes the entry off the list and focuses the new last
 * one before the leaving entry lets go. Both paths go through setActiveStack, whose event drives
 * the checkers: they compare the focused entry's name with their own list and switch on or off.
 * The list, the active entry and the event are static, so all entries share them.
 */
#include "input/focus/input_focus_stack.h"

#include <algorithm>

#include "engine/base/log.h"
#include "engine/base/static_reset.h"
#include "input/focus/remap_controller_map_handler.h"

namespace Vt::GameSDK::PlayerInput::Remap {

namespace {
const engine::StaticResetEntry kReset{"Vt.GameSDK.PlayerInput.Remap.InputFocusStack", [] { InputFocusStack::resetStatics(); }};
}  // namespace

void InputFocusStack::reflect(engine::TypeBuilder<InputFocusStack>& t) {
  t.field("_focuserName", &InputFocusStack::_focuserName);
  t.field("remapControllerMap", &InputFocusStack::remapControllerMap);
}

void InputFocusStack::resetStatics() {
  activeStack_ = nullptr;
  activeFocusStackChanged_.clear();
  inputFocuser_.clear();
}

void InputFocusStack::setActiveStack(InputFocusStack* value) {
  if (activeStack_.get() == value) return;
  activeStack_ = value;
  // Raised after the new value is stored, so a listener that reads ActiveStack() sees the same
  // entry it is handed.
  activeFocusStackChanged_.invokeEach([](std::exception_ptr e) { engine::Log::exception(e); }, value);
}

void InputFocusStack::setHasFocus(bool value) {
  if (hasFocus_ == value) return;
  hasFocus_ = value;
  setChanged();
}

void InputFocusStack::Focus() {
  RemapControllerMapHandler::SetControllerMaps(remapControllerMap);
  setHasFocus(true);
  OnFocus();
  // Comes last, so listeners find HasFocus() true, the maps requested and OnFocus() already run.
  setActiveStack(this);
}

void InputFocusStack::UnFocus() {
  setHasFocus(false);
  // During a hand-over the next entry is already active, and clearing here without the check would
  // wipe it.
  if (activeStack_.get() == this) setActiveStack(nullptr);
  OnUnFocus();
}

void InputFocusStack::onEnableEx() {
  InitializationBehaviour<>::onEnableEx();
  // Read before the push, since afterwards back() is this entry.
  InputFocusStack* previous = inputFocuser_.empty() ? nullptr : inputFocuser_.back();
  inputFocuser_.push_back(this);
  Focus();
  // Unfocusing after Focus() spares listeners a null in between: with A active, enabling B raises
  // one event, for B.
  if (previous && previous != this) previous->UnFocus();
}

void InputFocusStack::onDisableEx() {
  InitializationBehaviour<>::onDisableEx();
  if (auto it = std::find(inputFocuser_.begin(), inputFocuser_.end(), this); it != inputFocuser_.end())
    inputFocuser_.erase(it);
  // With A, B, C enabled and C focused, disabling C focuses B, while disabling A changes nothing
  // because C still has the focus.
  if (!inputFocuser_.empty() && !inputFocuser_.back()->HasFocus()) inputFocuser_.back()->Focus();
  // When no entry is left this raises the null event; the controller maps stay on the last
  // category.
  if (HasFocus()) UnFocus();
}

// ---- checker

void InputFocusStackChecker::reflect(engine::TypeBuilder<InputFocusStackChecker>& t) {
  t.field("useInjectedInputFocusStack", &InputFocusStackChecker::useInjectedInputFocusStack);
  t.field("inputFocusStacksNames", &InputFocusStackChecker::inputFocusStacksNames);
}

void InputFocusStackChecker::setActive(bool value) {
  if (active_ == value) return;
  active_ = value;
  if (value)
    Activate();
  else
    DeActivate();
}

engine::Routine InputFocusStackChecker::awakeEx() {
  if (useInjectedInputFocusStack) {
    // The name can be read only once the lookup has finished; if it finds nothing, the configured
    // names stand alone.
    co_yield WaitAll{InitializationBehaviour<>::awakeEx(), getService(injectedInputFocusStack, {}, false, true, false)};
    if (injectedInputFocusStack) inputFocusStacksNames.push_back(injectedInputFocusStack->FocuserName());
  } else {
    co_yield WaitAll{InitializationBehaviour<>::awakeEx()};
  }
}

void InputFocusStackChecker::evaluate(InputFocusStack* entry) {
  if (entry) {
    const bool wanted = std::find(inputFocusStacksNames.begin(), inputFocusStacksNames.end(), entry->FocuserName()) !=
                        inputFocusStacksNames.end();
    // Focus moving between two listed entries does not call Activate() again, as setActive ignores
    // an unchanged value.
    setActive(wanted);
  } else if (active_) {
    setActive(false);
  }
}

void InputFocusStackChecker::onEnableEx() {
  InitializationBehaviour<>::onEnableEx();
  changedToken_ = InputFocusStack::ActiveFocusStackChanged().add([this](InputFocusStack* e) { evaluate(e); });
  // The event reports changes only, so an entry focused before the subscription has to be checked
  // here.
  evaluate(InputFocusStack::ActiveStack());
}

void InputFocusStackChecker::onDisableEx() {
  InitializationBehaviour<>::onDisableEx();
  InputFocusStack::ActiveFocusStackChanged().remove(changedToken_);
  changedToken_ = {};
  setActive(false);
}

}  // namespace Vt::GameSDK::PlayerInput::Remap
