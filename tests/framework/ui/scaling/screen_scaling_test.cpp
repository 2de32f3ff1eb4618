/*
 * Checks the path from screen size to canvas layout. Pixel width, platform and dpi give a width in
 * centimetres; that width and the aspect ratio give one scale factor for text and one for visuals;
 * a canvas scaler then divides its reference resolution by the factor it is set to use. Most tests
 * feed updateScale() with explicit screen values, so one scaler can play many devices. The canvas
 * tests also need a running scene, because the canvas component looks up the scaler and reacts to
 * its change notice.
 */
#include <gtest/gtest.h>

#include <string>

#include "engine/loop/application.h"
#include "engine/platform/screen.h"
#include "framework/ui/scaling/screen_based_ui_scaler.h"
#include "framework/ui/scaling/screen_dimension.h"
#include "tests/framework/ui/ui_test_support.h"

namespace uifw {
namespace {

using Vt::Essentials::ScreenBasedCanvasScaler;
using Vt::Essentials::ScreenBasedUIScaler;
using Vt::Essentials::ScreenDimension;
using P = ScreenDimension::Platform;

// Where a dpi is used, the width is pixels / dpi * 2.54: 2400 pixels at 400 dpi are 6 inches or
// 15.24 cm. A dpi of 0 means none was reported, and Android then gets 15.24 cm whatever the pixel
// count. Windows gets its fixed width even though 400 dpi is passed.
TEST(ScreenDimensionTest, WidthInCentimetresByPlatformAndDpi) {
  struct Case {
    const char* name;
    P platform;
    int width;
    float dpi;
    float cm;
  };
  const Case cases[] = {
      {"phone, no dpi: assumed", P::Android, 1920, 0, 15.24f},
      {"phone, other pixel count: still assumed", P::Android, 1280, 0, 15.24f},
      {"phone, reported dpi", P::Android, 2400, 400, 15.24f},
      {"iOS reported dpi", P::Ios, 1000, 254, 10.0f},
      {"desktop ignores reported dpi", P::Windows, 2560, 400, 27.8674f},
      {"console", P::XBoxOne, 1920, 0, 27.8674f},
      {"fixed 320 dpi", P::Switch, 1280, 0, 1280 / (320 / 2.54f)},
      {"WP8 reported dpi", P::WP8, 508, 127, 10.16f},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_NEAR(ScreenDimension::getScreenWidthInCm(c.platform, c.width, c.dpi), c.cm, 1e-3);
  }
}

class ScalingTest : public UiFrameworkTest {
 protected:
  // Creates the scaler and, unless told otherwise, activates it and runs a step, so its start-up
  // calculation for the current screen is finished before a test calls updateScale().
  ScreenBasedUIScaler& makeScaler(bool active = true) {
    SceneObject& o = SceneObject::create("UIScaler");
    o.setActive(false);
    auto& s = o.addComponent<ScreenBasedUIScaler>();
    if (active) {
      o.setActive(true);
      step();
    }
    return s;
  }
};

// The phone values fit 1 + (20 - cm) / 10, held between 1 and 2: 15.24 cm gives 1.476, and 854
// pixels at 400 dpi are 5.42 cm, which would give 2.458 and is cut to 2. Screens narrower than
// 16:9 have lower limits, 1.39 for text and 1.26 for visuals at 4:3. At 800 x 480, three quarters
// of the way from 4:3 to 16:9, they are 1.8475 and 1.815.
TEST_F(ScalingTest, FactorsForScreensAndPlatforms) {
  struct Case {
    const char* name;
    P platform;
    int width, height;
    float dpi;
    float text, visual;
  };
  const Case cases[] = {
      {"Android 1080p without dpi", P::Android, 1920, 1080, 0, 1.476f, 1.476f},
      {"Android 400 dpi, wider than 16:9", P::Android, 2400, 1080, 400, 1.476f, 1.476f},
      {"iPhone X size uses 13.5 cm", P::Ios, 2436, 1125, 0, 1.65f, 1.65f},
      {"small phone is capped at 2", P::Android, 854, 480, 400, 2.0f, 2.0f},
      {"small phone narrower than 16:9 is limited", P::Android, 800, 480, 400, 1.8475f, 1.815f},
      {"tablet over 20 cm gets 1", P::Android, 2560, 1600, 160, 1.0f, 1.0f},
      {"4:3 phone of 15 cm is limited", P::Android, 1500, 1125, 254, 1.39f, 1.26f},
      {"Windows defaults", P::Windows, 1920, 1080, 96, 1.0f, 1.0f},
      {"Windows 4:3 stays below caps", P::Windows, 1024, 768, 96, 1.0f, 1.0f},
      {"Xbox One 16:9", P::XBoxOne, 1920, 1080, 0, 1.5f, 1.5f},
      {"Editor", P::Editor, 1280, 720, 96, 1.0f, 1.0f},
      {"WebGL fixed 320 dpi", P::WebGL, 1920, 1080, 0, 1.476f, 1.476f},
  };
  ScreenBasedUIScaler& s = makeScaler();
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // One scaler serves all rows, so each call must replace both factors completely and leave
    // nothing of the previous device behind.
    s.updateScale(c.platform, c.width, c.height, c.dpi);
    EXPECT_NEAR(s.getScale(ScreenBasedUIScaler::Mode::TextElements), c.text, 1e-3);
    EXPECT_NEAR(s.getScale(ScreenBasedUIScaler::Mode::VisualElements), c.visual, 1e-3);
  }
}

TEST_F(ScalingTest, ConsoleTextFactorZeroFallsBackToInterpolation) {
  ScreenBasedUIScaler& s = makeScaler();
  // Only the text factor is cleared. The console visual factor keeps its default, yet it is not
  // used either, as the last check shows.
  s.scaleTVConsolesText = 0;
  s.updateScale(P::XBoxOne, 1920, 1080, 0);
  // 27.87 cm is above the large threshold: both interpolated to 1, the visual 1.5 is replaced.
  EXPECT_NEAR(s.scaleFactorTextValue(), 1.0f, 1e-4);
  EXPECT_NEAR(s.scaleFactorVisualValue(), 1.0f, 1e-4);
}

// Interpolation would give 1.476 for this phone, limited further by its 4:3 shape, so the results
// can only be the manual values. They differ from each other to expose a mix-up of text and
// visuals.
TEST_F(ScalingTest, ManualScaleIsTakenAsItIsWithoutLog) {
  ScreenBasedUIScaler& s = makeScaler();
  s.useManualScale = true;
  s.manualScaleText = 1.8f;
  s.manualScaleVisual = 1.7f;
  log().clear();
  s.updateScale(P::Android, 1024, 768, 0);
  EXPECT_FLOAT_EQ(s.scaleFactorTextValue(), 1.8f);
  EXPECT_FLOAT_EQ(s.scaleFactorVisualValue(), 1.7f);
  EXPECT_EQ(log().lines().size(), 0u) << log().dump();
}

TEST_F(ScalingTest, StartUpLogsWidthAndFactorsForTheRunningScreen) {
  // Platform, size and dpi must be in place before makeScaler(), because the scaler reads the
  // running screen when it starts and no updateScale() call follows here.
  engine::Application::setPlatform(engine::RuntimePlatform::Android);
  Screen::setSize(1920, 1080);
  Screen::setDpi(0);
  ScreenBasedUIScaler& s = makeScaler();
  EXPECT_NEAR(s.scaleFactorTextValue(), 1.476f, 1e-3);
  EXPECT_LOGGED(log(), "Detected screen width (cm): 15.24");
  EXPECT_LOGGED(log(), "Using UI Scale Factors text=1.476 visuals=1.476");
}

// The resolution is divided by the chosen factor after the limit: 1920 / 1.5 is 1280, and with
// limit 1.2 it is 1600. Pixels per unit become 100 * visual factor / applied factor, so 83.33 in
// the first row and 100 when the visual factor itself is applied. A limit of -1 means no limit.
// With limit 0.8 the width grows to 2400, but pixels per unit stay at 100.
TEST_F(ScalingTest, CanvasScalerShrinksReferenceResolution) {
  struct Case {
    const char* name;
    float maxAllowedScale;
    ScreenBasedUIScaler::Mode mode;
    float resX, ppu;
  };
  // Xbox factors 1.5 / 1.5 (text) after setting the visual factor apart below.
  const Case cases[] = {
      {"no limit, text", -1, ScreenBasedUIScaler::Mode::TextElements, 1920 / 1.5f, 100 * 1.25f / 1.5f},
      {"limit 1.2", 1.2f, ScreenBasedUIScaler::Mode::TextElements, 1920 / 1.2f, 100 * 1.25f / 1.2f},
      {"visual factor", -1, ScreenBasedUIScaler::Mode::VisualElements, 1920 / 1.25f, 100 * 1.25f / 1.25f},
      {"limit below 1 keeps ppu", 0.8f, ScreenBasedUIScaler::Mode::TextElements, 1920 / 0.8f, 100},
  };
  ScreenBasedUIScaler& scaler = makeScaler();
  scaler.scaleTVConsolesText = 1.5f;
  // Text and visual factors must differ here; with equal ones the pixels per unit would stay at
  // 100 without a limit and hide a wrong factor.
  scaler.scaleTVConsolesVisual = 1.25f;
  scaler.updateScale(P::XBoxOne, 1920, 1080, 0);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    SceneObject& o = SceneObject::create("Canvas" + std::string(c.name));
    o.setActive(false);
    o.addRectTransform();
    o.addComponent<Canvas>();
    auto& cs = o.addComponent<CanvasScaler>();
    // The configured values are set before activation, since the component takes them as the base
    // for its scaling.
    cs.referenceResolution = {1920, 1080};
    cs.referencePixelsPerUnit = 100;
    auto& sbs = o.addComponent<ScreenBasedCanvasScaler>();
    sbs.maxAllowedScale = c.maxAllowedScale;
    sbs.mode = c.mode;
    o.setActive(true);
    step(2);
    EXPECT_NEAR(cs.referenceResolution.x, c.resX, 1e-2);
    // Height shrinks by the same factor as width, so the shape is kept: a width of 1280 goes with
    // a height of 720.
    EXPECT_NEAR(cs.referenceResolution.y, 1080 * c.resX / 1920, 1e-2);
    EXPECT_NEAR(cs.referencePixelsPerUnit, c.ppu, 1e-3);
  }
}

TEST_F(ScalingTest, CanvasScalerReappliesOnChangeNoticeAndWithoutScalerChangesNothing) {
  SceneObject& o = SceneObject::create("Canvas");
  o.setActive(false);
  o.addRectTransform();
  auto& cs = o.addComponent<CanvasScaler>();
  cs.referenceResolution = {1000, 500};
  o.addComponent<ScreenBasedCanvasScaler>();
  o.setActive(true);
  step(2);
  // No scaler in the scene: logged by the lookup, canvas keeps its configuration.
  EXPECT_NEAR(cs.referenceResolution.x, 1000, 1e-3);

  SceneObject& o2 = SceneObject::create("Canvas2");
  o2.setActive(false);
  o2.addRectTransform();
  auto& cs2 = o2.addComponent<CanvasScaler>();
  cs2.referenceResolution = {1000, 500};
  o2.addComponent<ScreenBasedCanvasScaler>();
  // The scaler is made before the second canvas is activated, so this time the lookup finds one
  // and the canvas can follow its changes.
  ScreenBasedUIScaler& scaler = makeScaler();
  o2.setActive(true);
  step(2);
  scaler.updateScale(P::Android, 1920, 1080, 0);
  drain();
  EXPECT_NEAR(cs2.referenceResolution.x, 1000 / 1.476f, 0.5);
  scaler.updateScale(P::Android, 854, 480, 400);
  drain();
  // The second change starts from the configured 1000, not from the 677.5 left by the first: 1000
  // / 2 is 500, while scaling the scaled value again would give about 339.
  EXPECT_NEAR(cs2.referenceResolution.x, 500, 1e-2);
}

}  // namespace
}  // namespace uifw
