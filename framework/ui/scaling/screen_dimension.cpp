/*
 * Turns a pixel width into centimetres by way of a dots-per-inch figure: the reported one on touch
 * platforms when it is nonzero, otherwise an assumed one. The overloads without arguments fetch
 * the running platform and the screen's values and pass them to the overloads that do the
 * arithmetic; no state is kept.
 */
#include "framework/ui/scaling/screen_dimension.h"

#include "engine/loop/application.h"
#include "engine/platform/screen.h"

namespace Vt::Essentials {

ScreenDimension::Platform ScreenDimension::currentPlatform() {
  return engine::platformOf(engine::Application::platform());
}

// Scaling with the width makes the pixels cancel out later: on Windows, widths of 1920 (175 DPI)
// and 3840 (350 DPI) both come out as about 27.9 cm.
float ScreenDimension::getDefaultDPI(Platform platform, int screenWidth) {
  // The quotient is a float constant taken before the multiplication.
  constexpr float touch = defaultDPiAssumption_TOUCH / 1920.0f;
  constexpr float standalone = defaultDPiAssumption_Standalone / 1920.0f;
  constexpr float tv = defaultDPiAssumption_TV / 1920.0f;
  const float w = static_cast<float>(screenWidth);
  switch (platform) {
    case Platform::Ios:
    case Platform::Android:
      return w * touch;
    case Platform::Editor:
    case Platform::Windows:
    case Platform::Mac:
    case Platform::Linux:
    case Platform::WSA:
      return w * standalone;
    case Platform::XBoxOne:
    case Platform::PS4:
      return w * tv;
    // Not scaled by width, so here the computed size grows with the pixels: 1280 gives 1280 / (320
    // / 2.54) = 10.16 cm.
    default:
      return defaultDPiAssumption_TOUCH;
  }
}

float ScreenDimension::getDotsPerCentimeter(Platform platform, int screenWidth, float screenDpi) {
  const bool touch = platform == Platform::Ios || platform == Platform::Android || platform == Platform::WP8;
  if (touch && screenDpi != 0) return screenDpi / centimetersPerInch;
  return getDefaultDPI(platform, screenWidth) / centimetersPerInch;
}

float ScreenDimension::getScreenWidthInCm(Platform platform, int screenWidth, float screenDpi) {
  return static_cast<float>(screenWidth) / getDotsPerCentimeter(platform, screenWidth, screenDpi);
}

float ScreenDimension::getDotsPerCentimeter() {
  return getDotsPerCentimeter(currentPlatform(), engine::Screen::width(), engine::Screen::dpi());
}
float ScreenDimension::getDefaultDPI() { return getDefaultDPI(currentPlatform(), engine::Screen::width()); }
float ScreenDimension::getScreenWidthInCm() {
  return getScreenWidthInCm(currentPlatform(), engine::Screen::width(), engine::Screen::dpi());
}

}  // namespace Vt::Essentials
