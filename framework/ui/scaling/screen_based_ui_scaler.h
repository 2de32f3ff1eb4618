// Computes, once at start-up, the UI scale factors for text and for visual elements from the
// physical screen width, the platform and the aspect ratio; ScreenBasedCanvasScaler applies
// one of them to a canvas scaler by shrinking its reference resolution.
#pragma once
#include "engine/base/math/vec2.h"
#include "engine/core/ref.h"
#include "engine/ui/canvas.h"
#include "framework/singletons/singleton_initialization_behaviour.h"
#include "framework/ui/scaling/screen_dimension.h"

namespace Vt::Essentials {

class ScreenBasedUIScaler : public SingletonInitializationBehaviour<ScreenBasedUIScaler> {
  ENGINE_TYPE(ScreenBasedUIScaler, "Vt.Essentials.ScreenBasedUIScaler",
              SingletonInitializationBehaviour<ScreenBasedUIScaler>)

 public:
  static void reflect(engine::TypeBuilder<ScreenBasedUIScaler>& t);

  enum class Mode : int { TextElements = 0, VisualElements = 1 };

  // Centimetres assumed when the measured width is 0.
  static constexpr float defaultMobileCM = 11;
  static constexpr float iPhoneXCM = 13.5f;
  static constexpr float defaultSwitchHandheldCM = 13.7f;
  static constexpr float defaultVitaCM = 18.36f;
  static constexpr float defaultWebGLCM = 30;

  // Editor settings.
  float smallDeviceWidthThreshold_CM = 10;
  float smallDeviceScaleText = 2;
  float smallDeviceScaleVisual = 2;
  float largeDeviceWidthThreshold_Cm = 20;
  float largeDeviceScaleText = 1;
  float largeDeviceScaleVisual = 1;
  bool useManualScale = false;
  float manualScaleText = 1;
  float manualScaleVisual = 1;
  float scaleStandaloneText = 1;
  float scaleStandaloneVisuals = 1;
  float scaleTVConsolesText = 1.5f;
  float scaleTVConsolesVisual = 1.5f;
  float maxTextScaleFor_4_3 = 1.39f;
  float maxVisualScaleFor_4_3 = 1.26f;

  ScreenBasedUIScaler() = default;
  ScreenBasedUIScaler(const ScreenBasedUIScaler& o) = default;

  float getScale(Mode mode) const { return mode == Mode::TextElements ? scaleFactorText : scaleFactorVisual; }
  float scaleFactorTextValue() const { return scaleFactorText; }
  float scaleFactorVisualValue() const { return scaleFactorVisual; }

  // Recomputes for the running platform and screen, logs and tells dependants.
  void updateScale();
  // Recomputes for given values (same rules and log lines).
  void updateScale(ScreenDimension::Platform platform, int screenWidth, int screenHeight, float screenDpi);

 protected:
  engine::Routine awakeEx() override;

 private:
  float scaleFactorText = 1;
  float scaleFactorVisual = 1;
};

class ScreenBasedCanvasScaler : public InitializationBehaviour<> {
  ENGINE_TYPE(ScreenBasedCanvasScaler, "Vt.Essentials.ScreenBasedCanvasScaler", InitializationBehaviour<>)

 public:
  static void reflect(engine::TypeBuilder<ScreenBasedCanvasScaler>& t);
  ScreenBasedCanvasScaler() = default;
  ScreenBasedCanvasScaler(const ScreenBasedCanvasScaler& o)
      : InitializationBehaviour<>(o),
        mode(o.mode),
        refreshEachFrame(o.refreshEachFrame),
        maxAllowedScale(o.maxAllowedScale) {}

  ScreenBasedUIScaler::Mode mode = ScreenBasedUIScaler::Mode::TextElements;
  bool refreshEachFrame = false;
  // Exactly -1: no limit.
  float maxAllowedScale = -1;

  float actualScaleFactor() const;
  void updateScale();

 protected:
  engine::Routine awakeEx() override;
  void onServiceChanged() override;
  void onFrame() override;

 private:
  engine::Ref<engine::ui::CanvasScaler> canvasScaler;
  engine::Vec2 initialReferenceResolution;
  float initialReferencePixelsPerUnit = 100;
  engine::Ref<ScreenBasedUIScaler> screenBasedUIScaler;
};

// Makes `canvas` (a root canvas object) scale with the screen: its layout keeps the whole
// `reference` area on any window size and aspect (1280x720 units fill a 1920x1080 screen and
// fit a 1024x600 one), and the screen-based factor, when the service runs, enlarges it on small
// devices.
engine::ui::CanvasScaler& addScreenBasedScaling(engine::SceneObject& canvas, engine::Vec2 reference = {1280, 720});

}  // namespace Vt::Essentials
