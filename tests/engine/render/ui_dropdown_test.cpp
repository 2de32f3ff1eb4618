#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/ui/dropdown.h"
#include "engine/ui/scroll_view.h"
#include "tests/engine/render/ui_fixture.h"

namespace uitest {
namespace {

class UiDropdownTest : public UiTest {
 protected:
  // A 200 x 40 dropdown at `pos` (from the centre) with a caption and `n` options "Option i".
  Dropdown& make(Vec2 pos, int n) {
    eventSystem();
    SceneObject& c = canvas();
    auto& d = control<Dropdown>(c, "Dropdown", pos, {200, 40});
    SceneObject& caption = rect(d.sceneObject(), "Caption", {0, 0}, {200, 40});
    d.captionText = &caption.addComponent<Text>();
    std::vector<DropdownOption> options;
    for (int i = 0; i < n; ++i) options.push_back({"Option " + std::to_string(i), nullptr});
    d.setOptions(std::move(options));
    d.valueChanged.add([this](int v) { changes.push_back(v); });
    step();
    return d;
  }
  static Rect on(const Component& c) { return screenRect(*rectOf(c.sceneObject())); }
  std::vector<int> changes;
};

TEST_F(UiDropdownTest, ClickOpensTheListAndAnItemChoosesItsOption) {
  Dropdown& d = make({0, 100}, 4);
  d.setValueWithoutNotify(1);
  EXPECT_EQ(d.captionText->text(), "Option 1");
  click({400, 400});
  ASSERT_TRUE(d.isExpanded());
  std::vector<Button*> items = d.items();
  ASSERT_EQ(items.size(), 4u);
  // The list hangs below the control, as wide as it, one item per option in order.
  EXPECT_FLOAT_EQ(on(*items[0]).yMax(), on(d).yMin());
  EXPECT_FLOAT_EQ(on(*items[0]).width, 200);
  EXPECT_LT(on(*items[3]).yMax(), on(*items[2]).yMin() + 0.01f);
  // The chosen option's item is selected for controller navigation, linked to its neighbours.
  EXPECT_EQ(EventSystem::current()->selected(), &items[1]->sceneObject());
  EXPECT_EQ(items[1]->navigation.selectOnDown.get(), items[2]);
  EXPECT_EQ(items[1]->navigation.selectOnUp.get(), items[0]);

  click(on(*items[3]).center());
  EXPECT_FALSE(d.isExpanded());
  EXPECT_EQ(d.value(), 3);
  EXPECT_EQ(d.captionText->text(), "Option 3");
  EXPECT_EQ(changes, std::vector<int>{3});
}

TEST_F(UiDropdownTest, ClickBesideTheListOrCancelClosesItWithoutAChange) {
  Dropdown& d = make({0, 100}, 3);
  d.setValueWithoutNotify(0);
  click({400, 400});
  ASSERT_TRUE(d.isExpanded());
  click({50, 50});  // on the blocker over the rest of the canvas
  EXPECT_FALSE(d.isExpanded());
  step();
  // Nothing of the popup is left to catch a click: the next one reaches the control again.
  click({400, 400});
  ASSERT_TRUE(d.isExpanded());
  BaseEventData cancel;
  ASSERT_TRUE(executeEvent(&d.items()[0]->sceneObject(), cancel, UiEventKind::Cancel));
  EXPECT_FALSE(d.isExpanded());
  // The control takes the selection back from the item that had it.
  EXPECT_EQ(EventSystem::current()->selected(), &d.sceneObject());
  EXPECT_EQ(d.value(), 0);
  EXPECT_TRUE(changes.empty());
}

TEST_F(UiDropdownTest, ValuesAreClampedAndNewOptionsKeepAValueThatStillExists) {
  struct Case {
    int options, set, expected;
  };
  const Case cases[] = {{3, 2, 2}, {3, 7, 2}, {3, -5, -1}, {0, 1, -1}};
  for (const Case& c : cases) {
    Dropdown d;
    d.setOptions(std::vector<DropdownOption>(static_cast<std::size_t>(c.options)));
    d.setValueWithoutNotify(c.set);
    EXPECT_EQ(d.value(), c.expected) << c.options << " options, set " << c.set;
  }
  Dropdown& d = make({0, 100}, 5);
  d.setValue(4);
  d.setOptions({{"a", nullptr}, {"b", nullptr}});
  EXPECT_EQ(d.value(), 1);
  EXPECT_EQ(d.captionText->text(), "b");
  d.setValue(-1);
  EXPECT_EQ(d.captionText->text(), "");
  EXPECT_EQ(changes, (std::vector<int>{4, -1}));  // replacing the options notifies nothing
}

TEST_F(UiDropdownTest, NearTheBottomALongListOpensAboveScrollsAndRevealsTheChosenItem) {
  Dropdown& d = make({0, -250}, 20);  // 50 units above the canvas bottom
  d.listStyle.maxVisibleItems = 6;
  d.setValueWithoutNotify(15);
  click(on(d).center());
  ASSERT_TRUE(d.isExpanded());
  SceneObject* list = nullptr;
  for (Transform* t : d.transform().parent()->children())
    if (t->sceneObject().name() == "DropdownList") list = &t->sceneObject();
  ASSERT_NE(list, nullptr);
  const Rect shown = screenRect(*rectOf(*list));
  EXPECT_FLOAT_EQ(shown.yMin(), on(d).yMax());
  EXPECT_FLOAT_EQ(shown.height, 6 * d.listStyle.itemHeight);
  // The chosen item lies inside the shown part of the list.
  const Rect chosen = on(*d.items()[15]);
  EXPECT_GE(chosen.yMin(), shown.yMin() - 0.01f);
  EXPECT_LE(chosen.yMax(), shown.yMax() + 0.01f);
}

TEST_F(UiDropdownTest, DisablingTheControlClosesTheListAndEmptyOrLockedOnesDoNotOpen) {
  Dropdown& d = make({0, 100}, 3);
  click({400, 400});
  ASSERT_TRUE(d.isExpanded());
  d.setEnabled(false);
  EXPECT_FALSE(d.isExpanded());
  d.setEnabled(true);
  d.setInteractable(false);
  d.show();
  EXPECT_FALSE(d.isExpanded());
  d.setInteractable(true);
  d.clearOptions();
  d.show();
  EXPECT_FALSE(d.isExpanded());
}

}  // namespace
}  // namespace uitest
