/*
 * Answers each query from the engine's current run-time platform and editor flag, without caching,
 * and lists and names the platform values.
 */
#include "core/app/platform_helper.h"

#include <string_view>

#include "engine/base/enum.h"

namespace Vt::Essentials {

bool PlatformHelper::isPlatformWithMouse() {
  switch (engine::Application::platform()) {
    case engine::RuntimePlatform::OSXPlayer:
    case engine::RuntimePlatform::WindowsPlayer:
    case engine::RuntimePlatform::LinuxPlayer: return true;
    // Any other platform counts as having a mouse only inside the editor.
    default: return engine::Application::isEditor();
  }
}

bool PlatformHelper::isPlatformWithTouchPad() { return isMobilePlatform(); }

bool PlatformHelper::isMobilePlatform() {
  const auto p = engine::Application::platform();
  return p == engine::RuntimePlatform::IPhonePlayer || p == engine::RuntimePlatform::Android;
}

bool PlatformHelper::isEditorPlatform() { return engine::Application::isEditor(); }

std::vector<PlatformHelper::Platform> PlatformHelper::platfomStrings() {
  std::vector<Platform> all;
  // Relies on the values running from 0 to PS5 without gaps; a value added after PS5 would be left
  // out.
  for (int i = 0; i <= static_cast<int>(Platform::PS5); ++i) all.push_back(static_cast<Platform>(i));
  return all;
}

const char* PlatformHelper::platformName(Platform p) {
  // The declared names are string literals, so a non-empty view is terminated.
  const std::string_view name = engine::enumDeclaredName(p);
  // An empty view may hold a null pointer, so callers get an empty string instead.
  return name.empty() ? "" : name.data();
}

}  // namespace Vt::Essentials
