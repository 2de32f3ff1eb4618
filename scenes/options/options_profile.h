// The player's options, kept in the profile section "GameOptions": volumes, sensitivities,
// notification and tutorial switches and the names of the chosen quality presets. Setters
// store only a different value and then announce the change.
#pragma once
#include <string>

#include "persistence/models/saved_models.h"
#include "persistence/profile/a_profile_data_handler.h"

namespace Vt::GameSDK::Options {

class OptionsProfile : public Profiles::AProfileDataHandler {
  ENGINE_TYPE(OptionsProfile, "Vt.GameSDK.Options.OptionsProfile", Profiles::AProfileDataHandler)

 public:
  OptionsProfile() = default;
  OptionsProfile(const OptionsProfile& o) : Profiles::AProfileDataHandler(o) {}

  std::string profileDataHandlerId() const override { return "GameOptions"; }
  void createInitialProfile() override;
  // The options outlive a deleted save game.
  void clearData() override {}
  // A failed write answers the section as it was last read or written, so the file keeps the
  // player's options.
  Serializer::HostBytes serialize() override;
  // Unreadable bytes leave the defaults (logged); values out of range are brought into it.
  bool deserialize(const Serializer::HostBytes& data) override;

  // The engine's vertical-sync count (shown in the debug menu).
  [[nodiscard]] static int VSyncDebug();
  static void reflect(engine::TypeBuilder<OptionsProfile>& t);

  [[nodiscard]] float EffectVolume() const { return options_.effectVolume; }
  [[nodiscard]] float MusicVolume() const { return options_.musicVolume; }
  [[nodiscard]] float VoiceVolume() const { return options_.voiceVolume; }
  [[nodiscard]] float DigitalCursorSensitivity() const { return options_.digitalCursorSensitivity; }
  [[nodiscard]] float DigitalPanSensitivity() const { return options_.digitalPanSensitivity; }
  [[nodiscard]] float DigitalZoomSensitivity() const { return options_.digitalZoomSensitivity; }
  [[nodiscard]] bool ShowNotifications() const { return options_.showNotifications; }
  [[nodiscard]] bool TutorialsEnabled() const { return options_.tutorialsEnabled; }
  [[nodiscard]] const std::string& PostFxPreset() const { return options_.postFXPreset; }
  [[nodiscard]] const std::string& AAPreset() const { return options_.aASetting; }
  [[nodiscard]] const std::string& ShadowPreset() const { return options_.shadowPreset; }
  [[nodiscard]] const std::string& FpsPreset() const { return options_.fpsPreset; }

  void setEffectVolume(float v) { set(options_.effectVolume, v); }
  void setMusicVolume(float v) { set(options_.musicVolume, v); }
  void setVoiceVolume(float v) { set(options_.voiceVolume, v); }
  void setDigitalCursorSensitivity(float v) { set(options_.digitalCursorSensitivity, v); }
  void setDigitalPanSensitivity(float v) { set(options_.digitalPanSensitivity, v); }
  void setDigitalZoomSensitivity(float v) { set(options_.digitalZoomSensitivity, v); }
  void setShowNotifications(bool v) { set(options_.showNotifications, v); }
  void setTutorialsEnabled(bool v) { set(options_.tutorialsEnabled, v); }
  void setPostFxPreset(const std::string& v) { set(options_.postFXPreset, v); }
  void setAAPreset(const std::string& v) { set(options_.aASetting, v); }
  void setShadowPreset(const std::string& v) { set(options_.shadowPreset, v); }
  void setFpsPreset(const std::string& v) { set(options_.fpsPreset, v); }

  [[nodiscard]] const SerializedOptions& record() const { return options_; }

  // Volumes lie in 0..1 and sensitivities in this range; a value outside (or not a number)
  // read from a file is brought back into it.
  static constexpr float kMinSensitivity = 0.1f;
  static constexpr float kMaxSensitivity = 5.0f;

 private:
  template <class T>
  void set(T& member, const T& value) {
    if (member == value) return;
    member = value;
    setChanged();
  }

  SerializedOptions options_;
  Serializer::HostBytes lastGoodBytes_;
};

}  // namespace Vt::GameSDK::Options
