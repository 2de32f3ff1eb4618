// The "Levels" and "Statistics" sections through the profile owner: what is saved reads back,
// damaged or edited bytes start the section over and never touch the other sections.
#include <gtest/gtest.h>

#include "levels/progress/levels_profile.h"
#include "levels/statistics/statistics_manager.h"
#include "levels/statistics/statistics_profile.h"
#include "framework/lookup/top_down_services_provider.h"
#include "persistence/container/proto_buf_models_serializer.h"
#include "tests/persistence/profile/profile_test_support.h"

namespace levelstest {
namespace {

using Vt::GameSDK::Levels::LevelsProfile;
using Vt::GameSDK::Levels::StatisticsManager;
using Vt::GameSDK::Levels::StatisticsProfile;

// Exercises the level progress and statistics sections in three ways: calls on the live objects, a
// save followed by reboot() and startAll(), and profile files put together by the test. For the
// last, containerText() serializes a model into section bytes and putProfile() stores them before
// startAll() creates the sections, so the file is in place when they load. The section pointers
// are null at first, so a test calls startAll() before it touches them, and again after a reboot
// to replace them.
template <class T>
std::string containerText(const T& model) {
  std::vector<std::uint8_t> out;
  EXPECT_EQ(Vt::Serializer::ProtoBufModelsSerializer::serialize(Vt::Serializer::MornProfileSerializer(), &model, nullptr,
                                                                false, out),
            Vt::Serializer::DeSerializationStatus::Success);
  return std::string(out.begin(), out.end());
}

class ProgressSectionsTest : public profiletest::ProfileTest {
 protected:
  // Adds the component to an inactive object and then activates it, so it wakes under its final
  // parent. Without RunServices it becomes a root object.
  template <class T>
  T& section(const std::string& name) {
    auto& o = engine::SceneObject::create(name, runServices ? &runServices->transform() : nullptr);
    o.setActive(false);
    T& s = o.addComponent<T>();
    o.setActive(true);
    step(3);
    return s;
  }
  // The profile owner and both sections, plus a plain section "Other".
  void startAll() {
    profiles = &startProfiles();
    runServices = &engine::SceneObject::create("RunServices");
    runServices->addComponent<Vt::Essentials::HierarchyServicesProvider>();
    other = &makeSection("Other");
    levels = &section<LevelsProfile>("Levels");
    stats = &section<StatisticsProfile>("Statistics");
  }

  profiletest::ProfilesHandler* profiles = nullptr;
  engine::SceneObject* runServices = nullptr;
  profiletest::TextSection* other = nullptr;
  LevelsProfile* levels = nullptr;
  StatisticsProfile* stats = nullptr;
};

TEST_F(ProgressSectionsTest, AFreshProfileHasNoProgressAndCreatesEntriesOnlyOnRequest) {
  startAll();
  EXPECT_EQ(levels->highestSucceededLevel(), 0);
  EXPECT_EQ(levels->getLevelBestResourcesValue("Level01", false), -1);
  EXPECT_EQ(levels->getLevelUniqueKills("Level01", false), 0);
  // false forbids creating the entry, so the 500 is dropped and the record stays empty.
  levels->setLevelBestResourcesValue("Level01", 500, false);
  EXPECT_TRUE(levels->record().Levels.empty());

  // true creates the entry but gives it no best value, so it still reads as -1. The second request
  // finds that entry and adds no other.
  EXPECT_EQ(levels->getLevelBestResourcesValue("Level01", true), -1);
  EXPECT_EQ(levels->getLevelBestResourcesValue("Level01", true), -1);
  EXPECT_EQ(levels->record().Levels.size(), 1u);
  levels->setLevelBestResourcesValue("level01", 300, true);
  EXPECT_EQ(levels->record().Levels.size(), 2u) << "names differing in case are separate levels";
  EXPECT_EQ(levels->getLevelBestResourcesValue("Level01", false), -1);
  EXPECT_EQ(levels->getLevelBestResourcesValue("level01", false), 300);

  int raised = 0;
  auto token = LevelsProfile::HighestSucceededLevelChanged.add([&] { ++raised; });
  // The event is raised for each call and not for each change, so setting 3 twice counts 2.
  levels->setHighestSucceededLevel(3);
  levels->setHighestSucceededLevel(3);
  // The event belongs to the class rather than to an object, so a handler left behind would
  // outlive the counter it refers to.
  LevelsProfile::HighestSucceededLevelChanged.remove(token);
  EXPECT_EQ(raised, 2);
}

TEST_F(ProgressSectionsTest, SavedProgressReadsBackAfterARestart) {
  startAll();
  levels->setHighestSucceededLevel(7);
  levels->setLevelBestResourcesValue("B", 1200, true);
  levels->setLevelUniqueKills("B", 4, true);
  levels->setLevelBestResourcesValue("A", 900, true);
  stats->setEnemyKillsZombie(6);
  stats->setEnemyKillsHuman(4);
  stats->setProtagonistDeaths(2);
  other->text = "mine";
  ASSERT_TRUE(profiles->saveProfile());

  reboot();
  startAll();
  EXPECT_EQ(levels->highestSucceededLevel(), 7);
  ASSERT_EQ(levels->record().Levels.size(), 2u);
  // Entries keep the order in which they were created, B before A, and are not sorted by name.
  EXPECT_EQ(levels->record().Levels[0].Name.value_or(""), "B");
  EXPECT_EQ(levels->record().Levels[1].Name.value_or(""), "A");
  EXPECT_EQ(levels->getLevelBestResourcesValue("B", false), 1200);
  EXPECT_EQ(levels->getLevelUniqueKills("B", false), 4);
  EXPECT_EQ(levels->getLevelBestResourcesValue("A", false), 900);
  EXPECT_EQ(stats->totalEnemyKills(), 10);
  EXPECT_EQ(stats->protagonistDeaths(), 2);
  EXPECT_EQ(other->text.value_or(""), "mine");
}

TEST_F(ProgressSectionsTest, DamagedSectionsStartOverAndLeaveTheOthersAlone) {
  SerializedStatistics goodStats;
  goodStats.EnemyKills_Zombie = 5;
  std::string damagedStats = containerText(goodStats);
  // One missing byte is enough to spoil a container that was valid before, while the levels bytes
  // never were one.
  damagedStats.pop_back();
  putProfile({{"Levels", "not a container"}, {"Statistics", damagedStats}, {"Other", "kept"}}, profilePath());
  startAll();
  EXPECT_TRUE(log().contains("[LevelsProfile] Error deserializing SerializedLevels! (Creating default)\n"));
  EXPECT_TRUE(log().contains("[StatisticsProfile] Error deserializing SerializedStatistics! (Creating default)\n"));
  EXPECT_EQ(levels->highestSucceededLevel(), 0);
  EXPECT_TRUE(levels->record().Levels.empty());
  EXPECT_EQ(stats->enemyKillsZombie(), 0);
  EXPECT_EQ(other->text.value_or(""), "kept");

  // The next save replaces the bad levels bytes with the new progress and keeps the other
  // section; the statistics, with nothing new, keep their bytes rather than an empty start.
  levels->setHighestSucceededLevel(2);
  ASSERT_TRUE(profiles->saveProfile());
  // The log goes on across the reboot, so the counts are taken here and compared afterwards.
  const int levelErrors = log().count("[LevelsProfile] Error deserializing");
  const int statErrors = log().count("[StatisticsProfile] Error deserializing");
  reboot();
  startAll();
  EXPECT_EQ(levels->highestSucceededLevel(), 2);
  EXPECT_EQ(other->text.value_or(""), "kept");
  // The save replaced the levels bytes, so they load without a new error, whereas the kept
  // statistics bytes raise theirs once more.
  EXPECT_EQ(log().count("[LevelsProfile] Error deserializing"), levelErrors);
  EXPECT_EQ(log().count("[StatisticsProfile] Error deserializing"), statErrors + 1);
}

TEST_F(ProgressSectionsTest, AnEditedBestReadsAsAbsentUntilTheNextWinOverwritesIt) {
  SerializedLevels stored;
  stored.HighestSucceededLevel = 4;
  SerializedLevel level;
  level.Name = "Level02";
  level.ResourcesBest = HackerSafeInt(800);
  level.UniqueKillsBest = HackerSafeInt(3);
  level.ResourcesBest->i2 += 100;  // an edited cost: the check word no longer matches
  level.UniqueKillsBest->checksum ^= 1;
  stored.Levels.push_back(level);
  putProfile({{"Levels", containerText(stored)}}, profilePath());
  startAll();
  EXPECT_EQ(levels->highestSucceededLevel(), 4);
  // Both spoiled fields read like ones never set, -1 and 0, while the highest level outside the
  // entry is still 4.
  EXPECT_EQ(levels->getLevelBestResourcesValue("Level02", false), -1);
  EXPECT_EQ(levels->getLevelUniqueKills("Level02", false), 0);
  // false is enough here because the entry Level02 still exists and only its fields are
  // unreadable. The write fills that entry, so the list stays at one.
  levels->setLevelBestResourcesValue("Level02", 750, false);
  EXPECT_EQ(levels->getLevelBestResourcesValue("Level02", false), 750);
  EXPECT_EQ(levels->record().Levels.size(), 1u);
}

TEST_F(ProgressSectionsTest, TheStoredTotalIsCarriedWhileTheTotalIsTheSum) {
  SerializedStatistics stored;
  // Far from 3 + 2, so a total taken from this field instead of the sum would show.
  stored.TotalEnemyKills = 99;
  stored.EnemyKills_Zombie = 3;
  stored.EnemyKills_Human = 2;
  putProfile({{"Statistics", containerText(stored)}}, profilePath());
  startAll();
  EXPECT_EQ(stats->totalEnemyKills(), 5);

  auto& manager = section<StatisticsManager>("StatisticsManager");
  int kills = 0, deaths = 0, changed = 0;
  auto k = StatisticsProfile::KillsChanged.add([&] { ++kills; });
  auto d = StatisticsProfile::ProtagonistDeathsChanged.add([&] { ++deaths; });
  auto onChanged = [&](Vt::Essentials::IDependencyObject*) { ++changed; };
  // The delegate is built on the address of onChanged, so it has to be unsubscribed before the
  // lambda goes out of scope.
  manager.subscribeChanged(Vt::Essentials::DependencyChanged::callable(&onChanged));
  // Three zombies and two humans in a run that is restarted, and the same again.
  for (int run = 0; run < 2; ++run) {
    // Each call raises a count by one, so a run makes 5 calls and both runs 10. The counts go on
    // from the stored 3 and 2.
    for (int i = 0; i < 3; ++i) manager.setEnemyKillsZombie(manager.enemyKillsZombie() + 1);
    for (int i = 0; i < 2; ++i) manager.setEnemyKillsHuman(manager.enemyKillsHuman() + 1);
  }
  manager.setProtagonistDeaths(manager.protagonistDeaths());
  StatisticsProfile::KillsChanged.remove(k);
  StatisticsProfile::ProtagonistDeathsChanged.remove(d);
  // The 5 stored kills plus two runs of 5.
  EXPECT_EQ(manager.totalEnemyKills(), 15);
  EXPECT_EQ(kills, 10);
  EXPECT_EQ(deaths, 1) << "announced also without a change";
  // Ten kill changes and the one announcement of the deaths.
  EXPECT_EQ(changed, 11);
  manager.unsubscribeChanged(Vt::Essentials::DependencyChanged::callable(&onChanged));

  ASSERT_TRUE(profiles->saveProfile());
  reboot();
  startAll();
  // The stored field comes through the save unchanged at 99, although the sum has moved to 15.
  EXPECT_EQ(stats->record().TotalEnemyKills, 99);
  EXPECT_EQ(stats->totalEnemyKills(), 15);
}

}  // namespace
}  // namespace levelstest
