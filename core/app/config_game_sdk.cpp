/*
 * Empties the hooks on request and on a static reset; the getters then return their defaults until
 * new hooks are installed.
 */
#include "core/app/config_game_sdk.h"

#include "engine/base/static_reset.h"

namespace Vt::GameSDK {

void Config_GameSDK::resetStatics() {
  digitalCursorSensitivityEval = nullptr;
  digitalPanSensitivityEval = nullptr;
  digitalZoomSensitivityEval = nullptr;
  musicVolumeEval = nullptr;
  sFXVolumeEval = nullptr;
  voiceVolumeEval = nullptr;
}

namespace {
const engine::StaticResetEntry kReset{"Vt::GameSDK::Config_GameSDK", [] { Config_GameSDK::resetStatics(); }};
}  // namespace

}  // namespace Vt::GameSDK
