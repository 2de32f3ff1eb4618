// Anti-aliasing presets (the multisample count of the render pipeline); "2xMSAA" by default.
#pragma once
#include "scenes/options/quality/preset_options_manager.h"

namespace Vt::GameSDK::Options {

struct AAPreset {
  std::string presetName;
  std::string presetDisplayNameLokaKey;
  int value = 0;  // samples: 0 off, 2, 4, 8
};

class AAOptionsManager : public PresetOptionsManager<AAOptionsManager, AAPreset> {
  ENGINE_TYPE(AAOptionsManager, "Vt.GameSDK.Options.AAOptionsManager", Essentials::SingletonInitializationBehaviour<AAOptionsManager>)

 public:
  std::string defaultAAFallback = "2xMSAA";

  AAOptionsManager() = default;
  AAOptionsManager(const AAOptionsManager& o) : PresetOptionsManager(o), defaultAAFallback(o.defaultAAFallback) {}

  // The pipeline's multisample count; 0 is written as 1 (off).
  [[nodiscard]] static int MSAA();
  static void setMSAA(int value);

  // A render pipeline is in use, and it is of the kind whose multisampling and render scale the
  // game sets (ours always is).
  [[nodiscard]] static bool IsUsingSRP() { return true; }
  [[nodiscard]] static bool IsSettablePipeline() { return true; }
  static void reflect(engine::TypeBuilder<AAOptionsManager>& t);

 protected:
  void applyToEngine() override;
  const char* typeName() const override { return "AAOptionsManager"; }
  std::string fallbackName() const override { return defaultAAFallback; }
  const std::string& storedName() const override { return optionsProfile->AAPreset(); }
  void store(const std::string& name) override { optionsProfile->setAAPreset(name); }
};

}  // namespace Vt::GameSDK::Options
