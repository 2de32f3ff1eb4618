/*
 * Looks up the text of a controller hint by id in a table copied once for the running platform.
 * The first GetText call makes Initialize choose the table; later calls read the static copy until
 * resetStatics drops it.
 */
#include "input/glyphs/controller_button_text_manager.h"

#include "core/app/platform_helper.h"
#include "core/localisation/localizer.h"
#include "engine/base/static_reset.h"
#include "engine/platform/system_info.h"

namespace Vt::GameSDK::PlayerInput {

namespace {
const engine::StaticResetEntry kReset{"Vt.GameSDK.PlayerInput.ControllerButtonTextManager",
                                      [] { ControllerButtonTextManager::resetStatics(); }};
}  // namespace

void ControllerButtonTextManager::resetStatics() {
  selectedContainer.reset();
  isInitialized = false;
}

void ControllerButtonTextManager::Initialize() {
  if (isInitialized) return;
  // Set before the manager is looked up, so a first call without one is not repeated.
  isInitialized = true;
  if (!doesSingletonInstanceExist()) {
    (void)instance();
    return;
  }
  const ControllerButtonTextManager* m = instance();
  const engine::Platform platform = Essentials::PlatformHelper::getPlatform();
  const bool shield = engine::SystemInfo::current().deviceModel.find("NVIDIA SHIELD") != std::string::npos;
  if (platform != engine::Platform::Android || shield)
    for (const PlatformTextContainer& c : m->platforms)
      if (c.platform == platform) {
        selectedContainer = c;
        return;
      }
  // Reached when no table fits the platform, or on Android without the device model matched above.
  if (!m->platforms.empty()) selectedContainer = m->platforms.front();
}

std::optional<std::string> ControllerButtonTextManager::GetText(const std::string& id) {
  Initialize();
  if (!selectedContainer) return std::nullopt;
  // The first element with the id wins. A localized text is looked up on each call and not kept.
  for (const PlatformTextElement& e : selectedContainer->elements)
    if (e.id == id) return e.localize ? Essentials::Localizer::text(e.text) : e.text;
  return std::nullopt;
}

}  // namespace Vt::GameSDK::PlayerInput
