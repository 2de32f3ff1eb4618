/*
 * Measures text with GUI styles, wraps it through the font layout and checks which look a style
 * picks. The styles are local to each test, but the skin is shared by the whole process, so a test
 * that changes it must run the static reset before it ends. Expected heights are built from
 * measured ones, not from fixed pixel counts, and so don't depend on the font's exact metrics.
 */
#include <gtest/gtest.h>

#include "engine/base/static_reset.h"
#include "engine/gui/gui.h"
#include "engine/gui/gui_font.h"

namespace {

using engine::GuiStyle;
using engine::gui::GuiFont;

TEST(GuiStyle, EmptyTextIsOneLinePlusPadding) {
  GuiStyle s;
  s.fontSize = 12;
  // The first two values are horizontal and the last two vertical: 2 + 3 gives the width 5, 4 + 5
  // the extra height 9.
  s.padding = {2, 3, 4, 5};
  const engine::Vec2 size = s.calcSize("");
  EXPECT_FLOAT_EQ(size.x, 5.0f);
  EXPECT_FLOAT_EQ(size.y, s.lineHeight() + 9.0f);
  EXPECT_FLOAT_EQ(s.calcHeight("", 100.0f), s.lineHeight() + 9.0f);
  EXPECT_GT(s.lineHeight(), 12.0f * 0.9f);
}

TEST(GuiStyle, SizeFollowsLinesAndFontSize) {
  GuiStyle small, large;
  small.fontSize = 12;
  large.fontSize = 24;
  const engine::Vec2 one = small.calcSize("Update interval: ");
  const engine::Vec2 two = small.calcSize("Update interval: \nx");
  EXPECT_FLOAT_EQ(two.y, 2 * one.y);
  EXPECT_FLOAT_EQ(two.x, one.x);  // the wider line decides
  EXPECT_NEAR(large.calcSize("Update interval: ").x, 2 * one.x, 0.01f);
  EXPECT_GT(one.x, 0.0f);
}

TEST(GuiStyle, ZeroFontSizeUsesTheSkin) {
  GuiStyle s;
  engine::gui::skin().fontSize = 20;
  GuiStyle explicit20;
  explicit20.fontSize = 20;
  EXPECT_FLOAT_EQ(s.effectiveFontSize(), 20.0f);
  EXPECT_FLOAT_EQ(s.calcSize("abc").x, explicit20.calcSize("abc").x);
  // Without this the size 20 would stay in the shared skin and reach later tests.
  engine::StaticReset::resetAll();
}

TEST(GuiStyle, WordWrapOnlyWhenAsked) {
  const std::string text = "one two three four five six seven eight nine ten";
  GuiStyle wrap;
  wrap.fontSize = 12;
  wrap.wordWrap = true;
  GuiStyle noWrap = wrap;
  noWrap.wordWrap = false;
  const float lh = wrap.lineHeight();
  EXPECT_FLOAT_EQ(noWrap.calcHeight(text, 40.0f), lh);
  EXPECT_FLOAT_EQ(wrap.calcHeight(text, 10000.0f), lh);
  const float narrow = wrap.calcHeight(text, 60.0f);
  EXPECT_GE(narrow, 4 * lh);
  // No wrapped line is wider than the width (each word fits on its own).
  for (const auto& line : GuiFont::layout(text, 12.0f, 60.0f)) EXPECT_LE(line.width, 60.0f) << line.text;
}

TEST(GuiStyle, WrappingNeverSplitsACharacter) {
  const std::string text = "\xce\xb1\xce\xb1\xce\xb1\xce\xb1\xce\xb1\xce\xb1\xce\xb1\xce\xb1";  // eight alphas, one word
  // Width 5 is narrower than the word, so the break has to fall inside it, between two-byte
  // characters.
  const auto lines = GuiFont::layout(text, 12.0f, 5.0f);
  ASSERT_GT(lines.size(), 1u);
  std::string joined;
  for (const auto& l : lines) {
    ASSERT_FALSE(l.text.empty());
    // UTF-8 continuation bytes have the top bits 10; a line that starts with one has cut a
    // character in half.
    EXPECT_NE(static_cast<unsigned char>(l.text.front()) & 0xC0, 0x80) << "line starts inside a character";
    joined += l.text;
  }
  EXPECT_EQ(joined, text);
}

// The first argument picks the on variants, the second the active ones.
TEST(GuiStyle, StateSelection) {
  GuiStyle s;
  s.normal.textColor = engine::Color::red();
  s.active.textColor = engine::Color::green();
  s.onNormal.textColor = engine::Color::blue();
  s.onActive.textColor = engine::Color::white();
  EXPECT_EQ(s.state(false, false).textColor, engine::Color::red());
  EXPECT_EQ(s.state(false, true).textColor, engine::Color::green());
  EXPECT_EQ(s.state(true, false).textColor, engine::Color::blue());
  EXPECT_EQ(s.state(true, true).textColor, engine::Color::white());
}

TEST(GuiSkin, ChangesAreUndoneByTheStaticReset) {
  engine::gui::skin().box.fontSize = 31;
  engine::StaticReset::resetAll();
  EXPECT_EQ(engine::gui::skin().box.fontSize, engine::GuiSkin::builtIn().box.fontSize);
}

}  // namespace
