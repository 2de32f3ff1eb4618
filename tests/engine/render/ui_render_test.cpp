/*
 * Covers the path from anchors and canvas scale to finished pixels: screen corners, scale factors,
 * rich text parsing, line breaking, software rendering and image decoding. The fixture tests build
 * a canvas and either read screen rectangles or render it with renderCanvases() and inspect the
 * pixels. The parser, text layout and texture tests call their functions directly and need no
 * scene. Text is checked by relations, such as more lit pixels or a second line, because exact
 * glyph shapes depend on the font.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "engine/render/texture_2d.h"
#include "engine/text/rich_text.h"
#include "engine/text/text_layout.h"
#include "tests/engine/render/ui_fixture.h"

namespace uitest {
namespace {

class UiRenderTest : public UiTest {};

TEST_F(UiRenderTest, StretchedAnchorsAndCanvasScaleGiveScreenCorners) {
  SceneObject& c = canvas();
  auto& scaler = c.addComponent<CanvasScaler>();
  scaler.uiScaleMode = ScaleMode::FixedPixels;
  scaler.scaleFactor = 2;
  // Once the anchors span the parent, the size is the parent's plus this delta: 400 - 20 = 380
  // units, or 760 pixels, which gives 20 to 780 on screen.
  SceneObject& inset = rect(c, "Inset", {0, 0}, {-20, -20});
  RectTransform& rt = *rectOf(inset);
  rt.setAnchorMin({0, 0});
  rt.setAnchorMax({1, 1});
  SceneObject& corner = rect(inset, "Corner", {5, 5}, {10, 10});
  RectTransform& crt = *rectOf(corner);
  // Anchors and pivot both at the lower left make (5, 5) the gap between the two corners: 5 units
  // are 10 pixels, so 20 + 10 = 30.
  crt.setAnchorMin({0, 0});
  crt.setAnchorMax({0, 0});
  crt.setPivot({0, 0});
  Canvas::forceUpdateCanvases();
  Rect r = screenRect(rt);
  // Canvas is 400 x 300 units at scale 2; the inset loses 10 units per side.
  EXPECT_NEAR(r.xMin(), 20, 1e-3);
  EXPECT_NEAR(r.yMin(), 20, 1e-3);
  EXPECT_NEAR(r.xMax(), 780, 1e-3);
  EXPECT_NEAR(r.yMax(), 580, 1e-3);
  Rect cr = screenRect(crt);
  EXPECT_NEAR(cr.xMin(), 30, 1e-3);
  EXPECT_NEAR(cr.yMin(), 30, 1e-3);
  EXPECT_NEAR(cr.width, 20, 1e-3);
}

// Against 800 x 600, a 1600 x 600 screen has ratios 2 by width and 1 by height. Match 0 takes the
// width, 1 the height, and 0.5 their geometric mean, the square root of 2 and not 1.5. Expand
// takes the smaller ratio and Shrink the larger. A screen of width 0 gives 1, not a factor of 0.
TEST_F(UiRenderTest, ScalerModesComputeTheirFactor) {
  struct Case {
    ScaleMode mode;
    int w, h;
    float dpi, match, expected;
    // The default lets the rows that do not test this mode leave it out.
    ScreenMatchMode screen = ScreenMatchMode::MatchWidthOrHeight;
  };
  const Case cases[] = {
      {ScaleMode::ReferenceResolution, 1600, 1200, 96, 0, 2},
      {ScaleMode::ReferenceResolution, 1600, 600, 96, 1, 1},
      {ScaleMode::ReferenceResolution, 1600, 600, 96, 0.5f, std::sqrt(2.0f)},
      {ScaleMode::PhysicalSize, 800, 600, 0, 0, 1},  // unknown dpi: the fallback
      {ScaleMode::PhysicalSize, 800, 600, 192, 0, 2},
      // Expand keeps the whole reference on screen, Shrink fills the screen with it.
      {ScaleMode::ReferenceResolution, 1600, 600, 96, 0, 1, ScreenMatchMode::Expand},
      {ScaleMode::ReferenceResolution, 1024, 1200, 96, 1, 1.28f, ScreenMatchMode::Expand},
      {ScaleMode::ReferenceResolution, 1600, 600, 96, 0, 2, ScreenMatchMode::Shrink},
      {ScaleMode::ReferenceResolution, 0, 600, 96, 0, 1, ScreenMatchMode::Expand},
  };
  CanvasScaler s;
  s.referenceResolution = {800, 600};
  for (const Case& k : cases) {
    s.uiScaleMode = k.mode;
    s.matchWidthOrHeight = k.match;
    s.screenMatchMode = k.screen;
    EXPECT_NEAR(s.computeScale(k.w, k.h, k.dpi), k.expected, 1e-4) << k.w << "x" << k.h << " dpi " << k.dpi;
  }
}

// A tag that is not understood stays in the text together with its closing tag, while an unclosed
// one applies to the end. Uppercase changes the letters and not the span's style, so the text
// after it joins the same span; bold does start a new one.
TEST(RichText, ParsesTheSubsetAndShowsBadTagsAsText) {
  struct Case {
    const char* input;
    std::vector<std::string> texts;
  };
  const Case cases[] = {
      {"plain", {"plain"}},
      {"a<b>b</b>c", {"a", "b", "c"}},
      {"<color=#ff000080>red</color>", {"red"}},
      {"<color=red>x</color>", {"<color=red>x</color>"}},  // names are not part of the subset
      {"<b>open", {"open"}},
      {"x</i>y", {"x</i>y"}},  // closing without opening stays text
      {"<size=0>z</size>", {"<size=0>z</size>"}},
      {"<uppercase>Episode 1</uppercase> - The Meadow", {"EPISODE 1 - The Meadow"}},
      {"<uppercase>a<b>b</b></uppercase>c", {"A", "B", "c"}},
      {"<uppercase=1>x</uppercase>", {"<uppercase=1>x</uppercase>"}},  // takes no value
  };
  TextSpan base;
  for (const Case& k : cases) {
    auto spans = parseRichText(k.input, base, true);
    std::vector<std::string> texts;
    for (auto& s : spans) texts.push_back(s.text);
    EXPECT_EQ(texts, k.texts) << k.input;
  }
  // Nested tags add up in a single span. The last two hex digits are alpha, and 80 hex is 128.
  auto red = parseRichText("<color=#ff000080><b>r</b></color>", base, true);
  ASSERT_EQ(red.size(), 1u);
  EXPECT_TRUE(red[0].bold);
  EXPECT_NEAR(red[0].color.r, 1.0f, 1e-6);
  EXPECT_NEAR(red[0].color.a, 128 / 255.0f, 1e-6);
  // With parsing switched off the tags remain in the text unchanged.
  EXPECT_EQ(parseRichText("<b>x</b>", base, false)[0].text, "<b>x</b>");
  EXPECT_EQ(stripRichText("<i>a</i><size=20>b</size>"), "ab");
}

TEST(TextLayoutTest, WrapsAtSpacesAndTakesCjkGlyphsFromTheFallbackFont) {
  ASSERT_FALSE(FontSettings::defaultFontPath().empty()) << "DejaVu Sans not installed";
  TextLayoutSettings s;
  s.fontSize = 20;
  TextLayout one = layoutText("alpha beta gamma", s);
  ASSERT_EQ(one.lines.size(), 1u);
  s.wrap = true;
  // Taken from the measured width so that it holds for whatever font is found: 70 percent has room
  // for the first two words but not for the third.
  s.maxWidth = one.size.x * 0.7f;
  TextLayout wrapped = layoutText("alpha beta gamma", s);
  ASSERT_EQ(wrapped.lines.size(), 2u);
  // The space at the break belongs to neither line.
  EXPECT_EQ(wrapped.lines[0].runs[0].text, "alpha beta");
  EXPECT_EQ(wrapped.lines[1].runs[0].text, "gamma");
  EXPECT_LE(wrapped.size.x, s.maxWidth);
  EXPECT_GT(wrapped.lines[1].top, 0);

  // Skips just the rest; the wrapping checks above have already run.
  if (FontSettings::fallbackFontPath().empty()) GTEST_SKIP() << "CJK fallback font not installed";
  s.wrap = false;
  TextLayout mixed = layoutText("Go 中文", s);
  ASSERT_EQ(mixed.lines.size(), 1u);
  // A line is split into runs where the font changes, here after "Go ".
  ASSERT_EQ(mixed.lines[0].runs.size(), 2u);
  EXPECT_EQ(mixed.lines[0].runs[0].fontPath, FontSettings::defaultFontPath());
  EXPECT_EQ(mixed.lines[0].runs[1].fontPath, FontSettings::fallbackFontPath());
  EXPECT_EQ(mixed.lines[0].runs[1].text, "中文");
  // Two full glyphs at size 20 must be wider than one.
  EXPECT_GT(mixed.lines[0].runs[1].width, 20.0f);
}

// A font path that cannot be used must still give visible text, measured with the default font.
TEST(TextLayoutTest, MissingFontFileFallsBackToTheDefaultFont) {
  TextLayoutSettings s;
  s.font = FontAsset::create("Missing", "/nonexistent/font.ttf");
  TextLayout l = layoutText("abc", s);
  ASSERT_EQ(l.lines.size(), 1u);
  ASSERT_FALSE(l.lines[0].runs.empty());
  EXPECT_EQ(l.lines[0].runs[0].fontPath, FontSettings::defaultFontPath());
  EXPECT_GT(l.size.x, 0);
}

// Headless screenshot of a known canvas: black background, red left half, a blue square at
// half alpha, white text in a box.
TEST_F(UiRenderTest, SoftwareScreenshotHasTheExpectedPixels) {
  // The picture is rendered at 80 x 60, not at the fixture's 800 x 600, so the centre is (40, 30)
  // and the red half covers x 0 to 40.
  SceneObject& c = canvas();
  SceneObject& left = rect(c, "Left", {-20, 0}, {40, 60});
  left.addComponent<Image>().color = Color::red();
  SceneObject& square = rect(c, "Square", {0, 10}, {20, 20});  // x 30..50, y 30..50 (y up)
  square.addComponent<Image>().color = Color::blue();
  square.addComponent<CanvasGroup>().alpha = 0.5f;
  SceneObject& label = rect(c, "Label", {15, -20}, {30, 16});  // x 40..70, y 2..18
  auto& text = label.addComponent<Text>();
  text.setText("H");
  text.fontSize = 14;
  text.alignment = TextAnchor::MiddleCenter;

  auto shot = renderCanvases(80, 60);
  ASSERT_TRUE(shot);
  ASSERT_EQ(shot->width(), 80);
  ASSERT_EQ(shot->height(), 60);
  // Pixel rows count from the top, while the layout counts upwards; row 59 is y 0.
  auto at = [&](int x, int yUp) { return shot->pixel(x, 59 - yUp); };
  EXPECT_EQ(at(5, 30), (Color32{255, 0, 0, 255}));
  EXPECT_EQ(at(39, 59), (Color32{255, 0, 0, 255}));
  EXPECT_EQ(at(70, 50), (Color32{0, 0, 0, 255}));
  // The square straddles the red edge at x 40. At x 45 half of blue over black gives 128, and at x
  // 35 the red beneath also keeps its half, 127. The tolerance of 2 allows for rounding.
  Color32 blend = at(45, 45);  // over black, not over red
  EXPECT_EQ(blend.r, 0);
  EXPECT_NEAR(blend.b, 128, 2);
  Color32 overRed = at(35, 45);
  EXPECT_NEAR(overRed.r, 127, 2);
  EXPECT_NEAR(overRed.b, 128, 2);
  // Green tells the white text apart, since black, red and blue have none.
  int lit = 0;
  for (int y = 2; y < 18; ++y)
    for (int x = 40; x < 70; ++x) lit += at(x, y).g > 128;
  EXPECT_GT(lit, 10);  // the glyph's strokes
  // The label ends at x 70, so columns 72 onwards must stay free of text.
  int stray = 0;
  for (int y = 0; y < 60; ++y)
    for (int x = 72; x < 80; ++x) stray += at(x, y).g > 0;
  EXPECT_EQ(stray, 0);

  // PNG is lossless, so the decoded pixels must match exactly.
  auto png = shot->encodePng();
  auto back = Texture2D::decode(png);
  ASSERT_TRUE(back);
  EXPECT_EQ(back->pixels(), shot->pixels());
}

// A text is laid out once and kept; a change of its text, size, width or font settings shows
// at the next draw.
TEST_F(UiRenderTest, TextFollowsEveryChangeOfWhatItsLayoutDependsOn) {
  SceneObject& c = canvas();
  SceneObject& label = rect(c, "Label", {0, 0}, {80, 60});
  auto& text = label.addComponent<Text>();
  text.setText("I");
  text.fontSize = 10;
  text.alignment = TextAnchor::MiddleLeft;
  // Renders afresh on each call and counts the bright pixels, so a stale layout shows as an
  // unchanged count.
  auto lit = [] {
    auto shot = renderCanvases(80, 60);
    int n = 0;
    for (int y = 0; y < 60; ++y)
      for (int x = 0; x < 80; ++x) n += shot->pixel(x, y).g > 128;
    return n;
  };
  const int small = lit();
  EXPECT_GT(small, 0);
  EXPECT_EQ(lit(), small) << "drawn again unchanged";
  text.fontSize = 30;
  const int big = lit();
  EXPECT_GT(big, small);
  text.setText("III");
  EXPECT_GT(lit(), big);
  text.setText("");
  EXPECT_EQ(lit(), 0);
  // Narrowing the rect wraps the words onto more lines.
  text.setText("I I I I I I");
  text.fontSize = 10;
  // Counts pixel rows instead of pixels: wrapping draws the same letters, but spreads them over
  // more rows.
  auto litRows = [] {
    auto shot = renderCanvases(80, 60);
    int rows = 0;
    for (int y = 0; y < 60; ++y) {
      bool any = false;
      for (int x = 0; x < 80; ++x) any = any || shot->pixel(x, y).g > 128;
      rows += any;
    }
    return rows;
  };
  const int oneLine = litRows();
  // Only the width changes here, so the kept layout has to notice the rect as well as the text's
  // own fields.
  label.rectTransform()->setSizeDelta({12, 60});
  EXPECT_GT(litRows(), oneLine);
}

TEST(TextureTest, BadImageBytesGiveNullAndAnError) {
  std::vector<std::uint8_t> junk = {1, 2, 3, 4};
  EXPECT_EQ(Texture2D::decode(junk, "junk"), nullptr);
  Texture2D t(2, 2);
  // A 2 x 2 texture needs four pixels; three are refused.
  EXPECT_THROW(t.setPixels(std::vector<Color32>(3)), ArgumentError);
  // Reading outside the texture gives transparent black and does not throw.
  EXPECT_EQ(t.pixel(5, 5), (Color32{0, 0, 0, 0}));
}

}  // namespace
}  // namespace uitest
