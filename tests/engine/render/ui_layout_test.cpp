/*
 * Checks where columns, rows and grids put their children, and how a list sizes itself to its
 * content. Each scene test builds a canvas, sets up the layout components, calls layoutNow() and
 * then compares screen rectangles, so positions are read only after that forced pass. Expected
 * values are written as sums of group edges, paddings and spacings, which shows what each number
 * is made of. Tests that loop over cases in a scene give every case its own canvas and switch it
 * off afterwards.
 */
#include <gtest/gtest.h>

#include "engine/ui/fit_to_content.h"
#include "engine/ui/grid_layout.h"
#include "engine/ui/layout_element.h"
#include "engine/ui/layout_group.h"
#include "tests/engine/render/ui_fixture.h"

namespace uitest {
namespace {

// Screen coordinates: the 800 x 600 canvas has its centre at (400, 300), y up.
class UiLayoutTest : public UiTest {
 protected:
  static std::string indexed(const char* prefix, int i) {
    std::string s(prefix);
    s += std::to_string(i);
    return s;
  }
  // Screen pixels equal canvas units here, because these canvases have no scaler.
  static Rect on(SceneObject& o) { return screenRect(*rectOf(o)); }
  // Runs the layout pass at once, without stepping a frame.
  void layoutNow() { Canvas::forceUpdateCanvases(); }
};

// The column is 50 + 5 + 30 + 5 + 50 = 140 high. Alignment places it in the area left inside the
// padding: for the middle centre case the left is 210 + 130 = 340 and the top 430 - 50 = 380.
TEST_F(UiLayoutTest, ColumnPlacesActiveChildrenTopDownWithPaddingSpacingAndAlignment) {
  struct Case {
    const char* name;
    TextAnchor align;
    float expectedFirstLeft;  // the 100-wide child in the 400-wide group
    float expectedFirstTop;   // the 140-high column in the 300-high group
  };
  // Group: 400 x 300 at the centre, so its left is 200 and its top 450.
  const Case cases[] = {
      {"upper left", TextAnchor::UpperLeft, 200 + 10, 450 - 20},
      {"middle centre", TextAnchor::MiddleCenter, 200 + 10 + (400 - 10 - 30 - 100) / 2.0f,
       450 - 20 - (300 - 20 - 40 - 140) / 2.0f},
      {"lower right", TextAnchor::LowerRight, 600 - 30 - 100, 150 + 40 + 140},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    SceneObject& cv = canvas(c.name);
    SceneObject& g = rect(cv, "Group", {0, 0}, {400, 300});
    auto& col = g.addComponent<ColumnLayout>();
    // The order is left, right, top, bottom, as the expected values above use it.
    col.padding = {10, 30, 20, 40};
    col.spacing = 5;
    col.childAlignment = c.align;
    SceneObject& a = rect(g, "A", {0, 0}, {100, 50});
    // At 500 high it would push B far down if the column counted it.
    SceneObject& hidden = rect(g, "Hidden", {0, 0}, {100, 500});
    hidden.setActive(false);
    SceneObject& b = rect(g, "B", {0, 0}, {60, 30});
    SceneObject& free = rect(g, "Free", {123, 45}, {10, 10});
    free.addComponent<LayoutElement>().ignoreLayout = true;
    SceneObject& d = rect(g, "D", {0, 0}, {100, 50});
    layoutNow();
    EXPECT_FLOAT_EQ(on(a).xMin(), c.expectedFirstLeft);
    EXPECT_FLOAT_EQ(on(a).yMax(), c.expectedFirstTop);
    // Sizes untouched without control; the hidden and the ignored ones take no room.
    EXPECT_FLOAT_EQ(on(b).width, 60);
    // B follows A directly although the hidden child stands between them in the hierarchy.
    EXPECT_FLOAT_EQ(on(b).yMax(), on(a).yMin() - 5);
    EXPECT_FLOAT_EQ(on(d).yMax(), on(b).yMin() - 5);
    EXPECT_FLOAT_EQ(on(free).center().x, 400 + 123);
    // Leaves just the next case's canvas active.
    cv.setActive(false);
  }
}

// In the last case the spare width is 300 - 40 - 60 - 10 = 190. Half of it, 95, goes to each
// child, so A becomes 135 wide and B starts at 250 + 135 + 10.
TEST_F(UiLayoutTest, RowControlsAndExpandsChildSizes) {
  struct Case {
    const char* name;
    bool control, expandMain, expandCross;
    float aWidth, aHeight, bLeft;
  };
  // Row 300 x 100 at the centre (left 250); children ask for 40 and 60 (texts-free: their
  // LayoutElement), 20 high; spacing 10.
  const Case cases[] = {
      {"sizes kept", false, false, false, 100, 30, 250 + 100 + 10},
      {"preferred sizes", true, false, false, 40, 20, 250 + 40 + 10},
      {"spare shared, full height", true, true, true, 40 + 95, 100, 250 + 135 + 10},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    SceneObject& cv = canvas(c.name);
    SceneObject& g = rect(cv, "Row", {0, 0}, {300, 100});
    auto& row = g.addComponent<RowLayout>();
    row.spacing = 10;
    // Without control the children keep their own 100 x 30, and the preferred sizes below have no
    // effect.
    row.controlChildWidth = row.controlChildHeight = c.control;
    row.expandChildWidth = c.expandMain;
    row.expandChildHeight = c.expandCross;
    SceneObject& a = rect(g, "A", {0, 0}, {100, 30});
    auto& ea = a.addComponent<LayoutElement>();
    ea.preferredWidth = 40;
    ea.preferredHeight = 20;
    SceneObject& b = rect(g, "B", {0, 0}, {100, 30});
    auto& eb = b.addComponent<LayoutElement>();
    eb.preferredWidth = 60;
    eb.preferredHeight = 20;
    layoutNow();
    EXPECT_FLOAT_EQ(on(a).width, c.aWidth);
    EXPECT_FLOAT_EQ(on(a).height, c.aHeight);
    EXPECT_FLOAT_EQ(on(b).xMin(), c.bLeft);
    cv.setActive(false);
  }
}

// n columns need 100n + 10(n - 1): three fit exactly in 320, and one unit less leaves two. A
// flexible grid uses no more columns than it has children and at least one, even when a cell does
// not fit. Four fixed columns ignore the width, and two fixed rows for five children need 5 / 2
// rounded up, 3.
TEST_F(UiLayoutTest, GridColumnsFollowTheConstraint) {
  struct Case {
    GridConstraint constraint;
    int count, children;
    float width;
    int expectedColumns;
  };
  // Cells 100 wide with 10 between.
  const Case cases[] = {
      {GridConstraint::Flexible, 0, 5, 320, 3},       {GridConstraint::Flexible, 0, 5, 319, 2},
      {GridConstraint::Flexible, 0, 2, 1000, 2},      {GridConstraint::Flexible, 0, 5, 10, 1},
      {GridConstraint::FixedColumnCount, 4, 5, 10, 4}, {GridConstraint::FixedRowCount, 2, 5, 1000, 3},
  };
  for (const Case& c : cases) {
    // Needs no scene object, since columnsFor works from the settings and its two arguments.
    GridLayout g;
    g.cellSize = {100, 50};
    g.cellSpacing = {10, 10};
    g.constraint = c.constraint;
    g.constraintCount = c.count;
    EXPECT_EQ(g.columnsFor(c.children, c.width), c.expectedColumns) << c.children << " in " << c.width;
  }
}

// Columns start 110 apart, so the third is at 240 + 220 = 460. The fourth cell wraps, and its top
// is 400 - 60 = 340. The children's own 1 x 1 size gives way to the cell size.
TEST_F(UiLayoutTest, GridFillsRowsFromTheTopLeft) {
  SceneObject& cv = canvas();
  SceneObject& g = rect(cv, "Grid", {0, 0}, {320, 200});
  auto& grid = g.addComponent<GridLayout>();
  grid.cellSize = {100, 50};
  grid.cellSpacing = {10, 10};
  SceneObject* cells[5];
  for (int i = 0; i < 5; ++i) cells[i] = &rect(g, indexed("C", i), {0, 0}, {1, 1});
  layoutNow();
  // Left 240, top 400; three columns.
  EXPECT_EQ(on(*cells[0]), Rect::minMax(240, 350, 340, 400));
  EXPECT_EQ(on(*cells[2]), Rect::minMax(460, 350, 560, 400));
  EXPECT_EQ(on(*cells[3]), Rect::minMax(240, 290, 340, 340));
}

TEST_F(UiLayoutTest, FitToContentGrowsWithItsColumnAndWrappedText) {
  SceneObject& cv = canvas();
  SceneObject& list = rect(cv, "List", {0, 0}, {300, 10});
  auto& col = list.addComponent<ColumnLayout>();
  col.padding = {0, 0, 5, 5};
  col.spacing = 4;
  col.controlChildWidth = col.controlChildHeight = true;
  // Each child gets the list's full 300, and this is the width the note's text later wraps at. Its
  // height depends on it, so widths have to be settled before heights.
  col.expandChildWidth = true;
  list.addComponent<FitToContent>().verticalFit = FitMode::PreferredSize;
  for (int i = 0; i < 3; ++i) rect(list, indexed("Row", i), {0, 0}, {10, 10}).addComponent<LayoutElement>().preferredHeight = 40;
  layoutNow();
  // Two gaps lie between three rows, giving 138 in place of the initial 10.
  EXPECT_FLOAT_EQ(on(list).height, 5 + 3 * 40 + 2 * 4 + 5);
  EXPECT_FLOAT_EQ(on(list).width, 300);  // horizontal fit is off

  // A long text whose width the column sets wraps, and the list grows with it.
  SceneObject& note = rect(list, "Note", {0, 0}, {10, 10});
  auto& text = note.addComponent<Text>();
  text.fontSize = 16;
  text.setText("a text long enough to need several lines in a column of three hundred units");
  layoutNow();
  EXPECT_FLOAT_EQ(on(note).width, 300);
  const float textHeight = on(note).height;
  EXPECT_GT(textHeight, 16 * 1.5f);  // more than one line
  // The note adds its own height and a third gap; hiding it below must take both away again.
  EXPECT_NEAR(on(list).height, 5 + 3 * 40 + 3 * 4 + textHeight + 5, 0.01f);

  // Hiding rows shrinks it again.
  note.setActive(false);
  layoutNow();
  EXPECT_FLOAT_EQ(on(list).height, 5 + 3 * 40 + 2 * 4 + 5);
}

}  // namespace
}  // namespace uitest
