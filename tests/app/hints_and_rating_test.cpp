// The hint pages in the main menu and the rating prompt on the finish screen, driven by
// clicks: paging through the offered pages, more pages for a later level, and the prompt that
// opens after a won level once the player builds again, never over the finish screen.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <string>

#include "app/game_scenes.h"
#include "app/level_finish_view.h"
#include "app/level_view.h"
#include "engine/core/rect_transform.h"
#include "engine/core/scene_object.h"
#include "engine/scene/instantiate.h"
#include "persistence/serializer/host_serializer.h"
#include "engine/ui/ui_module.h"
#include "framework/states/state_manager.h"
#include "levels/finish/level_finish_handler.h"
#include "levels/hints/rating.h"
#include "levels/manager/levels_manager.h"
#include "levels/progress/levels_profile.h"
#include "tests/app/support/level_scene_test.h"
#include "vidade/commands/add_remove_vidade_link.h"
#include "vidade/elements/vidade_joint.h"
#include "vidade/elements/vidade_link_component.h"
#include "vidade/history/change_history.h"

namespace {

namespace fs = std::filesystem;
using Vt::GameSDK::Levels::LevelFinishHandler;
using Vt::GameSDK::Levels::LevelsManager;
using Vt::GameSDK::Levels::Rating;

class HintsAndRatingTest : public app::testing::LevelSceneTest {
 protected:
  void SetUp() override { EngineTest::SetUp(); }
  // Where a control sits: its screens fill the canvas, so its own position is from the centre.
  static engine::Vec2 at(const char* object) {
    engine::SceneObject* o = engine::SceneObject::find(object);
    EXPECT_NE(o, nullptr) << object;
    return o && o->rectTransform() ? o->rectTransform()->anchoredPosition() : engine::Vec2{0, 9999};
  }
  void press(const char* object) { click(at(object)); }
  static bool pageShown(const std::string& page) {
    engine::SceneObject* o = engine::SceneObject::find("HintPage_" + page);
    engine::Transform* content = o ? o->transform().find("Content") : nullptr;
    return content && content->sceneObject().activeInHierarchy();
  }
  static void keepShot(const char* name) {
    if (const char* shots = std::getenv("HINTS_SHOTS")) engine::ui::saveScreenshot((fs::path(shots) / name).string());
  }
  Vt::Essentials::StateManager* menuStates() {
    engine::SceneObject* o = engine::SceneObject::find("MenuStates");
    return o ? o->getComponent<Vt::Essentials::StateManager>() : nullptr;
  }

  // Builds a straight deck over the gap, runs until both survivors wait in the finish area and
  // finishes the level.
  void winTheLevel() {
    LevelFinishHandler& handler = *LevelFinishHandler::instance();
    const auto* materials = engine::findObjectOfType<app::LevelMaterials>();
    ASSERT_NE(materials, nullptr);
    for (float x = -4.0f; x < 4.0f; x += 2.0f) {
      Vt::VavaveReriRIZ::AddRemoveVidadeLink::BuildVidadeLinkCommand c;
      c.LinkConfig = materials->road;
      c.StartJointPosition_PS = {x, 0.0f};
      c.EndJointPosition_PS = {x + 2.0f, 0.0f};
      ASSERT_TRUE(Vt::Undo::ChangeHistory::performCommand(c, true));
    }
    click({app::kModeButtonX, app::kHudY});
    ASSERT_TRUE(app().stepUntil([&] { return handler.canFinishLevel(); }, 3000)) << "the survivors never arrived";
    step(30);
    click({0, app::kFinishButtonY});
    step(3);
    ASSERT_TRUE(states->isSet(app::kIngameLayer, app::kFinishMode));
  }
};

TEST_F(HintsAndRatingTest, HintPagesPageThroughWhatTheSelectedLevelHasReached) {
  app::testing::LevelSceneOptions options;
  options.allContentLevels = true;
  bootToMainMenu(options);
  ASSERT_NE(menuStates(), nullptr);
  EXPECT_FALSE(shown("HintsScreen"));
  press("Hints");
  ASSERT_TRUE(shown("HintsScreen"));
  EXPECT_TRUE(menuStates()->isSet("Menu", "Hints"));
  // The first level offers the three pages for everyone.
  EXPECT_TRUE(pageShown("Triangles"));
  EXPECT_EQ(text("HintPageCount"), "1 / 3");
  keepShot("hints_first_page.png");

  press("HintNext");
  EXPECT_TRUE(pageShown("Anchors"));
  EXPECT_FALSE(pageShown("Triangles"));
  EXPECT_EQ(text("HintPageCount"), "2 / 3");
  press("HintNext");
  press("HintNext");
  EXPECT_TRUE(pageShown("Triangles")) << "Next from the last page returns to the first";
  press("HintPrevious");
  EXPECT_TRUE(pageShown("Budget"));
  EXPECT_EQ(text("HintPageCount"), "3 / 3");

  // A later level offers its pages too; paging reaches them.
  LevelsManager& levels = *LevelsManager::instance();
  levels.setSelectedLevelPackage(1);
  step(2);
  ASSERT_GE(levels.getLevelsOfSelectedPackage().size(), 5u);
  levels.setSelectedLevel(levels.getLevelsOfSelectedPackage()[4]);
  step(3);
  press("HintNext");
  EXPECT_TRUE(pageShown("Testing"));
  EXPECT_EQ(text("HintPageCount"), "4 / 5");
  press("HintNext");
  EXPECT_TRUE(pageShown("Waypoints"));
  keepShot("hints_later_page.png");

  // Back on the first level, the page it does not offer gives way to the first one.
  levels.setSelectedLevel(levels.getLevelsOfSelectedPackage()[0]);
  step(3);
  EXPECT_TRUE(pageShown("Triangles"));
  EXPECT_EQ(text("HintPageCount"), "1 / 3");

  press("HintsBack");
  EXPECT_FALSE(shown("HintsScreen"));
  EXPECT_TRUE(menuStates()->isSet("Menu", "Main"));
}

TEST_F(HintsAndRatingTest, RatingPromptWaitsForBuildModeAndOpensOncePerNumber) {
  bootToMainMenu();
  auto* rating = engine::findObjectOfType<Rating>();
  ASSERT_NE(rating, nullptr) << "the prompt is one of the run's services";
  EXPECT_FALSE(rating->Rated());
  rating->occurrancesOnFinishedLevels = {1};
  enterLevelFromMenu();
  EXPECT_FALSE(shown("RatingWindow"));
  winTheLevel();
  // Never over the finish screen: it waits.
  step(120);
  EXPECT_FALSE(shown("RatingWindow")) << "the prompt opened over the finish screen";
  EXPECT_TRUE(shown("FinishScreen"));
  click({0, app::kFinishRetryY});
  ASSERT_TRUE(states->isSet(app::kIngameLayer, app::kBuildMode));
  ASSERT_TRUE(app().stepUntil([] { return shown("RatingWindow"); }, 120)) << "the prompt never opened";
  EXPECT_TRUE(states->isSet("Windows", "Rating"));
  step(2);
  keepShot("rating_prompt.png");

  // Not now: the window closes and stays closed for this number, whatever raises it again.
  press("RatingLater");
  EXPECT_FALSE(shown("RatingWindow"));
  EXPECT_EQ(states->getState("Windows"), "");
  EXPECT_FALSE(rating->Rated());
  Vt::GameSDK::Levels::LevelsProfile::HighestSucceededLevelChanged.invoke();
  step(60);
  EXPECT_FALSE(shown("RatingWindow")) << "the prompt came again within its interval";

  // The rated button is what the section stores.
  engine::SceneObject* done = engine::SceneObject::find("RatingWindowVisibility");
  ASSERT_NE(done, nullptr);
  engine::Transform* button = done->transform().find("RatingWindow/RatingDone");
  ASSERT_NE(button, nullptr);
  auto* rated = button->sceneObject().getComponent<Vt::GameSDK::Levels::Rating_SetRatedButton>();
  ASSERT_NE(rated, nullptr);
  rated->click();
  EXPECT_TRUE(rating->Rated());
  EXPECT_EQ(rating->serialize(), (Vt::Serializer::HostBytes{std::vector<std::uint8_t>{1}}));
}

}  // namespace
