// What the canvas layout gathers per element: groups fold into alpha and blocking down the
// tree, masks clip descendants, and objects with many UI components lose none of them.
#include <gtest/gtest.h>

#include <functional>
#include <vector>

#include "engine/scene/instantiate.h"
#include "engine/ui/ui_change_counts.h"
#include "tests/engine/render/ui_fixture.h"

namespace uitest {
namespace {

class CanvasLayoutTest : public UiTest {};

TEST_F(CanvasLayoutTest, GroupsMasksAndManyComponentsOnOneObjectAllCount) {
  SceneObject& c = canvas();
  // Six groups and six images on one object: more than the layout's quick slots hold.
  SceneObject& crowded = rect(c, "Crowded", {0, 0}, {200, 200});
  for (int i = 0; i < 6; ++i) {
    crowded.addComponent<CanvasGroup>().alpha = 0.5f;
    crowded.addComponent<Image>();
  }
  crowded.getComponents<CanvasGroup>()[2]->blocksPointer = false;
  crowded.addComponent<RectMask>();
  SceneObject& inside = rect(crowded, "Inside", {150, 0}, {200, 50});
  inside.addComponent<Image>();
  // A disabled group and a disabled image count for nothing.
  SceneObject& plain = rect(c, "Plain", {0, 250}, {50, 50});
  plain.addComponent<CanvasGroup>().alpha = 0.0f;
  plain.getComponent<CanvasGroup>()->setEnabled(false);
  plain.addComponent<Image>().setEnabled(false);
  plain.addComponent<Image>();

  Canvas::forceUpdateCanvases();
  const auto& list = c.getComponent<Canvas>()->drawList();
  ASSERT_EQ(list.size(), 8u);
  for (int i = 0; i < 6; ++i) {
    EXPECT_EQ(&list[static_cast<std::size_t>(i)].graphic->sceneObject(), &crowded);
    EXPECT_FLOAT_EQ(list[static_cast<std::size_t>(i)].alpha, 1.0f / 64.0f);
    EXPECT_FALSE(list[static_cast<std::size_t>(i)].blocksPointer);
    EXPECT_FALSE(list[static_cast<std::size_t>(i)].clip.has_value());  // a mask clips below, not itself
  }
  const auto& in = list[6];
  EXPECT_EQ(&in.graphic->sceneObject(), &inside);
  EXPECT_FLOAT_EQ(in.alpha, 1.0f / 64.0f);
  ASSERT_TRUE(in.clip.has_value());
  EXPECT_FLOAT_EQ(in.clip->width, 200.0f);
  EXPECT_FLOAT_EQ(in.clip->xMin(), 300.0f);  // the crowded rectangle, centred on 800 x 600
  EXPECT_EQ(&list[7].graphic->sceneObject(), &plain);
  EXPECT_FLOAT_EQ(list[7].alpha, 1.0f);
  EXPECT_TRUE(list[7].blocksPointer);
}

// A frame in which nothing the layout reads changed lays nothing out; every kind of change the
// walk depends on is seen by the next frame's layout as if it had walked anyway.
TEST_F(CanvasLayoutTest, TheWalkIsLeftOutOnlyWhileNothingItReadsChanged) {
  SceneObject& c = canvas();
  SceneObject& panel = rect(c, "Panel", {0, 0}, {400, 300});
  CanvasGroup& group = panel.addComponent<CanvasGroup>();
  panel.addComponent<RectMask>();
  SceneObject& a = rect(panel, "A", {-100, 0}, {100, 100});
  Image& imageA = a.addComponent<Image>();
  SceneObject& b = rect(panel, "B", {100, 0}, {300, 100});
  b.addComponent<Image>();
  Canvas& cv = *c.getComponent<Canvas>();
  auto graphics = [&] {
    std::vector<const SceneObject*> out;
    for (const auto& item : cv.drawList()) out.push_back(&item.graphic->sceneObject());
    return out;
  };
  Canvas::forceUpdateCanvases();
  Canvas::forceUpdateCanvases();  // settled: placements from the first pass are in
  const std::uint64_t settled = canvasLayoutCount();
  Canvas::forceUpdateCanvases();
  EXPECT_EQ(canvasLayoutCount(), settled) << "nothing changed, nothing laid out";
  ASSERT_EQ(graphics(), (std::vector<const SceneObject*>{&a, &b}));

  struct Case {
    const char* what;
    std::function<void()> change;
    std::function<void()> check;
  };
  const Case cases[] = {
      {"a group's alpha field", [&] { group.alpha = 0.25f; },
       [&] {
         for (const auto& item : cv.drawList()) EXPECT_FLOAT_EQ(item.alpha, 0.25f);
       }},
      {"a group's blocking field", [&] { group.blocksPointer = false; },
       [&] {
         for (const auto& item : cv.drawList()) EXPECT_FALSE(item.blocksPointer);
       }},
      {"a parent's anchored position", [&] { panel.rectTransform()->setAnchoredPosition({50, 0}); },
       [&] {
         EXPECT_FLOAT_EQ(a.transform().position().x, 400.0f - 100.0f + 50.0f);
         ASSERT_TRUE(cv.drawList().back().clip.has_value());
         EXPECT_FLOAT_EQ(cv.drawList().back().clip->xMin(), 250.0f);  // the mask moved with it
       }},
      {"a parent's size", [&] { panel.rectTransform()->setSizeDelta({200, 300}); },
       [&] { EXPECT_FLOAT_EQ(cv.drawList().back().clip->width, 200.0f); }},
      {"a child's local position set past its anchors", [&] { a.transform().setLocalPosition({7, 7, 0}); },
       [&] { EXPECT_FLOAT_EQ(a.transform().localPosition().x, -100.0f) << "placed back from its anchors"; }},
      {"an image disabled", [&] { imageA.setEnabled(false); },
       [&] { EXPECT_EQ(graphics(), (std::vector<const SceneObject*>{&b})); }},
      {"an image added", [&] { b.addComponent<Image>(); },
       [&] { EXPECT_EQ(graphics(), (std::vector<const SceneObject*>{&a, &b, &b})); }},
      {"an object deactivated", [&] { b.setActive(false); },
       [&] { EXPECT_EQ(graphics(), (std::vector<const SceneObject*>{&a})); }},
      {"siblings reordered", [&] { b.transform().setAsFirstSibling(); },
       [&] { EXPECT_EQ(graphics(), (std::vector<const SceneObject*>{&b, &a})); }},
      {"an object made", [&] { rect(panel, "C", {0, 100}, {10, 10}).addComponent<Image>(); },
       [&] { EXPECT_EQ(graphics().size(), 3u); }},
      {"the screen's size", [&] { Screen::setSize(1000, 600); },
       [&] { EXPECT_FLOAT_EQ(panel.transform().position().x, 500.0f); }},
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(k.what);
    // Each case starts from the settled scene above.
    group.alpha = 1.0f;
    group.blocksPointer = true;
    panel.rectTransform()->setAnchoredPosition({0, 0});
    panel.rectTransform()->setSizeDelta({400, 300});
    imageA.setEnabled(true);
    b.setActive(true);
    a.transform().setAsFirstSibling();
    Screen::setSize(800, 600);
    for (auto* extra : b.getComponents<Image>())
      if (extra != b.getComponent<Image>()) destroyImmediate(*extra);
    if (Transform* made = panel.transform().find("C")) destroyImmediate(made->sceneObject());
    Canvas::forceUpdateCanvases();
    Canvas::forceUpdateCanvases();
    const std::uint64_t before = canvasLayoutCount();
    k.change();
    Canvas::forceUpdateCanvases();
    EXPECT_NE(canvasLayoutCount(), before) << "laid out again";
    k.check();
  }
}

}  // namespace
}  // namespace uitest
