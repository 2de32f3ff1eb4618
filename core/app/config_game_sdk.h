// Where input and audio read the player's sensitivities and volumes: hooks the options install
// at their start-up; until then (and for a hook left empty) every value is 1.
#pragma once
#include <functional>

namespace Vt::GameSDK {

class Config_GameSDK {
 public:
  using Eval = std::function<float()>;

  static inline Eval digitalCursorSensitivityEval;
  static inline Eval digitalPanSensitivityEval;
  static inline Eval digitalZoomSensitivityEval;
  static inline Eval musicVolumeEval;
  static inline Eval sFXVolumeEval;
  static inline Eval voiceVolumeEval;

  static constexpr float _defaultDigitalCursorSensitivity = 1.0f;
  static constexpr float _defaultDigitalPanSensitivity = 1.0f;
  static constexpr float _defaultDigitalZoomSensitivity = 1.0f;
  static constexpr float _defaultMusicVolume = 1.0f;
  static constexpr float _defaultSFXVolume = 1.0f;
  static constexpr float _defaultVoiceVolume = 1.0f;

  [[nodiscard]] static float DigitalCursorSensitivity() { return read(digitalCursorSensitivityEval, _defaultDigitalCursorSensitivity); }
  [[nodiscard]] static float DigitalPanSensitivity() { return read(digitalPanSensitivityEval, _defaultDigitalPanSensitivity); }
  [[nodiscard]] static float DigitalZoomSensitivity() { return read(digitalZoomSensitivityEval, _defaultDigitalZoomSensitivity); }
  [[nodiscard]] static float MusicVolume() { return read(musicVolumeEval, _defaultMusicVolume); }
  [[nodiscard]] static float SFXVolume() { return read(sFXVolumeEval, _defaultSFXVolume); }
  [[nodiscard]] static float VoiceVolume() { return read(voiceVolumeEval, _defaultVoiceVolume); }

  // Removes every hook (tests, a restart of the run's services).
  static void resetStatics();

 private:
  static float read(const Eval& eval, float fallback) { return eval ? eval() : fallback; }
};

}  // namespace Vt::GameSDK
