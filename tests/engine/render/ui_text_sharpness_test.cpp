// Text under a canvas scale is drawn from glyphs made at the pixel size it shows at, not from
// small glyphs stretched: a scaled line is as crisp as an unscaled one (its soft edge pixels
// stay a pixel wide as the strokes grow), and small sizes still draw solid strokes.
#include <gtest/gtest.h>

#include <algorithm>

#include "engine/scene/instantiate.h"
#include "tests/engine/render/ui_fixture.h"

namespace uitest {
namespace {

struct Ink {
  int top = 1 << 30, bottom = -1;  // rows with ink
  int solid = 0, soft = 0;         // pixels fully and partly covered
};

Ink inkOf(const Texture2D& shot) {
  Ink ink;
  for (int y = 0; y < shot.height(); ++y)
    for (int x = 0; x < shot.width(); ++x) {
      const int v = shot.pixel(x, y).r;  // white text on black
      if (v < 24) continue;
      ink.top = std::min(ink.top, y);
      ink.bottom = std::max(ink.bottom, y);
      if (v > 230) ++ink.solid;
      else ++ink.soft;
    }
  return ink;
}

class UiTextSharpnessTest : public UiTest {
 protected:
  Ink drawAt(float scale, int fontSize) {
    SceneObject& c = canvas("Scaled" + std::to_string(scale));
    auto& scaler = c.addComponent<CanvasScaler>();
    scaler.uiScaleMode = ScaleMode::FixedPixels;
    scaler.scaleFactor = scale;
    SceneObject& label = rect(c, "Label", {0, 0}, {700 / scale, 200 / scale});
    auto& text = label.addComponent<Text>();
    text.fontSize = fontSize;
    text.color = Color::white();
    text.alignment = TextAnchor::MiddleCenter;
    text.setText("Budget left 1400");
    auto shot = renderCanvases(800, 600, Color(0, 0, 0, 1));
    destroyImmediate(c);
    EXPECT_TRUE(shot);
    return shot ? inkOf(*shot) : Ink{};
  }
};

TEST_F(UiTextSharpnessTest, ScaledTextIsDrawnAtItsScreenSizeAndStaysCrisp) {
  const Ink base = drawAt(1.0f, 18);
  ASSERT_GT(base.bottom, base.top) << "the line drew nothing";
  const float baseHeight = static_cast<float>(base.bottom - base.top + 1);
  const float baseSoft = static_cast<float>(base.soft) / static_cast<float>(base.soft + base.solid);
  for (float scale : {1.5f, 2.25f}) {
    SCOPED_TRACE(scale);
    const Ink big = drawAt(scale, 18);
    const float height = static_cast<float>(big.bottom - big.top + 1);
    EXPECT_NEAR(height / baseHeight, scale, 0.2f * scale) << "the line grows with the canvas";
    // Edges made at the screen size stay a pixel wide while the strokes grow, so the share of
    // soft pixels falls towards baseSoft / scale; stretched glyphs keep it (every soft pixel
    // grows with the strokes) or smear it wider. It must fall at least 40 % of that way.
    const float soft = static_cast<float>(big.soft) / static_cast<float>(big.soft + big.solid);
    const float allowed = baseSoft - 0.4f * (baseSoft - baseSoft / scale);
    EXPECT_LE(soft, allowed) << "soft edge share " << soft << " against " << baseSoft << " unscaled";
  }
}

TEST_F(UiTextSharpnessTest, SmallSizesStillDrawSolidStrokes) {
  for (int size : {10, 12, 14}) {
    SCOPED_TRACE(size);
    const Ink ink = drawAt(1.0f, size);
    ASSERT_GT(ink.bottom, ink.top);
    EXPECT_GT(ink.solid, 0) << "hinted strokes reach full ink even at " << size << " pixels";
  }
}

}  // namespace
}  // namespace uitest
