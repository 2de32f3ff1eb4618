// Applies the player's music, effects and voice volumes to lists of categories, relative to the
// volumes the categories were authored with. The volumes come from an installed option source;
// without one, from the options' hooks (Config_GameSDK) once the options service set them,
// else from the preference values "MusicVolume", "SFXVolume" and "VoiceVolume" (1.0 when unset).
#pragma once
#include <string>
#include <vector>

#include "engine/core/host_behaviour.h"

namespace Vt::GameSDK::Audio {

// Where the option volumes come from (0..1 each).
class IOptionVolumeSource {
 public:
  virtual ~IOptionVolumeSource() = default;
  [[nodiscard]] virtual float musicVolume() const = 0;
  [[nodiscard]] virtual float sfxVolume() const = 0;
  [[nodiscard]] virtual float voiceVolume() const = 0;
  // False while the stored options are not applied yet; the music waits for it.
  [[nodiscard]] virtual bool optionsInitialized() const { return true; }
};

struct OptionVolumes {
  static constexpr const char* kMusicKey = "MusicVolume";
  static constexpr const char* kSfxKey = "SFXVolume";
  static constexpr const char* kVoiceKey = "VoiceVolume";
  // The source in force (null restores the preference values); the caller keeps it alive
  // until it installs another or null.
  static void install(const IOptionVolumeSource* source);
  [[nodiscard]] static const IOptionVolumeSource& source();
  // Clamped to 0..1.
  static float music();
  static float sfx();
  static float voice();
  static bool initialized() { return source().optionsInitialized(); }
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
