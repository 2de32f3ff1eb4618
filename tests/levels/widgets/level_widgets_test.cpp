// The level texts and progress visibilities: the template tokens in their order, and the
// done and highest-level conditions.
#include <gtest/gtest.h>

#include "levels/widgets/level_text.h"
#include "levels/widgets/level_visibilities.h"
#include "tests/levels/manager/levels_manager_fixture.h"

namespace levelstest {
namespace {

using Vt::GameSDK::Levels::HighestSucceededLevelVisibility;
using Vt::GameSDK::Levels::LevelFinishedVisibility;
using Vt::GameSDK::Levels::LevelRootBinding;
using Vt::GameSDK::Levels::LevelText;

class LevelWidgetsTest : public LevelsManagerTest {
 protected:
  // Builds an inactive object with the component and a hidden child named "Shown". The caller
  // switches the object on once the hierarchy around it is complete. Since the child starts
  // hidden, a true result from shown() means that the component turned it on.
  template <class V>
  V& visibility(const char* name, engine::SceneObject* parent = nullptr) {
    auto& o = engine::SceneObject::create(name, parent ? &parent->transform() : nullptr);
    o.setActive(false);
    auto& v = o.addComponent<V>();
    engine::SceneObject::create("Shown", &o.transform()).setActive(false);
    return v;
  }
  // Reads the child's own active flag, so an inactive parent does not affect the answer.
  static bool shown(engine::Component& v) {
    return v.transform().find("Shown")->sceneObject().activeSelf();
  }
};

TEST_F(LevelWidgetsTest, LevelTextReplacesNumberThenNameThenDescription) {
  LevelsManager& m = start(12);
  // Without a localizer a text id reads as empty, so the tokens are checked on plain text.
  EXPECT_EQ(LevelText::format("{0} {0}", level(11), m), "2-3 2-3");
  EXPECT_EQ(LevelText::format("Level {0}", level(1), m), "Level 1-1");
  EXPECT_EQ(LevelText::format("no tokens", level(1), m), "no tokens");

  auto& holder = engine::SceneObject::create("Item");
  holder.setActive(false);
  auto& binding = holder.addComponent<LevelRootBinding>();
  auto& label = engine::SceneObject::create("Label", &holder.transform());
  label.addComponent<engine::ui::Text>();
  auto& text = label.addComponent<LevelText>();
  text.baseString = "{0}!";
  // With this flag off, baseString itself is the template, so "{0}!" becomes "2-3!" for a level
  // numbered 2-3.
  text.baseStringLocalized = false;
  holder.setActive(true);
  step(3);
  // The binding above the label exists but holds no level yet, which gives this fixed text instead
  // of a template with gaps.
  EXPECT_EQ(text.getText(), "Not Bound");
  binding.setImmediate(&level(11));
  step(2);
  EXPECT_EQ(text.getText(), "2-3!");
  // The result must also reach the Text component on the same object, not just getText().
  EXPECT_EQ(label.getComponent<engine::ui::Text>()->text(), "2-3!");
}

TEST_F(LevelWidgetsTest, ProgressVisibilitiesFollowTheWonLevels) {
  LevelsManager& m = start(10);
  auto& defaults = visibility<HighestSucceededLevelVisibility>("Range");
  auto& item = engine::SceneObject::create("Item");
  item.setActive(false);
  auto& binding = item.addComponent<LevelRootBinding>();
  auto& done = visibility<LevelFinishedVisibility>("Done", &item);
  // The object's own flag goes on while its parent is still off, so it becomes active together
  // with the item below.
  done.sceneObject().setActive(true);
  defaults.sceneObject().setActive(true);
  item.setActive(true);
  step(3);
  EXPECT_TRUE(shown(defaults)) << "0 lies in the default range 0..1";
  EXPECT_FALSE(shown(done)) << "no level held";
  binding.setImmediate(&level(2));
  step(2);
  EXPECT_FALSE(shown(done));
  // Winning level 1 moves the highest level to 1, still inside 0..1, and leaves the mark off
  // because the item holds level 2.
  m.setDone(level(1), 100, 0);
  step(2);
  EXPECT_TRUE(shown(defaults));
  EXPECT_FALSE(shown(done));
  m.setDone(level(2), 100, 0);
  step(2);
  EXPECT_FALSE(shown(defaults)) << "2 is past the default range";
  EXPECT_TRUE(shown(done));
}

}  // namespace
}  // namespace levelstest
