// Test support: the profile, its "Levels" section and a levels manager over a table of
// generated levels "Level1" ... "LevelN".
#pragma once
#include <memory>
#include <string>

#include "framework/lookup/top_down_services_provider.h"
#include "levels/manager/levels_manager.h"
#include "levels/progress/levels_profile.h"
#include "tests/persistence/profile/profile_test_support.h"

namespace levelstest {

using Vt::GameSDK::Levels::Level;
using Vt::GameSDK::Levels::LevelsManager;
using Vt::GameSDK::Levels::LevelsProfile;

inline std::string tableOf(int levels) {
  std::string text = "SceneFileName,LevelNameLokaKey,LevelDescriptionLokaKey\n";
  for (int i = 1; i <= levels; ++i) text += "Level" + std::to_string(i) + ",N" + std::to_string(i) + ",D\n";
  return text;
}

class LevelsManagerTest : public profiletest::ProfileTest {
 protected:
  void TearDown() override {
    LevelsManager::LevelOfPackageDone.clear();
    ProfileTest::TearDown();
  }

  // The profile, the "Levels" section and a manager reading a table of `count` levels.
  LevelsManager& start(int count, int highestSucceeded = 0) {
    startProfiles();
    runServices = &engine::SceneObject::create("RunServices");
    runServices->addComponent<Vt::Essentials::HierarchyServicesProvider>();
    auto& p = engine::SceneObject::create("Levels", &runServices->transform());
    p.setActive(false);
    profile = &p.addComponent<LevelsProfile>();
    p.setActive(true);
    step(3);
    if (highestSucceeded) profile->setHighestSucceededLevel(highestSucceeded);
    auto& m = engine::SceneObject::create("LevelsManager", &runServices->transform());
    m.setActive(false);
    manager = &m.addComponent<LevelsManager>();
    manager->levelConfigurationsFile = std::make_shared<engine::TextAsset>("LevelTable.csv", tableOf(count));
    manager->cacheAllLevelsHeadersOnStart = false;
    manager->sceneFileExists = [](const std::string&) { return true; };
    m.setActive(true);
    step(3);
    return *manager;
  }
  Level& level(int number) { return *manager->levels().at(static_cast<size_t>(number - 1)); }

  engine::SceneObject* runServices = nullptr;
  LevelsProfile* profile = nullptr;
  LevelsManager* manager = nullptr;
};

}  // namespace levelstest
