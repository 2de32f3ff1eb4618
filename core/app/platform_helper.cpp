#include "core/app/platform_helper.h"

#include <string>

#include "engine/base/enum.h"
#include "engine/base/exceptions.h"
#include "engine/base/log.h"

namespace Vt::Essentials {

PlatformHelper::Platform PlatformHelper::getPlatform(engine::RuntimePlatform rp) {
  switch (rp) {
    case engine::RuntimePlatform::OSXPlayer: return Platform::Mac;
    case engine::RuntimePlatform::WindowsPlayer: return Platform::Windows;
    case engine::RuntimePlatform::IPhonePlayer: return Platform::Ios;
    case engine::RuntimePlatform::Android: return Platform::Android;
    case engine::RuntimePlatform::LinuxPlayer: return Platform::Linux;
  }
  std::string name = engine::enumName(rp);
  if (name.empty()) name = std::to_string(static_cast<int>(rp));
  engine::Log::error("Runtime platform " + name + " is not mapped to a platform!");
  throw engine::NotImplementedError("Runtime platform " + name + " is not mapped to a platform!");
}

bool PlatformHelper::isPlatformWithMouse() {
  switch (engine::Application::platform()) {
    case engine::RuntimePlatform::OSXPlayer:
    case engine::RuntimePlatform::WindowsPlayer:
    case engine::RuntimePlatform::LinuxPlayer: return true;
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
  for (int i = 0; i <= static_cast<int>(Platform::PS5); ++i) all.push_back(static_cast<Platform>(i));
  return all;
}

const char* PlatformHelper::platformName(Platform p) {
  static const char* const names[] = {"Editor", "Ios",    "Android", "WP8",    "Windows",     "Mac",
                                      "Linux",  "WebGL",  "XBoxOne", "PS4",    "Vita",        "Switch",
                                      "WSA",    "XBoxOne_GDK", "XBoxScarlett_GDK", "PS5"};
  const int i = static_cast<int>(p);
  return i >= 0 && i <= static_cast<int>(Platform::PS5) ? names[i] : "";
}

}  // namespace Vt::Essentials
