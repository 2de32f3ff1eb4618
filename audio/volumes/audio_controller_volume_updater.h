// Applies the player's music, effects and voice volumes (the option values read through
// Config_GameSDK, 1.0 until the options start) to lists of categories, relative to the
// volumes the categories were authored with.
#pragma once
#include <string>
#include <vector>

#include "engine/core/host_behaviour.h"

namespace Vt::GameSDK::Audio {

struct OptionVolumes {
  static float music();
  static float sfx();
  static float voice();
};

class AudioControllerVolumeUpdater : public engine::HostBehaviour {
  ENGINE_TYPE(AudioControllerVolumeUpdater, "Vt.GameSDK.Audio.AudioControllerVolumeUpdater", engine::HostBehaviour)

 public:
  AudioControllerVolumeUpdater() = default;
  AudioControllerVolumeUpdater(const AudioControllerVolumeUpdater& o)
      : HostBehaviour(o), musicCategories(o.musicCategories), effectCategories(o.effectCategories),
        voiceCategories(o.voiceCategories) {}

  std::vector<std::string> musicCategories, effectCategories, voiceCategories;
  std::vector<float> musicCategoriesInitialVolumes, effectCategoriesInitialVolumes, voiceCategoriesInitialVolumes;
  float lastMusicVolume = -1.0f, lastSFXVolume = -1.0f, lastVoiceVolume = -1.0f;

  void Initialize();
  void UpdateVolumes();

 protected:
  void onEnable() override { UpdateVolumes(); }
  void onFrame() override { UpdateVolumes(); }

 private:
  bool initialized_ = false;
};

}  // namespace Vt::GameSDK::Audio
