// The options service: reads and writes the option values through the options profile (they
// reach "Profile.dat" with the next profile save), publishes their changes, picks the option
// rows of the running platform, installs the hooks through which input and audio read
// sensitivities and volumes, and hands Apply and Cancel to every option entry.
#pragma once
#include <vector>

#include "core/localisation/language_id.h"
#include "engine/async/event.h"
#include "framework/singletons/singleton_initialization_behaviour.h"
#include "scenes/options/option_entry.h"
#include "scenes/options/options_profile.h"

namespace Vt::GameSDK::Options {

class OptionsManager : public Essentials::SingletonInitializationBehaviour<OptionsManager> {
  ENGINE_TYPE(OptionsManager, "Vt.GameSDK.Options.OptionsManager",
              Essentials::SingletonInitializationBehaviour<OptionsManager>)

 public:
  OptionsManager() = default;
  OptionsManager(const OptionsManager& o)
      : Essentials::SingletonInitializationBehaviour<OptionsManager>(o), optionsEntries(o.optionsEntries) {}

  engine::Event<> OnApplyOptions;
  engine::Event<> OnCancelOptions;
  // Every row the game knows, in screen order.
  std::vector<OptionEntry> optionsEntries;

  // The rows offered on the running platform (filled at start-up).
  [[nodiscard]] const std::vector<OptionEntry>& PlatformEntries() const { return platformEntries_; }
  void setPlatformEntries(std::vector<OptionEntry> e) { platformEntries_ = std::move(e); }

  // The values, 1 (true) while no profile is there; setters without a profile do nothing.
  [[nodiscard]] float SFXVolume() const { return get(&OptionsProfile::EffectVolume); }
  [[nodiscard]] float MusicVolume() const { return get(&OptionsProfile::MusicVolume); }
  [[nodiscard]] float VoiceVolume() const { return get(&OptionsProfile::VoiceVolume); }
  [[nodiscard]] float DigitalCursorSensitivity() const { return get(&OptionsProfile::DigitalCursorSensitivity); }
  [[nodiscard]] float DigitalPanSensitivity() const { return get(&OptionsProfile::DigitalPanSensitivity); }
  [[nodiscard]] float DigitalZoomSensitivity() const { return get(&OptionsProfile::DigitalZoomSensitivity); }
  [[nodiscard]] bool ShowNotifications() const { return !optionsProfile_ || optionsProfile_->ShowNotifications(); }
  void setSFXVolume(float v) { put(&OptionsProfile::setEffectVolume, v); }
  void setMusicVolume(float v) { put(&OptionsProfile::setMusicVolume, v); }
  void setVoiceVolume(float v) { put(&OptionsProfile::setVoiceVolume, v); }
  void setDigitalCursorSensitivity(float v) { put(&OptionsProfile::setDigitalCursorSensitivity, v); }
  void setDigitalPanSensitivity(float v) { put(&OptionsProfile::setDigitalPanSensitivity, v); }
  void setDigitalZoomSensitivity(float v) { put(&OptionsProfile::setDigitalZoomSensitivity, v); }
  void setShowNotifications(bool v);

  // The float and bool properties by name, for the slider and toggle entries; null for a
  // name that is none of them.
  using FloatGetter = float (OptionsManager::*)() const;
  using FloatSetter = void (OptionsManager::*)(float);
  struct FloatProperty {
    FloatGetter get;
    FloatSetter set;
  };
  using BoolGetter = bool (OptionsManager::*)() const;
  using BoolSetter = void (OptionsManager::*)(bool);
  struct BoolProperty {
    BoolGetter get;
    BoolSetter set;
  };
  [[nodiscard]] static const FloatProperty* floatProperty(std::string_view name);
  [[nodiscard]] static const BoolProperty* boolProperty(std::string_view name);

  // The language through the language selector (stored there, not in this record).
  [[nodiscard]] static Essentials::LanguageId SelectedLanguage();
  static void setSelectedLanguage(Essentials::LanguageId id);

  [[nodiscard]] OptionsProfile* optionsProfile() const { return optionsProfile_; }

  void SaveOptions();
  void CancelOptions();

 protected:
  engine::Routine awakeEx() override;
  void onServiceChanged() override;

 private:
  float get(float (OptionsProfile::*g)() const) const { return optionsProfile_ ? (optionsProfile_->*g)() : 1.0f; }
  void put(void (OptionsProfile::*s)(float), float v);
  void installHooks();
  void pushSensitivities() const;

  OptionsProfile* optionsProfile_ = nullptr;
  std::vector<OptionEntry> platformEntries_;
};

}  // namespace Vt::GameSDK::Options
