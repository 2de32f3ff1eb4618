// Shadow presets: quality, shadow-map resolution and projection per platform (a preset's
// fallback values where it has no row for the platform); "Medium" by default.
#pragma once
#include "engine/render/quality_settings.h"
#include "scenes/options/quality/preset_options_manager.h"

namespace Vt::GameSDK::Options {

// One full set of values: a platform row replaces all three, and nothing is merged in from the
// fallback.
struct ShadowOption {
  engine::ShadowQuality shadowQuality = engine::ShadowQuality::All;
  engine::ShadowResolution shadowResolution = engine::ShadowResolution::Medium;
  engine::ShadowProjection shadowProjection = engine::ShadowProjection::StableFit;
};

struct ShadowPreset {
  struct FXAssetContainer {
    Essentials::PlatformHelper::Platform platform = Essentials::PlatformHelper::Platform::Android;
    ShadowOption shadowOptions;
  };
  // Compared exactly with the stored name and written to the options record, so after a rename a
  // choice saved under the old name is no longer found.
  std::string presetName;
  // Key of the dropdown label, looked up again when the localizer changes.
  std::string presetDisplayNameLokaKey;
  ShadowOption fallback;
  std::vector<FXAssetContainer> mapping;

  // The first row for the platform wins. The reference points into this preset, so it must not
  // outlive the preset or a change of its mapping.
  [[nodiscard]] const ShadowOption& optionFor(Essentials::PlatformHelper::Platform p) const {
    for (const auto& m : mapping)
      if (m.platform == p) return m.shadowOptions;
    return fallback;
  }
};

class ShadowOptionsManager : public PresetOptionsManager<ShadowOptionsManager, ShadowPreset> {
  ENGINE_TYPE(ShadowOptionsManager, "Vt.GameSDK.Options.ShadowOptionsManager",
              Essentials::SingletonInitializationBehaviour<ShadowOptionsManager>)

 public:
  // Has to equal some presetName; otherwise a start that falls back to it logs a warning and
  // selects nothing.
  std::string defaultShadowFallback = "Medium";

  ShadowOptionsManager() = default;
  ShadowOptionsManager(const ShadowOptionsManager& o)
      : PresetOptionsManager(o), defaultShadowFallback(o.defaultShadowFallback) {}

  static void reflect(engine::TypeBuilder<ShadowOptionsManager>& t) { (void)t; }

 protected:
  void applyToEngine() override;
  const char* typeName() const override { return "ShadowOptionsManager"; }
  std::string fallbackName() const override { return defaultShadowFallback; }
  // Reads optionsProfile unchecked: the base class calls this and store only after testing that
  // pointer.
  const std::string& storedName() const override { return optionsProfile->ShadowPreset(); }
  void store(const std::string& name) override { optionsProfile->setShadowPreset(name); }
};

}  // namespace Vt::GameSDK::Options
