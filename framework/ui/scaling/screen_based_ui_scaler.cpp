/*
 * Derives one scale factor for text and one for visuals from the platform, the physical screen
 * width and the aspect ratio, then applies them to canvases. `ScreenBasedUIScaler` takes the
 * factors from manual settings, platform settings or interpolation and stores them.
 * `ScreenBasedCanvasScaler` remembers a canvas's original reference values at start-up and
 * rescales from those when its service changes or, if asked, on every frame.
 * `addScreenBasedScaling` prepares a canvas for this.
 */
#include "framework/ui/scaling/screen_based_ui_scaler.h"

#include <algorithm>
#include <cstdio>
#include <string>

#include "engine/base/log.h"
#include "engine/core/scene_object.h"
#include "engine/platform/screen.h"

namespace Vt::Essentials {

namespace {

// Seven significant digits, the usual text form of a float in log lines.
std::string number(float f) {
  char buf[32];
  std::snprintf(buf, sizeof buf, "%.7g", static_cast<double>(f));
  return buf;
}

}  // namespace

void ScreenBasedUIScaler::reflect(engine::TypeBuilder<ScreenBasedUIScaler>& t) {
  t.field("smallDeviceWidthThreshold_CM", &ScreenBasedUIScaler::smallDeviceWidthThreshold_CM);
  t.field("smallDeviceScaleText", &ScreenBasedUIScaler::smallDeviceScaleText);
  t.field("smallDeviceScaleVisual", &ScreenBasedUIScaler::smallDeviceScaleVisual);
  t.field("largeDeviceWidthThreshold_Cm", &ScreenBasedUIScaler::largeDeviceWidthThreshold_Cm);
  t.field("largeDeviceScaleText", &ScreenBasedUIScaler::largeDeviceScaleText);
  t.field("largeDeviceScaleVisual", &ScreenBasedUIScaler::largeDeviceScaleVisual);
  t.field("useManualScale", &ScreenBasedUIScaler::useManualScale);
  t.field("manualScaleText", &ScreenBasedUIScaler::manualScaleText);
  t.field("manualScaleVisual", &ScreenBasedUIScaler::manualScaleVisual);
  t.field("scaleStandaloneText", &ScreenBasedUIScaler::scaleStandaloneText);
  t.field("scaleStandaloneVisuals", &ScreenBasedUIScaler::scaleStandaloneVisuals);
  t.field("scaleTVConsolesText", &ScreenBasedUIScaler::scaleTVConsolesText);
  t.field("scaleTVConsolesVisual", &ScreenBasedUIScaler::scaleTVConsolesVisual);
  t.field("maxTextScaleFor_4_3", &ScreenBasedUIScaler::maxTextScaleFor_4_3);
  t.field("maxVisualScaleFor_4_3", &ScreenBasedUIScaler::maxVisualScaleFor_4_3);
}

engine::Routine ScreenBasedUIScaler::awakeEx() {
  co_yield SingletonInitializationBehaviour<ScreenBasedUIScaler>::awakeEx();
  // Computed once: a later resolution change does not change the factors.
  updateScale();
}

void ScreenBasedUIScaler::updateScale() {
  // The overload works from its arguments and the settings alone, so it can also be run for a
  // screen other than the current one.
  updateScale(ScreenDimension::currentPlatform(), engine::Screen::width(), engine::Screen::height(),
              engine::Screen::dpi());
}

void ScreenBasedUIScaler::updateScale(ScreenDimension::Platform platform, int screenWidth, int screenHeight,
                                      float screenDpi) {
  using P = ScreenDimension::Platform;
  // Manual factors are taken as they are, without measuring the screen or applying the 4:3 caps.
  if (useManualScale) {
    scaleFactorText = manualScaleText;
    scaleFactorVisual = manualScaleVisual;
    return;
  }
  float text = 0;
  float visual = 0;
  float widthCm = static_cast<float>(screenWidth) / ScreenDimension::getDotsPerCentimeter(platform, screenWidth, screenDpi);
  // Logged before the switch, so the line shows the measured width and not a fallback chosen
  // below.
  engine::Log::info("Detected screen width (cm): " + number(widthCm), this);

  bool editor = false;
  switch (platform) {
    case P::Editor:
      text = visual = 1;
      editor = true;
      break;
    case P::Ios:
    case P::Android:
    case P::WP8:
      if (widthCm == 0) widthCm = defaultMobileCM;
      // Matches this exact pixel size in landscape order only, and replaces the width even when
      // one was measured.
      if (screenWidth == 2436 && screenHeight == 1125) widthCm = iPhoneXCM;
      break;
    case P::Windows:
    case P::Mac:
    case P::Linux:
    case P::WSA:
      text = scaleStandaloneText;
      visual = scaleStandaloneVisuals;
      break;
    case P::WebGL:
      if (widthCm == 0) widthCm = defaultWebGLCM;
      break;
    case P::XBoxOne:
    case P::PS4:
      text = scaleTVConsolesText;
      visual = scaleTVConsolesVisual;
      break;
    case P::Vita:
      if (widthCm == 0) widthCm = defaultVitaCM;
      break;
    case P::Switch:
      if (widthCm == 0) widthCm = defaultSwitchHandheldCM;
      break;
    default:
      break;
  }

  // Reached by platforms that set no text factor, and also by a platform setting of 0. The text
  // factor alone decides, and both factors are then replaced.
  if (!editor && text == 0) {
    const float lo = smallDeviceWidthThreshold_CM;
    const float hi = largeDeviceWidthThreshold_Cm;
    // `std::clamp` needs its lower bound first, so the thresholds are ordered in case they are
    // configured the wrong way round.
    const float w = std::clamp(widthCm, std::min(lo, hi), std::max(lo, hi));
    // Equal thresholds would divide by zero. With thresholds 10 and 20, a width of 15 gives 0.5,
    // so scales of 1.5 and 1 blend to 1.25.
    const float t = hi == lo ? 0.0f : (w - lo) / (hi - lo);
    text = smallDeviceScaleText + (largeDeviceScaleText - smallDeviceScaleText) * t;
    visual = smallDeviceScaleVisual + (largeDeviceScaleVisual - smallDeviceScaleVisual) * t;
  }

  // Narrower screens than 16:9 (down to 4:3) may cap the factors.
  constexpr float wide = 16.0f / 9.0f;
  constexpr float narrow = 4.0f / 3.0f;
  // A height of 0 counts as 16:9, which leaves the factors uncapped.
  const float aspect = screenHeight > 0 ? static_cast<float>(screenWidth) / static_cast<float>(screenHeight) : wide;
  // 0 at 16:9 or wider, 1 at 4:3 or narrower. An aspect of 1.6 gives about 0.4.
  const float a = std::clamp((wide - aspect) / (wide - narrow), 0.0f, 1.0f);
  // A cap of 0 or less is off. With a factor of 1.5, a cap of 1 and `a` at 0.4 the result is 1.3;
  // the outer minimum keeps a cap above the factor from raising it.
  if (maxTextScaleFor_4_3 > 0) text = std::min(text, text + (maxTextScaleFor_4_3 - text) * a);
  if (maxVisualScaleFor_4_3 > 0) visual = std::min(visual, visual + (maxVisualScaleFor_4_3 - visual) * a);

  scaleFactorText = text;
  scaleFactorVisual = visual;
  engine::Log::info("Using UI Scale Factors text=" + number(text) + " visuals=" + number(visual), this);
  // Comes after both factors are stored, so a listener that reacts at once reads the new values.
  setChanged();
}

void ScreenBasedCanvasScaler::reflect(engine::TypeBuilder<ScreenBasedCanvasScaler>& t) {
  t.field("refreshEachFrame", &ScreenBasedCanvasScaler::refreshEachFrame);
  t.field("maxAllowedScale", &ScreenBasedCanvasScaler::maxAllowedScale);
}

engine::Routine ScreenBasedCanvasScaler::awakeEx() {
  co_yield WaitAll{InitializationBehaviour<>::awakeEx(), getService(screenBasedUIScaler, {}, false, false, true)};
  // Until this is set, `updateScale` returns early and cannot alter the reference values before
  // they are captured below.
  canvasScaler = getComponent<engine::ui::CanvasScaler>();
  if (auto* s = canvasScaler.get()) {
    initialReferenceResolution = s->referenceResolution;
    initialReferencePixelsPerUnit = s->referencePixelsPerUnit;
  }
}

float ScreenBasedCanvasScaler::actualScaleFactor() const {
  const ScreenBasedUIScaler* s = screenBasedUIScaler.get();
  if (!s) return 1;
  float f = s->getScale(mode);
  // A limit of -1 means no limit.
  if (maxAllowedScale != -1) f = std::min(f, maxAllowedScale);
  return f;
}

void ScreenBasedCanvasScaler::updateScale() {
  engine::ui::CanvasScaler* c = canvasScaler.get();
  const ScreenBasedUIScaler* s = screenBasedUIScaler.get();
  if (!c || !s) return;
  const float f = actualScaleFactor();
  // A factor of 0 or below would make the reference resolution infinite or negative.
  if (!(f > 0)) return;
  // Divides the captured values, not the current ones, so repeated calls do not compound. A
  // reference of 1920 by 1080 at factor 1.5 becomes 1280 by 720.
  c->referenceResolution = engine::Vec2{initialReferenceResolution.x / f, initialReferenceResolution.y / f};
  // When `f` equals the visual factor the two cancel out. If the limit holds `f` at 1.2 while the
  // visual factor is 1.5, an initial 100 becomes 125.
  if (f > 1) c->referencePixelsPerUnit = initialReferencePixelsPerUnit * s->scaleFactorVisualValue() / f;
}

void ScreenBasedCanvasScaler::onServiceChanged() {
  InitializationBehaviour<>::onServiceChanged();
  updateScale();
}

void ScreenBasedCanvasScaler::onFrame() {
  if (refreshEachFrame) updateScale();
}

}  // namespace Vt::Essentials

namespace Vt::Essentials {

// Reuses an existing CanvasScaler but overwrites its mode, match rule and reference.
engine::ui::CanvasScaler& addScreenBasedScaling(engine::SceneObject& canvas, engine::Vec2 reference) {
  engine::ui::CanvasScaler* scaler = canvas.getComponent<engine::ui::CanvasScaler>();
  if (!scaler) scaler = &canvas.addComponent<engine::ui::CanvasScaler>();
  scaler->uiScaleMode = engine::ui::ScaleMode::ReferenceResolution;
  scaler->screenMatchMode = engine::ui::ScreenMatchMode::Expand;
  // Has to precede adding the ScreenBasedCanvasScaler, whose start-up captures this value as the
  // base for its divisions.
  scaler->referenceResolution = reference;
  // A component already present keeps its own `mode`, and calling this twice does not add a second
  // one.
  if (!canvas.getComponent<ScreenBasedCanvasScaler>())
    canvas.addComponent<ScreenBasedCanvasScaler>().mode = ScreenBasedUIScaler::Mode::VisualElements;
  return *scaler;
}

}  // namespace Vt::Essentials
