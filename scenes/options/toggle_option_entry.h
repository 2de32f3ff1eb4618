// A toggle bound to a bool option by property name ("ShowNotifications"); the switch waits
// for Apply.
#pragma once
#include <string>

#include "engine/core/ref.h"
#include "engine/ui/selectable.h"
#include "scenes/options/a_option_entry.h"
#include "scenes/options/options_manager.h"

namespace Vt::GameSDK::Options {

// Holds the link between one toggle and one named option. The name is the reflected setting; the
// pointers and the subscription are runtime state, rebuilt by awakeEx and SetValueFromProfile.
class ToggleOptionEntry : public AOptionEntry {
  ENGINE_TYPE(ToggleOptionEntry, "Vt.GameSDK.Options.ToggleOptionEntry", AOptionEntry)

 public:
  ToggleOptionEntry() = default;
  // Copies just the name. The copy must find its own toggle, and must not start with
  // callbackRegistered set for a subscription that belongs to the original.
  ToggleOptionEntry(const ToggleOptionEntry& o) : AOptionEntry(o), optionPropertyName(o.optionPropertyName) {}

  std::string optionPropertyName;

  void ApplyOption() override;
  void SetValueFromProfile() override;
  // Nothing reaches the manager before ApplyOption, so there is no stored value to roll back.
  void CancelOption() override {}
  bool SomethingToApply() override;

  static void reflect(engine::TypeBuilder<ToggleOptionEntry>& t) {
    t.field("optionPropertyName", &ToggleOptionEntry::optionPropertyName);
  }

 protected:
  engine::Routine awakeEx() override;
  // The handler captures this, so it is taken off the toggle when the entry is disabled.
  void onDisableEx() override { listen(false); }

 private:
  void listen(bool on);
  engine::Ref<engine::ui::Toggle> toggle;
  // Not owned; null when the name matches no bool property.
  const OptionsManager::BoolProperty* optionProperty = nullptr;
  // Meaningful while callbackRegistered is true.
  engine::EventToken token_{};
  bool callbackRegistered = false;
};

}  // namespace Vt::GameSDK::Options
