// The episode and level screens' parts over a real levels manager whose selection lives in
// two named bindings: the level list of the selected episode and its reselection, the item
// buttons and visibilities, and the episode label.
#include <gtest/gtest.h>

#include <string>

#include "core/localisation/configurable_localizer.h"
#include "engine/ui/graphic.h"
#include "engine/ui/selectable.h"
#include "framework/bindings/root_bindings.h"
#include "levels/screens/episode_text.h"
#include "levels/screens/level_selection_components.h"
#include "levels/screens/levels_list_creator.h"
#include "levels/widgets/level_root_binding.h"
#include "scenes/service/scene_deserializer.h"
#include "tests/levels/manager/levels_manager_fixture.h"

namespace levelstest {
namespace {

using Vt::GameSDK::Levels::EpisodeText;
using Vt::GameSDK::Levels::LevelRootBinding;
using Vt::GameSDK::Levels::LevelSelectedVisibility;
using Vt::GameSDK::Levels::LevelsListCreator;
using Vt::GameSDK::Levels::SelectLevelButton;

class LevelSelectionTest : public LevelsManagerTest {
 protected:
  // A list under the run's services with an item template carrying a level binding, a select
  // button and a selected-marker.
  LevelsListCreator& makeList() {
    auto& holder = engine::SceneObject::create("Templates", &runServices->transform());
    holder.setActive(false);
    auto& item = engine::SceneObject::create("Item", &holder.transform());
    item.addComponent<engine::ui::Button>();
    item.addComponent<LevelRootBinding>();
    item.addComponent<SelectLevelButton>().Source2Name = "SelectedLevel";
    auto& marker = engine::SceneObject::create("Marker", &item.transform());
    marker.addComponent<LevelSelectedVisibility>().Source2Name = "SelectedLevel";
    engine::SceneObject::create("Shown", &marker.transform()).setActive(false);
    auto& o = engine::SceneObject::create("List", &runServices->transform());
    o.setActive(false);
    auto& list = o.addComponent<LevelsListCreator>();
    list.prefab = &item;
    list.selectedLevelBindingName = "SelectedLevel";
    o.setActive(true);
    step(4);
    return list;
  }
  engine::SceneObject* item(const LevelsListCreator& list, int levelNumber) {
    engine::Transform* t = list.transform().find("Level" + std::to_string(levelNumber));
    return t ? &t->sceneObject() : nullptr;
  }
  static bool markerShown(engine::SceneObject& item) {
    engine::Transform* shown = item.transform().find("Marker")->find("Shown");
    return shown && shown->sceneObject().activeSelf();
  }
};

TEST_F(LevelSelectionTest, TheListShowsTheSelectedEpisodeAndChoosesItsLastLevelWhenTheSelectionIsElsewhere) {
  LevelsManager& m = start(16, 0, true);
  m.setSelectedLevel(&level(3));
  m.setSelectedLevelPackage(2);
  EXPECT_EQ(episodeBinding->data(), 2);
  LevelsListCreator& list = makeList();
  ASSERT_EQ(list.instanceCount(), 8);
  ASSERT_EQ(list.transform().children().size(), 8u);
  for (int n = 9; n <= 16; ++n) {
    engine::SceneObject* o = item(list, n);
    ASSERT_NE(o, nullptr) << n;
    EXPECT_EQ(o->getComponent<LevelRootBinding>()->data(), &level(n));
  }
  EXPECT_EQ(m.selectedLevel(), &level(16));
  // The level scene follows a choice made through the binding.
  EXPECT_EQ(Vt::GameSDK::SceneDeserializer_Morn::selectedLevel(), std::optional<std::string>("Level16"));
  step(2);
  EXPECT_TRUE(markerShown(*item(list, 16)));
  EXPECT_FALSE(markerShown(*item(list, 9)));

  // A click on an item selects its level; a rebuild inside the episode keeps that choice.
  item(list, 10)->getComponent<SelectLevelButton>()->click();
  step(2);
  EXPECT_EQ(m.selectedLevel(), &level(10));
  EXPECT_TRUE(markerShown(*item(list, 10)));
  EXPECT_FALSE(markerShown(*item(list, 16)));
  list.RecreateList();
  step(1);
  EXPECT_EQ(list.transform().children().size(), 8u);
  EXPECT_EQ(m.selectedLevel(), &level(10));

  // Another episode replaces every item.
  m.setSelectedLevelPackage(1);
  list.RecreateList();
  step(1);
  EXPECT_EQ(list.transform().children().size(), 8u);
  EXPECT_NE(item(list, 1), nullptr);
  EXPECT_EQ(item(list, 9), nullptr);
  EXPECT_EQ(m.selectedLevel(), &level(8));
}

TEST_F(LevelSelectionTest, WithoutASelectedEpisodeTheListIsEmpty) {
  start(0, 0, true);
  LevelsListCreator& list = makeList();
  EXPECT_EQ(list.instanceCount(), 0);
  EXPECT_EQ(manager->selectedLevel(), nullptr);
}

TEST_F(LevelSelectionTest, TheEpisodeLabelTakesItsTitleAndTheEpisodesName) {
  start(8, 0, true);
  auto& lo = engine::SceneObject::create("Localizer");
  lo.setActive(false);
  auto& localizer = lo.addComponent<Vt::Essentials::ConfigurableLocalizer>();
  localizer.localisations = {Vt::Essentials::ConfigurableLocalizer::LanguageConfig(
      Vt::Essentials::LanguageId::English, "en", "English",
      std::make_shared<engine::TextAsset>("en", "LC_EP\tEpisode {0}\r\nLC_LevelPack03\tHills\r\nLC_LevelPack012\tCoast"))};
  lo.setActive(true);
  step(3);
  auto& o = engine::SceneObject::create("Label");
  o.setActive(false);
  o.addComponent<engine::ui::Text>();
  auto& text = o.addComponent<EpisodeText>();
  text.key = "LC_EP";
  o.setActive(true);
  step(3);
  EXPECT_EQ(text.textFor(3), "<uppercase>Episode 3</uppercase> - Hills");
  // The pattern puts the number after "0": episode 12 has the id LC_LevelPack012.
  EXPECT_EQ(text.textFor(12), "<uppercase>Episode 12</uppercase> - Coast");
  text.key = "  ";
  EXPECT_EQ(text.textFor(3), "");
}

}  // namespace
}  // namespace levelstest
