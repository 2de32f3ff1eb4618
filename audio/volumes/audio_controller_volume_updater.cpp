/*
 * Scales three groups of audio categories by the music, effects and voice options. Initialize()
 * records each category's volume once a controller exists, and UpdateVolumes() then sets recorded
 * volume times option for the groups whose option changed. The options come from an installed
 * source or, without one, from the configuration hooks and stored preferences, and are clamped to
 * 0..1 on the way.
 */
#include "audio/volumes/audio_controller_volume_updater.h"

#include "audio/sonbox/audio_controller.h"
#include "core/app/config_game_sdk.h"
#include "engine/assets/prefs_store.h"

namespace Vt::GameSDK::Audio {

namespace {
float clamp01(float v) { return v >= 0.0f ? (v > 1.0f ? 1.0f : v) : 0.0f; }  // NaN gives 0

// The options service's values through its hooks; before it set them, the preference values.
class PreferenceVolumes final : public IOptionVolumeSource {
 public:
  float musicVolume() const override {
    return Config_GameSDK::musicVolumeEval ? Config_GameSDK::MusicVolume()
                                           : engine::PrefsStore::global().getFloat(OptionVolumes::kMusicKey, 1.0f);
  }
  float sfxVolume() const override {
    return Config_GameSDK::sFXVolumeEval ? Config_GameSDK::SFXVolume()
                                         : engine::PrefsStore::global().getFloat(OptionVolumes::kSfxKey, 1.0f);
  }
  float voiceVolume() const override {
    return Config_GameSDK::voiceVolumeEval ? Config_GameSDK::VoiceVolume()
                                           : engine::PrefsStore::global().getFloat(OptionVolumes::kVoiceKey, 1.0f);
  }
};

const PreferenceVolumes kPreferences;
const IOptionVolumeSource* installed = nullptr;
}  // namespace

// Keeps the bare pointer, so the source must outlive its installation. Null brings the preferences
// back.
void OptionVolumes::install(const IOptionVolumeSource* s) { installed = s; }
const IOptionVolumeSource& OptionVolumes::source() { return installed ? *installed : kPreferences; }
float OptionVolumes::music() { return clamp01(source().musicVolume()); }
float OptionVolumes::sfx() { return clamp01(source().sfxVolume()); }
float OptionVolumes::voice() { return clamp01(source().voiceVolume()); }

void AudioControllerVolumeUpdater::Initialize() {
  // Recording twice would take scaled volumes as the base: 0.8 at option 0.5 is set to 0.4, and a
  // second recording would turn that into 0.2.
  if (initialized_) return;
  // Leaves initialized_ false, so the next UpdateVolumes() tries again.
  if (!Sonbox::AudioController::doesInstanceExist()) return;
  initialized_ = true;
  auto record = [](const std::vector<std::string>& names, std::vector<float>& out) {
    out.assign(names.size(), 0.0f);
    for (std::size_t i = 0; i < names.size(); ++i) out[i] = Sonbox::AudioController::GetCategoryVolume(names[i]);
  };
  record(musicCategories, musicCategoriesInitialVolumes);
  record(effectCategories, effectCategoriesInitialVolumes);
  record(voiceCategories, voiceCategoriesInitialVolumes);
}

void AudioControllerVolumeUpdater::UpdateVolumes() {
  Initialize();
  if (!initialized_) return;
  auto apply = [](float option, float& last, const std::vector<std::string>& names, const std::vector<float>& initial) {
    // An unchanged option writes nothing, so a category volume set elsewhere stays until the
    // option moves.
    if (option == last) return;
    // The two lists are matched by index, so names must not grow after Initialize().
    for (std::size_t i = 0; i < names.size(); ++i)
      Sonbox::AudioController::SetCategoryVolume(names[i], initial[i] * option);
    last = option;
  };
  apply(OptionVolumes::music(), lastMusicVolume, musicCategories, musicCategoriesInitialVolumes);
  apply(OptionVolumes::sfx(), lastSFXVolume, effectCategories, effectCategoriesInitialVolumes);
  apply(OptionVolumes::voice(), lastVoiceVolume, voiceCategories, voiceCategoriesInitialVolumes);
}

}  // namespace Vt::GameSDK::Audio
