// Which platform the game runs on and what its input can do.
#pragma once
#include <vector>

#include "engine/loop/application.h"

namespace Vt::Essentials {

class PlatformHelper {
 public:
  // The engine owns the enumeration and its mapping; this name is kept for callers.
  using Platform = engine::Platform;

  // NotImplementedError (after an error line) for a run-time platform without a mapping.
  static Platform getPlatform(engine::RuntimePlatform runtimePlatform) { return engine::platformOf(runtimePlatform); }
  static Platform getPlatform() { return getPlatform(engine::Application::platform()); }
  static bool isPlatformWithMouse();
  static bool isPlatformWithTouchPad();
  static bool isMobilePlatform();
  static bool isEditorPlatform();
  // Fixed by the build: this game is built for Android.
  static bool isStandalonePlatform() { return false; }
  static Platform getBuildTargetPlatform() { return Platform::Android; }
  static std::vector<Platform> platfomStrings();
  static const char* platformName(Platform p);
};

// Has no members: kept for code that names it.
class EditorHelper {
 public:
  EditorHelper() = default;
};

}  // namespace Vt::Essentials
