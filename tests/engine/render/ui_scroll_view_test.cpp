/*
 * Checks that selecting a row outside a scroll view's window brings it into view once, and that
 * the wheel can then move it out again. Ten rows of 40 make 400 of content in a 120-high view, so
 * at first the top three show. The test compares screen rectangles of rows and view after stepping
 * frames.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/ui/fit_to_content.h"
#include "engine/ui/layout_element.h"
#include "engine/ui/layout_group.h"
#include "tests/engine/render/ui_fixture.h"

namespace uitest {
namespace {

class UiScrollViewTest : public UiTest {};

TEST_F(UiScrollViewTest, ANewlySelectedRowScrollsIntoViewOnceAndTheWheelMayScrollAwayAgain) {
  eventSystem();
  SceneObject& c = canvas();
  SceneObject& view = rect(c, "View", {0, 0}, {200, 120});
  view.addComponent<Image>();
  view.addComponent<RectMask>();
  auto& scroll = view.addComponent<ScrollView>();
  scroll.horizontal = false;
  scroll.inertia = false;
  SceneObject& content = rect(view, "Content", {0, 0}, {200, 0});
  RectTransform& cr = *rectOf(content);
  cr.setAnchorMin({0, 1});
  cr.setAnchorMax({1, 1});
  cr.setPivot({0.5f, 1});
  // With the anchors spanning the width, the 0 means as wide as the view; the height starts at 0
  // and grows with the rows.
  cr.setSizeDelta({0, 0});
  auto& col = content.addComponent<ColumnLayout>();
  col.controlChildWidth = col.controlChildHeight = col.expandChildWidth = true;
  content.addComponent<FitToContent>();
  scroll.content = &cr;
  std::vector<Button*> rows;
  for (int i = 0; i < 10; ++i) {
    std::string name("Row");
    name += std::to_string(i);
    auto& b = control<Button>(content, name, {0, 0}, {10, 10});
    b.sceneObject().addComponent<LayoutElement>().preferredHeight = 40;
    rows.push_back(&b);
  }
  step();
  const Rect shown = screenRect(*rectOf(view));
  auto inView = [&](int i) {
    const Rect r = screenRect(*rectOf(rows[static_cast<std::size_t>(i)]->sceneObject()));
    return r.yMin() >= shown.yMin() - 0.01f && r.yMax() <= shown.yMax() + 0.01f;
  };
  EXPECT_TRUE(inView(0));
  EXPECT_FALSE(inView(8));

  // Row 8 spans 320 to 360 from the top, so a scroll of 360 - 120 = 240 just brings its lower edge
  // to the view's.
  rows[8]->select();
  step();
  EXPECT_TRUE(inView(8));
  EXPECT_NEAR(screenRect(*rectOf(rows[8]->sceneObject())).yMin(), shown.yMin(), 0.01f);  // the least scroll

  input().mouseMove(shown.center());
  input().wheel({0, 20});  // up: back to the top
  step(2);
  EXPECT_TRUE(inView(0));
  EXPECT_FALSE(inView(8));  // the selection did not change, so it is not revealed again
}

}  // namespace
}  // namespace uitest
