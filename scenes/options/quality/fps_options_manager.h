// Frame-rate presets: the rate the frame-rate controller uses while the high frame rate is
// asked for, read through the high-frame-rate hook; "30FPS" by default.
#pragma once
#include "scenes/options/quality/preset_options_manager.h"

namespace Vt::GameSDK::Options {

struct FPSPreset {
  std::string presetName;
  std::string presetDisplayNameLokaKey;
  int value = 30;  // -1 unlimited, 0 the display's refresh rate, else frames per second
};

class FPSOptionsManager : public PresetOptionsManager<FPSOptionsManager, FPSPreset> {
  ENGINE_TYPE(FPSOptionsManager, "Vt.GameSDK.Options.FPSOptionsManager", Essentials::SingletonInitializationBehaviour<FPSOptionsManager>)

 public:
  std::string defaultFPSFallback = "30FPS";

  FPSOptionsManager() = default;
  FPSOptionsManager(const FPSOptionsManager& o) : PresetOptionsManager(o), defaultFPSFallback(o.defaultFPSFallback) {}

  // The selected preset's rate; without one the configured high frame rate.
  [[nodiscard]] int FPS() const;
  // A preset value as a frame rate for a display refreshing at `refreshRate` Hz.
  [[nodiscard]] static int rateOf(int value, int refreshRate);

  static void reflect(engine::TypeBuilder<FPSOptionsManager>& t) { (void)t; }

 protected:
  void beforeSelection() override;
  const char* typeName() const override { return "FPSOptionsManager"; }
  std::string fallbackName() const override { return defaultFPSFallback; }
  const std::string& storedName() const override { return optionsProfile->FpsPreset(); }
  void store(const std::string& name) override { optionsProfile->setFpsPreset(name); }
};

}  // namespace Vt::GameSDK::Options
