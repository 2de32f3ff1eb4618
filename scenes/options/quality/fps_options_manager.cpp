/*
 * Turns the selected preset into a frame rate and offers it through a global hook, set before the
 * first selection.
 */
#include "scenes/options/quality/fps_options_manager.h"

#include <algorithm>

#include "core/app/config_essentials.h"
#include "engine/platform/screen.h"

namespace Vt::GameSDK::Options {

int FPSOptionsManager::rateOf(int value, int refreshRate) {
  if (value == -1) return 999;
  // A 50 Hz display gives 60, one at 144 Hz gives 144.
  if (value == 0) return std::clamp(refreshRate, 60, 999);
  return std::clamp(value, 16, 999);
}

int FPSOptionsManager::FPS() const {
  const FPSPreset* p = selectedPreset();
  if (!p) return Essentials::Config_Essentials::_defaultHighFPS;
  return rateOf(p->value, engine::Screen::currentResolution().refreshRate);
}

void FPSOptionsManager::beforeSelection() {
  // Captures nothing and looks the manager up on each call, so it still answers once the manager
  // is gone.
  Essentials::Config_Essentials::highFPSEval = [] {
    return doesSingletonInstanceExist() ? instance()->FPS() : Essentials::Config_Essentials::_defaultHighFPS;
  };
}

}  // namespace Vt::GameSDK::Options
