/*
 * Puts all four hooks back to null, so callers meet the unset behaviour again.
 */
#include "framework/ui/visibility/app_service_hooks.h"


namespace Vt::Essentials {

void VisibilityAppHooks::resetStatics() {
  beginRequestHighFPS = nullptr;
  endRequestHighFPS = nullptr;
  debugBuild = nullptr;
  currentPlatform = nullptr;
}

}  // namespace Vt::Essentials
