// Screen pixels per centimetre, from the reported DPI on phones and from an assumed DPI
// elsewhere (or when the screen reports 0); used wherever on-screen distances are in cm.
#pragma once
#include "engine/loop/application.h"

namespace Vt::Essentials {

class ScreenDimension {
 public:
  using Platform = engine::Platform;

  static constexpr float centimetersPerInch = 2.54f;
  static constexpr float defaultDPiAssumption_Standalone = 175;
  static constexpr float defaultDPiAssumption_TV = 175;
  static constexpr float defaultDPiAssumption_TOUCH = 320;

  // For the running platform and the engine's screen.
  static float getDotsPerCentimeter();
  static float getDefaultDPI();
  static float getScreenWidthInCm();

  // The same for given values.
  static float getDotsPerCentimeter(Platform platform, int screenWidth, float screenDpi);
  static float getDefaultDPI(Platform platform, int screenWidth);
  static float getScreenWidthInCm(Platform platform, int screenWidth, float screenDpi);

  // The running platform, by the engine's mapping (which throws for an unmapped one).
  static Platform currentPlatform();
};

}  // namespace Vt::Essentials
