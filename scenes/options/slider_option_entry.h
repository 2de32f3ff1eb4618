// A slider bound to a float option by property name ("MusicVolume", "SFXVolume",
// "VoiceVolume", "Digital...Sensitivity"): each move writes through at once, so nothing waits
// for Apply.
#pragma once
#include <string>

#include "engine/core/ref.h"
#include "engine/ui/selectable.h"
#include "scenes/options/a_option_entry.h"
#include "scenes/options/options_manager.h"

namespace Vt::GameSDK::Options {

class SliderOptionEntry : public AOptionEntry {
  ENGINE_TYPE(SliderOptionEntry, "Vt.GameSDK.Options.SliderOptionEntry", AOptionEntry)

 public:
  SliderOptionEntry() = default;
  SliderOptionEntry(const SliderOptionEntry& o) : AOptionEntry(o), optionPropertyName(o.optionPropertyName) {}

  std::string optionPropertyName;

  void ApplyOption() override {}
  void SetValueFromProfile() override;
  void CancelOption() override {}
  bool SomethingToApply() override { return false; }

  static void reflect(engine::TypeBuilder<SliderOptionEntry>& t) {
    t.field("optionPropertyName", &SliderOptionEntry::optionPropertyName);
  }

 protected:
  engine::Routine awakeEx() override;
  void onDisableEx() override { listen(false); }

 private:
  void listen(bool on);
  engine::Ref<engine::ui::Slider> slider;
  const OptionsManager::FloatProperty* optionProperty = nullptr;
  engine::EventToken token_{};
  bool listening_ = false;
};

}  // namespace Vt::GameSDK::Options
