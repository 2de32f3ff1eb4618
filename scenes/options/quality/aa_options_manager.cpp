/*
 * Writes the selected preset's sample count to the engine's quality settings; with no preset
 * selected it logs an error and leaves the count as it is.
 */
#include "scenes/options/quality/aa_options_manager.h"

#include "engine/render/quality_settings.h"

namespace Vt::GameSDK::Options {

int AAOptionsManager::MSAA() { return engine::QualitySettings::msaaSampleCount(); }

void AAOptionsManager::setMSAA(int value) { engine::QualitySettings::setMsaaSampleCount(value == 0 ? 1 : value); }

void AAOptionsManager::applyToEngine() {
  const AAPreset* p = selectedPreset();
  if (!p) {
    engine::Log::error("AA settings not found!", this);
    return;
  }
  setMSAA(p->value);
}

}  // namespace Vt::GameSDK::Options
