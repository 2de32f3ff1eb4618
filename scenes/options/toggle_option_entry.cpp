/*
 * Ties a UI toggle to a bool option that is read and written through a pair of member-function
 * pointers. Startup looks up both, SetValueFromProfile shows the stored value, a flip by the user
 * just calls setChanged, and ApplyOption writes the toggle's state to the manager. Without toggle,
 * property or manager, these value methods do nothing and SomethingToApply answers false.
 */
#include "scenes/options/toggle_option_entry.h"

#include "engine/base/log.h"
#include "engine/core/scene_object.h"

namespace Vt::GameSDK::Options {

engine::Routine ToggleOptionEntry::awakeEx() {
  co_yield AOptionEntry::awakeEx();
  toggle = sceneObject().getComponentInChildren<engine::ui::Toggle>(true);
  optionProperty = OptionsManager::boolProperty(optionPropertyName);
  if (!optionProperty)
    engine::Log::error("[ToggleOptionEntry] No option value named \"" + optionPropertyName + "\"", this);
}

void ToggleOptionEntry::SetValueFromProfile() {
  engine::ui::Toggle* t = toggle.get();
  if (!t || !optionProperty || !optionsManager) return;
  // Detached while the stored value goes in, so this write can't count as a user change. The
  // listen(true) below is also what makes the first subscription, and the next one after a
  // disable.
  listen(false);
  t->setIsOn((optionsManager->*optionProperty->get)(), false);
  listen(true);
}

// Compares live values instead of remembering flips: with true stored, switching off and on again
// leaves nothing to apply.
bool ToggleOptionEntry::SomethingToApply() {
  engine::ui::Toggle* t = toggle.get();
  return t && optionProperty && optionsManager && t->isOn() != (optionsManager->*optionProperty->get)();
}

void ToggleOptionEntry::ApplyOption() {
  engine::ui::Toggle* t = toggle.get();
  if (t && optionProperty && optionsManager) (optionsManager->*optionProperty->set)(t->isOn());
}

void ToggleOptionEntry::listen(bool on) {
  engine::ui::Toggle* t = toggle.get();
  // Repeated calls must change nothing: a second add would overwrite token_, and the first handler
  // could no longer be removed.
  if (on == callbackRegistered || !t) return;
  if (on) token_ = t->valueChanged.add([this](bool) { setChanged(); });
  else t->valueChanged.remove(token_);
  callbackRegistered = on;
}

}  // namespace Vt::GameSDK::Options
