// Display values (size, density, modes). Plain data now; the window front end keeps
// them up to date and applies setResolution.
#pragma once
#include <optional>
#include <vector>

#include "engine/base/enum.h"

namespace engine {

ENGINE_ENUM(FullScreenMode, (ExclusiveFullScreen, 0), (FullScreenWindow, 1), (MaximizedWindow, 2), (Windowed, 3))

struct ResolutionRequest {
  int width = 0;
  int height = 0;
  FullScreenMode mode = FullScreenMode::Windowed;
  int refreshRate = 60;
};

struct Resolution {
  int width = 0;
  int height = 0;
  int refreshRate = 60;
  bool operator==(const Resolution&) const = default;
};

// Values of Screen::sleepTimeout besides a number of seconds.
struct SleepTimeout {
  static constexpr int NeverSleep = -1;
  static constexpr int SystemSetting = -2;
};

class Screen {
 public:
  static int width();
  static int height();
  static float dpi();
  static FullScreenMode fullScreenMode();
  static bool fullScreen() { return fullScreenMode() != FullScreenMode::Windowed; }
  static Resolution currentResolution();
  static std::vector<Resolution> resolutions();
  static int sleepTimeout();

  static void setSize(int width, int height);
  static void setDpi(float dpi);
  static void setFullScreenMode(FullScreenMode mode);
  // Asks for a size and mode; the front end picks it up (headless: taken at once).
  static void setResolution(int width, int height, FullScreenMode mode, int refreshRate = 60);
  static void setResolutions(std::vector<Resolution> list);
  static void setSleepTimeout(int value);

  // A window front end takes the requests of setResolution and setFullScreenMode (the last
  // one wins) and reports what the window really is; without one they are taken at once.
  static void attachFrontEnd(bool attached);
  [[nodiscard]] static std::optional<ResolutionRequest> takeRequest();
  static void report(int width, int height, FullScreenMode mode, int refreshRate);

  // Headless defaults: 1280 x 720, 96 dpi, full-screen window, system sleep setting.
  static void reset();
};

}  // namespace engine
