/*
 * Assigns four static hooks, so framework code can reach these services without including their
 * headers; a repeated call stores equivalent functions again.
 */
#include "core/core_service_hooks.h"

#include <optional>

#include "core/app/config_essentials.h"
#include "core/app/frame_rate_controller.h"
#include "core/app/platform_helper.h"
#include "framework/ui/visibility/app_service_hooks.h"

namespace Vt::Essentials {

void installCoreServiceHooks() {
  VisibilityAppHooks::beginRequestHighFPS = &FrameRateController::beginRequestHighFPS;
  VisibilityAppHooks::endRequestHighFPS = &FrameRateController::endRequestHighFPS;
  VisibilityAppHooks::debugBuild = &Config_Essentials::debugBuild;
  // Wrapped in a lambda because getPlatform is overloaded and the result has to become an optional
  // int.
  VisibilityAppHooks::currentPlatform = [] {
    return std::optional<int>(static_cast<int>(PlatformHelper::getPlatform()));
  };
}

}  // namespace Vt::Essentials
