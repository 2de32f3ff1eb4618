// The cheat-menu layout cursor, its row metrics and the attribute markers as members carry them.
#include <gtest/gtest.h>

#include "core/cheats/cheat_gui_attributes.h"
#include "core/cheats/cheat_gui_cursor.h"
#include "engine/core/host_behaviour.h"
#include "engine/gui/gui_style.h"
#include "engine/platform/screen.h"

namespace {

using namespace Vt::Essentials::CheatGui;

class CheatGuiMetrics : public ::testing::Test {
 protected:
  // The density is global to the engine, so it is put back before another test measures rows.
  void TearDown() override { engine::Screen::reset(); }
};

TEST_F(CheatGuiMetrics, RowHeightsFollowTheScreenDensity) {
  struct Case {
    float dpi;
    float scale;
  };
  // The scale is the density divided by 117.5, with zero treated as scale 1. At 470 the scale is
  // 4, so a line is 22 * 4 = 88 high and a button 33 * 4 = 132.
  const Case cases[] = {{0.0f, 1.0f}, {117.5f, 1.0f}, {235.0f, 2.0f}, {470.0f, 4.0f}};
  for (const Case& c : cases) {
    engine::Screen::setDpi(c.dpi);
    EXPECT_FLOAT_EQ(ScaleFactor(), c.scale) << c.dpi;
    EXPECT_FLOAT_EQ(lineHeight(), 22.0f * c.scale) << c.dpi;
    EXPECT_FLOAT_EQ(buttonHeight(), 33.0f * c.scale) << c.dpi;
  }
}

TEST(CheatGuiCursor, AllocateMovesDownAndBackgroundDoesNot) {
  Cursor cursor{0, 0, 100};
  const engine::Rect a = cursor.Allocate(10);
  const engine::Rect b = cursor.Allocate(5);
  EXPECT_EQ(a, (engine::Rect{0, 0, 100, 10}));
  EXPECT_EQ(b, (engine::Rect{0, 10, 100, 5}));
  EXPECT_FLOAT_EQ(cursor.y, 15);
  // The argument is the bottom edge and not a height: from y = 15 down to 40 leaves 25. The cursor
  // stays put, so rows can then be drawn over the background from the same place.
  const engine::Rect bg = cursor.Background(40);
  EXPECT_EQ(bg, (engine::Rect{0, 15, 100, 25}));
  EXPECT_FLOAT_EQ(cursor.y, 15);
}

TEST(CheatGuiCursor, IndentNarrowsTheRows) {
  Cursor cursor{0, 0, 100};
  // The indent is added to x and taken from the width, so the right edge stays at 8 + 92 = 100.
  cursor.Indent(8);
  EXPECT_FLOAT_EQ(cursor.x, 8);
  EXPECT_FLOAT_EQ(cursor.width, 92);
  EXPECT_EQ(cursor.Allocate(1), (engine::Rect{8, 0, 92, 1}));
}

TEST(CheatGuiCursor, AllocatingForAStyleUsesItsHeightAtTheCursorWidth) {
  engine::GuiStyle style;
  style.wordWrap = true;
  Cursor cursor{0, 0, 60};
  const std::string longText = "a long text that has to wrap over several lines at this width";
  // Wrapped height depends on the width, so the expected value is measured at 60, the cursor's own
  // width.
  const float expected = style.calcHeight(longText, 60);
  const engine::Rect r = cursor.Allocate(style, longText);
  EXPECT_FLOAT_EQ(r.height, expected);
  EXPECT_FLOAT_EQ(cursor.y, expected);
  const float oneLine = style.calcHeight("", 60);
  // Makes sure the text really wraps; otherwise the checks above would also pass if the width were
  // ignored.
  EXPECT_GT(expected, oneLine);
  EXPECT_FLOAT_EQ(cursor.Allocate(style).height, oneLine) << "no text measures as an empty one";
}

TEST(CheatGuiAttributes, DefaultsAndKeptFlags) {
  const CheatGuiDisplayable plain;
  EXPECT_FALSE(plain.isWritable);
  EXPECT_TRUE(plain.isCallableOnInactiveSceneObject);
  EXPECT_TRUE(plain.isInheritable);
  // The flags come in the order writable, callable while inactive, inheritable. Each one is the
  // opposite of its default, so a swapped or dropped argument shows up.
  const CheatGuiDisplayable writable(true, false, false, std::string("Ignored title"));
  EXPECT_TRUE(writable.isWritable);
  EXPECT_FALSE(writable.isCallableOnInactiveSceneObject);
  EXPECT_FALSE(writable.isInheritable);
  // An invokable has no writable flag, so its first argument is already the one for inactive
  // objects.
  const CheatGuiInvokable invokable(false);
  EXPECT_FALSE(invokable.isCallableOnInactiveSceneObject);
  EXPECT_TRUE(invokable.isInheritable);
}

// A component as game code marks it; the menu finds the markers through the type's members.
class Marked : public engine::HostBehaviour {
  ENGINE_TYPE(Marked, "Tests.Cheats.Marked", engine::HostBehaviour)

 public:
  static void reflect(engine::TypeBuilder<Marked>& t) {
    // This marker is attached to the type itself, while the others are attached to the member
    // registered just before them.
    t.attr(CheatGuiExtendedComponentTitle{});
    t.field("speed", &Marked::speed).attr(CheatGuiDisplayable(true));
    t.method("reset", &Marked::reset).attr(CheatGuiInvokable());
    t.method("draw", &Marked::draw, {"cursor"}).attr(CheatGuiCustomContent{});
  }
  float speed = 1.0f;
  void reset() { speed = 0.0f; }
  // The cursor is taken by value, so the caller's copy does not move. Drawing has to go on from
  // the returned one, which is one line further down.
  Cursor draw(Cursor c) {
    c.Allocate(lineHeight());
    return c;
  }
};

TEST(CheatGuiAttributes, MarkersAreFoundOnTheReflectedMembers) {
  const engine::TypeInfo& t = engine::typeOf<Marked>();
  EXPECT_NE(t.attr<CheatGuiExtendedComponentTitle>(), nullptr);
  const auto* speed = t.findMember("speed");
  // Both pointers are checked with fatal asserts because the lines after them dereference the
  // result.
  ASSERT_NE(speed, nullptr);
  ASSERT_NE(speed->attr<CheatGuiDisplayable>(), nullptr);
  EXPECT_TRUE(speed->attr<CheatGuiDisplayable>()->isWritable);
  EXPECT_NE(t.findMember("reset")->attr<CheatGuiInvokable>(), nullptr);
  EXPECT_EQ(t.findMember("reset")->attr<CheatGuiDisplayable>(), nullptr);
  EXPECT_NE(t.findMember("draw")->attr<CheatGuiCustomContent>(), nullptr);
}

}  // namespace
