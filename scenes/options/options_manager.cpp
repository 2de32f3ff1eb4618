/*
 * Stands between the stored options and the code that uses them. Start-up waits for the profile,
 * selects the platform's rows and installs the volume and sensitivity hooks. Sensitivities are
 * also copied into static input factors, which have to be pushed again after each change, whereas
 * the hooks read the current value when called. Apply and Cancel are passed on as events.
 */
#include "scenes/options/options_manager.h"

#include <algorithm>
#include <cmath>

#include "core/app/config_game_sdk.h"
#include "core/localisation/language_selector.h"
#include "input/delegators/input_sensitivity.h"

namespace Vt::GameSDK::Options {

engine::Routine OptionsManager::awakeEx() {
  // Both waits come first, because values pushed without a profile would all be 1.
  co_yield WaitAll{SingletonInitializationBehaviour<OptionsManager>::awakeEx(),
                   getService(optionsProfile_, {}, false, true, true)};
  const auto platform = Essentials::PlatformHelper::getPlatform();
  // Starts afresh, so a repeated run adds no row twice; a list given earlier through
  // setPlatformEntries is dropped.
  platformEntries_.clear();
  // Keeps the configured order. An entry with an empty platform list is offered nowhere.
  for (const OptionEntry& e : optionsEntries)
    if (e.offeredOn(platform)) platformEntries_.push_back(e);
  installHooks();
  pushSensitivities();
}

void OptionsManager::installHooks() {
  // The hooks read through the singleton: they outlive a manager that is gone (1 then).
  auto through = [](float (OptionsManager::*g)() const) {
    // The getter is captured by value, as the parameter is gone once the outer lambda has
    // returned.
    return [g] {
      OptionsManager* m = doesSingletonInstanceExist() ? instance() : nullptr;
      return m ? (m->*g)() : 1.0f;
    };
  };
  Config_GameSDK::digitalCursorSensitivityEval = through(&OptionsManager::DigitalCursorSensitivity);
  Config_GameSDK::digitalPanSensitivityEval = through(&OptionsManager::DigitalPanSensitivity);
  Config_GameSDK::digitalZoomSensitivityEval = through(&OptionsManager::DigitalZoomSensitivity);
  Config_GameSDK::musicVolumeEval = through(&OptionsManager::MusicVolume);
  Config_GameSDK::sFXVolumeEval = through(&OptionsManager::SFXVolume);
  Config_GameSDK::voiceVolumeEval = through(&OptionsManager::VoiceVolume);
}

// The camera and cursor delegators read these factors on every digital move.
void OptionsManager::pushSensitivities() const {
  using PlayerInput::InputSensitivity;
  InputSensitivity::DigitalCursorSensitivity = DigitalCursorSensitivity();
  InputSensitivity::DigitalPanSensitivity = DigitalPanSensitivity();
  InputSensitivity::DigitalZoomSensitivity = DigitalZoomSensitivity();
}

void OptionsManager::onServiceChanged() {
  // The factors are refreshed before observers hear of the change, so they do not meet old ones.
  pushSensitivities();
  setChanged();
}

void OptionsManager::put(void (OptionsProfile::*s)(float), float v) {
  // NaN never equals itself, so the profile's comparison would store and announce it on every
  // call.
  if (!optionsProfile_ || std::isnan(v)) return;
  (optionsProfile_->*s)(v);
  // Pushes at once instead of waiting for the profile's change to come back through
  // onServiceChanged.
  pushSensitivities();
}

void OptionsManager::setShowNotifications(bool v) {
  if (optionsProfile_) optionsProfile_->setShowNotifications(v);
}

// Names must match exactly, including case. The table is static, so the returned pointer stays
// valid for callers to keep. "SFXVolume" is the manager's name for the profile's EffectVolume.
const OptionsManager::FloatProperty* OptionsManager::floatProperty(std::string_view name) {
  struct Named {
    std::string_view name;
    FloatProperty p;
  };
  static const Named kProps[] = {
      {"MusicVolume", {&OptionsManager::MusicVolume, &OptionsManager::setMusicVolume}},
      {"SFXVolume", {&OptionsManager::SFXVolume, &OptionsManager::setSFXVolume}},
      {"VoiceVolume", {&OptionsManager::VoiceVolume, &OptionsManager::setVoiceVolume}},
      {"DigitalCursorSensitivity",
       {&OptionsManager::DigitalCursorSensitivity, &OptionsManager::setDigitalCursorSensitivity}},
      {"DigitalPanSensitivity", {&OptionsManager::DigitalPanSensitivity, &OptionsManager::setDigitalPanSensitivity}},
      {"DigitalZoomSensitivity", {&OptionsManager::DigitalZoomSensitivity, &OptionsManager::setDigitalZoomSensitivity}},
  };
  for (const Named& n : kProps)
    if (n.name == name) return &n.p;
  return nullptr;
}

const OptionsManager::BoolProperty* OptionsManager::boolProperty(std::string_view name) {
  static const BoolProperty kShow{&OptionsManager::ShowNotifications, &OptionsManager::setShowNotifications};
  return name == "ShowNotifications" ? &kShow : nullptr;
}

Essentials::LanguageId OptionsManager::SelectedLanguage() { return Essentials::LanguageSelector::SelectedLanguage(); }

void OptionsManager::setSelectedLanguage(Essentials::LanguageId id) { Essentials::LanguageSelector::setSelectedLanguage(id); }

void OptionsManager::SaveOptions() {
  // Listeners act before the change is announced, so whoever then asks for pending options sees
  // the state after applying.
  OnApplyOptions.invoke();
  setChanged();
}

void OptionsManager::CancelOptions() {
  OnCancelOptions.invoke();
  setChanged();
}

}  // namespace Vt::GameSDK::Options
