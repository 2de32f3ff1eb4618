// The "auto" construction: a bridge built through the edit commands is written to the profile
// when the player leaves, and comes back from the stored section bytes on the next visit; a
// damaged "auto" starts the level empty and is replaced by the next save.
#include "scenes/constructions/level_constructions_auto_save.h"

#include <gtest/gtest.h>

#include "scenes/constructions/vidade_construction_handler.h"
#include "scenes/fader/scene_fader.h"
#include "tests/vidade/support/vidade_test.h"

namespace vidadetest {
namespace {

using namespace Vt::GameSDK::SceneConstruction;
using Vt::Essentials::ApplicationState;

// Plays several visits within one test. The scene and its handler stay alive throughout, while
// profile section, hander and auto-save are made anew for each visit from the bytes last written.
class AutoSaveTest : public VidadeTest {
 protected:
  void SetUp() override {
    VidadeTest::SetUp();
    makeBridgeLevel();
    part = std::make_shared<VidadeConstructionHandler>();
    part->linkConfigs = {woodConfig};
    part->saveStoreRule = [] { return true; };
    scene.sceneConstructionHandlers = {part};
  }

  // A level visit over the profile section as it was last written.
  struct Visit {
    LevelConstructionsProfile* section;
    // The auto-save refers to the hander and the hander to the section. Holding both by pointer
    // keeps their addresses valid when a Visit is returned, and the order of the members destroys
    // the auto-save first.
    std::unique_ptr<LevelConstructionsHander> hander;
    std::unique_ptr<LevelConstructionsAutoSave> autoSave;
  };
  Visit enter() {
    auto& o = engine::SceneObject::create("Profile");
    Visit v;
    v.section = &o.addComponent<LevelConstructionsProfile>();
    // No bytes yet means a first visit, which begins with an initial profile.
    if (written) v.section->deserialize(written);
    else v.section->createInitialProfile();
    // Stands in for the profile's save: it keeps the serialized section and reports success. The
    // section pointer is captured by value, because the local Visit does not outlive enter.
    v.hander = std::make_unique<LevelConstructionsHander>(*v.section, [this, s = v.section] {
      written = s->serialize();
      ++writes;
      return true;
    });
    v.hander->setLevelIdentifier("Level01");
    v.autoSave = std::make_unique<LevelConstructionsAutoSave>(*v.hander, scene);
    v.autoSave->enable();
    // Loads the stored "auto", if there is one, so the level must already be selected on the
    // hander.
    v.autoSave->onSceneDeserialized();
    return v;
  }

  std::shared_ptr<VidadeConstructionHandler> part;
  SceneConstructionsHandler scene;
  Vt::Serializer::HostBytes written;
  int writes = 0;
};

TEST_F(AutoSaveTest, ABridgeLeftBehindComesBackOnTheNextVisit) {
  {
    Visit v = enter();
    // Entering a level must not write; only leaving it does.
    EXPECT_EQ(writes, 0);
    anchor({0, 0});
    build({0, 0}, {2, 0});
    build({2, 0}, {4, 1});
    Vt::GameSDK::SceneFader::WillChangeScene("Menu");
    EXPECT_EQ(writes, 1) << "leaving the level writes the profile";
    // Takes the auto-save off the shared scene-change notice before the visit ends and destroys
    // it.
    v.autoSave->disable();
  }
  std::vector<int> ids;
  for (auto* l : links()) ids.push_back(l->elementId());
  // The scene is shared by both visits, so it is emptied here. Links found later can then only
  // come from the profile.
  scene.clearConstruction(false);
  ASSERT_TRUE(links().empty());

  Visit again = enter();
  ASSERT_EQ(links().size(), 2u);
  std::vector<int> back;
  for (auto* l : links()) back.push_back(l->elementId());
  // The element ids return unchanged and in the same order.
  EXPECT_EQ(back, ids);
  // Restoring a construction is not an edit, so the player cannot undo it.
  EXPECT_FALSE(ChangeHistory::canUndo());
}

TEST_F(AutoSaveTest, PauseAndQuitSaveNeitherVetoesAndADisabledAutoSaveHearsNoSceneChange) {
  Visit v = enter();
  build({0, 0}, {2, 0});
  // The count of writes goes 0, 1, 1, 2 over building, Pause, UnPause and Quit. Each call returns
  // true, which lets the change of state go ahead.
  EXPECT_TRUE(v.autoSave->applicationStateChange(ApplicationState::Pause));
  EXPECT_EQ(writes, 1);
  EXPECT_TRUE(v.autoSave->applicationStateChange(ApplicationState::UnPause));
  EXPECT_EQ(writes, 1);
  EXPECT_TRUE(v.autoSave->applicationStateChange(ApplicationState::Quit)) << "never blocks quitting";
  EXPECT_EQ(writes, 2) << "a quit without a pause just before saves";
  v.autoSave->disable();
  Vt::GameSDK::SceneFader::WillChangeScene("Menu");
  EXPECT_EQ(writes, 2) << "a disabled auto-save hears no scene change";
}

TEST_F(AutoSaveTest, ADamagedAutoStartsEmptyAndTheNextSaveReplacesIt) {
  {
    Visit v = enter();
    SceneConstruction bad;
    bad.ConstructionName = "auto";
    SceneConstructionData d;
    d.ConstructionType = kVidadeConstructionHandlerType;
    d.ConstructionData = std::vector<uint8_t>{1, 2, 3};
    bad.ConstructionData->push_back(d);
    // A proper save first creates the "auto" slot, whose stored bytes are then overwritten.
    ASSERT_EQ(v.hander->saveLevelConstruction(bad), LevelConstructionsHander::SaveResult::Saved);
    // Bytes that are no scene construction at all.
    (*v.section->levelConstructions()[0].LevelConstructions)[0].ConstructionData = std::vector<uint8_t>{0xff, 0xff, 0xff, 0x7f};
    // The damage was done directly in the section, past the save callback, so the bytes for the
    // next visit have to be refreshed by hand.
    written = v.section->serialize();
    v.autoSave->disable();
  }
  Visit v = enter();
  EXPECT_TRUE(v.autoSave->autosaveLoaded()) << "auto-save stays on after a failed load";
  EXPECT_TRUE(links().empty());
  build({0, 0}, {2, 0});
  // Preparing the damaged slot has already caused a write, so the test compares with the count at
  // this point.
  const int before = writes;
  Vt::GameSDK::SceneFader::WillChangeScene("Menu");
  EXPECT_EQ(writes, before + 1);
  SceneConstruction c = v.hander->getLevelConstruction("auto");
  // A valid result shows that the stored bytes decode again, and the single entry that the new
  // save replaced the old content and did not add to it.
  ASSERT_TRUE(c.isValid());
  ASSERT_EQ(c.ConstructionData->size(), 1u);
}

}  // namespace
}  // namespace vidadetest
