// Which platform the game runs on and what its input can do.
#pragma once
#include <vector>

#include "engine/loop/application.h"

namespace Vt::Essentials {

class PlatformHelper {
 public:
  enum class Platform : int {
    Editor = 0, Ios = 1, Android = 2, WP8 = 3, Windows = 4, Mac = 5, Linux = 6, WebGL = 7, XBoxOne = 8,
    PS4 = 9, Vita = 10, Switch = 11, WSA = 12, XBoxOne_GDK = 13, XBoxScarlett_GDK = 14, PS5 = 15
  };

  // NotImplementedError (after an error line) for a run-time platform without a mapping.
  static Platform getPlatform(engine::RuntimePlatform runtimePlatform);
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
