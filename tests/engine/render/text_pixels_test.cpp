// Small UI text on the software renderer: a laid-out line must reach the screen exactly as its
// glyph rendering, without a column doubled in mid-word (a gap such as "Saved b ridges") or one
// lost at the end.
#include <gtest/gtest.h>

#include <cstdlib>
#include <memory>
#include <string>

#include "engine/render/render_device.h"
#include "engine/render/texture_2d.h"
#include "engine/text/font_asset.h"
#include "engine/text/text_layout.h"

namespace engine {
namespace {

TEST(TextPixelsTest, SmallTextReachesTheScreenAsItsGlyphRendering) {
  ASSERT_FALSE(FontSettings::defaultFontPath().empty()) << "DejaVu Sans not installed";
  const char* texts[] = {"Saved bridges", "Simulate", "Budget left: 1400", "Épisodes et niveaux"};
  const float offsets[] = {0.0f, 0.3f, 0.5f, 0.75f};
  for (int size : {13, 14}) {
    for (const char* text : texts) {
      TextLayoutSettings s;
      s.fontSize = size;
      const TextLayout layout = layoutText(text, s);
      ASSERT_EQ(layout.lines.size(), 1u);
      ASSERT_EQ(layout.lines[0].runs.size(), 1u);
      const TextRun& run = layout.lines[0].runs[0];
      const std::shared_ptr<Texture2D> glyphs = runTexture(run);
      ASSERT_TRUE(glyphs);
      EXPECT_EQ(static_cast<float>(glyphs->width()), run.width) << text << " at " << size << " px: measured width";
      for (float off : offsets) {
        SCOPED_TRACE(std::string(text) + " at " + std::to_string(size) + " px, offset " + std::to_string(off));
        const int w = glyphs->width() + 8, h = glyphs->height() + 8;
        auto device = RenderDevice::createSoftware(w, h);
        ASSERT_TRUE(device);
        device->clear(Color::black());
        // White on black: the screen's green is the glyphs' coverage. The box's top lies 4 rows
        // under the screen's top (positions are y up).
        const Rect box(4 + off, static_cast<float>(h - 4) - layout.size.y, layout.size.x, layout.size.y);
        drawTextLayout(*device, layout, box, TextAnchor::UpperLeft, 1.0f, Color::white());
        const std::shared_ptr<Texture2D> shot = device->readPixels();
        ASSERT_TRUE(shot);
        // The draw rounds the run to whole pixels.
        const int left = 4 + static_cast<int>(off + 0.5f);
        const int top = 4;
        int mismatched = 0;
        for (int y = 0; y < glyphs->height(); ++y)
          for (int x = 0; x < glyphs->width(); ++x)
            mismatched += std::abs(shot->pixel(left + x, top + y).g - glyphs->pixel(x, y).a) > 2;
        EXPECT_EQ(mismatched, 0) << "pixels that differ from the glyph rendering (a doubled or lost column)";
        int stray = 0;
        for (int y = 0; y < h; ++y)
          for (int x = 0; x < w; ++x)
            if (x < left || x >= left + glyphs->width() || y < top || y >= top + glyphs->height())
              stray += shot->pixel(x, y).g > 0;
        EXPECT_EQ(stray, 0) << "ink outside the run's box";
      }
    }
  }
}

}  // namespace
}  // namespace engine
