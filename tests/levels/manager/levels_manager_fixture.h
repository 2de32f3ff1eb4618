// Test support: the profile, its "Levels" section and a levels manager over a table of
// generated levels "Level1" ... "LevelN".
#pragma once
#include <memory>
#include <string>

#include "framework/bindings/root_bindings.h"
#include "framework/lookup/top_down_services_provider.h"
#include "levels/manager/levels_manager.h"
#include "levels/progress/levels_profile.h"
#include "levels/widgets/level_root_binding.h"
#include "tests/persistence/profile/profile_test_support.h"

namespace levelstest {

using Vt::GameSDK::Levels::Level;
using Vt::GameSDK::Levels::LevelsManager;
using Vt::GameSDK::Levels::LevelsProfile;

// Writes the header and one row per level, numbered from 1: the second row is "Level2,N2,D". With
// 0 levels only the header is left, which gives an empty table.
inline std::string tableOf(int levels) {
  std::string text = "SceneFileName,LevelNameLokaKey,LevelDescriptionLokaKey\n";
  for (int i = 1; i <= levels; ++i) text += "Level" + std::to_string(i) + ",N" + std::to_string(i) + ",D\n";
  return text;
}

// Tests call start first, since the pointers below are null until then and level reads through the
// manager.
class LevelsManagerTest : public profiletest::ProfileTest {
 protected:
  void TearDown() override {
    // This event is shared by all managers, and its handlers may hold references to a finished
    // test's locals.
    LevelsManager::LevelOfPackageDone.clear();
    ProfileTest::TearDown();
  }

  // The profile, the "Levels" section and a manager reading a table of `count` levels.
  // With `withSelectionBindings` the selection lives in two named bindings below the manager,
  // as in the game.
  LevelsManager& start(int count, int highestSucceeded = 0, bool withSelectionBindings = false) {
    startProfiles();
    runServices = &engine::SceneObject::create("RunServices");
    runServices->addComponent<Vt::Essentials::HierarchyServicesProvider>();
    auto& p = engine::SceneObject::create("Levels", &runServices->transform());
    p.setActive(false);
    profile = &p.addComponent<LevelsProfile>();
    p.setActive(true);
    // The section needs frames to come up before a highest level is written to it and before the
    // manager is made.
    step(3);
    // Zero writes nothing and leaves the section's own value.
    if (highestSucceeded) profile->setHighestSucceededLevel(highestSucceeded);
    auto& m = engine::SceneObject::create("LevelsManager", &runServices->transform());
    // Inactive while it is set up, so that the manager wakes with its table, file check and
    // binding names in place.
    m.setActive(false);
    manager = &m.addComponent<LevelsManager>();
    manager->levelConfigurationsFile = std::make_shared<engine::TextAsset>("LevelTable.csv", tableOf(count));
    manager->cacheAllLevelsHeadersOnStart = false;
    // Every name passes, so no generated row depends on a scene file being there.
    manager->sceneFileExists = [](const std::string&) { return true; };
    if (withSelectionBindings) {
      auto& episode = engine::SceneObject::create("SelectedLevelPackage", &m.transform());
      episodeBinding = &episode.addComponent<Vt::Essentials::IntRootBinding>();
      // The inject names here must equal the names handed to the manager below, or it could not
      // find the bindings.
      episodeBinding->setInjectName("SelectedLevelPackage");
      auto& chosen = engine::SceneObject::create("SelectedLevel", &m.transform());
      levelBinding = &chosen.addComponent<Vt::GameSDK::Levels::LevelRootBinding>();
      levelBinding->setInjectName("SelectedLevel");
      manager->selectedLevelPackageBindingName = "SelectedLevelPackage";
      manager->selectedLevelBindingName = "SelectedLevel";
    }
    m.setActive(true);
    step(3);
    return *manager;
  }
  // Level numbers count from 1 and positions from 0, so level(1) is the first entry. A number
  // outside the table throws from at().
  Level& level(int number) { return *manager->levels().at(static_cast<size_t>(number - 1)); }

  engine::SceneObject* runServices = nullptr;
  LevelsProfile* profile = nullptr;
  LevelsManager* manager = nullptr;
  // Set only when start is asked for selection bindings; otherwise both stay null.
  Vt::Essentials::IntRootBinding* episodeBinding = nullptr;
  Vt::GameSDK::Levels::LevelRootBinding* levelBinding = nullptr;
};

}  // namespace levelstest
