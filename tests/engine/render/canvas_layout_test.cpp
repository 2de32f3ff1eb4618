// What the canvas layout gathers per element: groups fold into alpha and blocking down the
// tree, masks clip descendants, and objects with many UI components lose none of them.
#include <gtest/gtest.h>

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

}  // namespace
}  // namespace uitest
