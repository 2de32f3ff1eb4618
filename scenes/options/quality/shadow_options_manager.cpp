/*
 * Finds the selected preset's values for the running platform and hands them to the engine;
 * without a selection it logs an error and changes nothing.
 */
#include "scenes/options/quality/shadow_options_manager.h"

namespace Vt::GameSDK::Options {

void ShadowOptionsManager::applyToEngine() {
  const ShadowPreset* p = selectedPreset();
  if (!p) {
    engine::Log::error("Shadow settings not found!", this);
    return;
  }
  const ShadowOption& o = p->optionFor(Essentials::PlatformHelper::getPlatform());
  using engine::QualitySettings;
  // The base class calls this again on service changes, so values already in force are not set
  // twice.
  if (QualitySettings::shadows() != o.shadowQuality) QualitySettings::setShadows(o.shadowQuality);
  if (QualitySettings::shadowResolution() != o.shadowResolution) QualitySettings::setShadowResolution(o.shadowResolution);
  if (QualitySettings::shadowProjection() != o.shadowProjection) QualitySettings::setShadowProjection(o.shadowProjection);
}

}  // namespace Vt::GameSDK::Options
