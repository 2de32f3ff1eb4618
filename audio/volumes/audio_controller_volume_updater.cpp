#include "audio/volumes/audio_controller_volume_updater.h"

#include "audio/sonbox/audio_controller.h"
#include "core/app/config_game_sdk.h"

namespace Vt::GameSDK::Audio {

namespace {
float clamped(float v) { return v < 0.0f ? 0.0f : (v > 1.0f ? 1.0f : v); }
}  // namespace

float OptionVolumes::music() { return clamped(Config_GameSDK::MusicVolume()); }
float OptionVolumes::sfx() { return clamped(Config_GameSDK::SFXVolume()); }
float OptionVolumes::voice() { return clamped(Config_GameSDK::VoiceVolume()); }

void AudioControllerVolumeUpdater::Initialize() {
  if (initialized_) return;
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
    if (option == last) return;
    for (std::size_t i = 0; i < names.size(); ++i)
      Sonbox::AudioController::SetCategoryVolume(names[i], initial[i] * option);
    last = option;
  };
  apply(OptionVolumes::music(), lastMusicVolume, musicCategories, musicCategoriesInitialVolumes);
  apply(OptionVolumes::sfx(), lastSFXVolume, effectCategories, effectCategoriesInitialVolumes);
  apply(OptionVolumes::voice(), lastVoiceVolume, voiceCategories, voiceCategoriesInitialVolumes);
}

}  // namespace Vt::GameSDK::Audio
