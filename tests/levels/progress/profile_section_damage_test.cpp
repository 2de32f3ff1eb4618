// One damaged section inside a readable "Profile.dat", for every section that carries the
// player's progress, cut and flipped, with and without a good backup: the damaged file is kept
// aside, the section comes back from the backup when it can, and otherwise neither an empty
// section nor a backup is ever written from the profile that lost it.
#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "framework/lookup/top_down_services_provider.h"
#include "levels/progress/levels_profile.h"
#include "levels/sequences/sequences_profile.h"
#include "levels/statistics/statistics_profile.h"
#include "scenes/constructions/level_constructions_profile.h"
#include "tests/persistence/profile/profile_test_support.h"

namespace levelstest {
namespace {

namespace fs = std::filesystem;
using Vt::GameSDK::Levels::LevelsProfile;
using Vt::GameSDK::Levels::SequencesProfile;
using Vt::GameSDK::Levels::StatisticsProfile;
using Vt::GameSDK::SceneConstruction::LevelConstructionsProfile;
using Vt::GameSDK::SceneConstruction::SerializedLevelConstruction;
using Vt::GameSDK::SceneConstruction::SerializedLevelConstructions;

// Saves a profile with progress in four sections, rewrites it with one section's bytes spoiled,
// restarts, and checks what is loaded and what later saves write. Each case names the section, the
// kind of damage and whether the backup file survives. The fixture creates the profile owner first
// and then the sections under RunServices, and keeps plain pointers to them, which startAll()
// replaces after reboot(). The file helpers read sections straight from disk, so the checks cover
// stored bytes as well as values in memory.
enum class Damage { Cut, Flipped };
enum class Backup { Good, None };

struct Case {
  const char* section;
  Damage damage;
  Backup backup;
};

// Builds the readable part of the test name, such as Levels_Cut_GoodBackup. GoogleTest wants these
// names unique and made of letters, digits and underscores, so a new section id has to fit that.
std::string caseName(const ::testing::TestParamInfo<Case>& info) {
  return std::string(info.param.section) + (info.param.damage == Damage::Cut ? "_Cut" : "_Flipped") +
         (info.param.backup == Backup::Good ? "_GoodBackup" : "_NoBackup");
}

std::vector<std::uint8_t> fileBytes(const fs::path& p) {
  const std::string raw = fstest::fileText(p);
  return {raw.begin(), raw.end()};
}

// An unreadable file is reported as a failure but gives an empty container, so the caller goes on
// without dereferencing a missing profile.
Vt::GameSDK::ProfileContainer sectionsIn(const fs::path& p) {
  auto read = Vt::GameSDK::readProfileFile(fileBytes(p));
  EXPECT_TRUE(read.ok()) << p;
  return read.ok() ? *read.profile : Vt::GameSDK::ProfileContainer{};
}

// nullopt means that the section is absent or has no data, which differs from a section with an
// empty byte list.
Vt::Serializer::HostBytes sectionIn(const fs::path& p, const std::string& id) {
  const auto sections = sectionsIn(p);
  const auto* s = sections.find(id);
  return s ? s->ProfileHandlerData : std::nullopt;
}

class ProfileSectionDamageTest : public profiletest::ProfileTest, public ::testing::WithParamInterface<Case> {
 protected:
  // The object is inactive while the component is added, so the section wakes on setActive(true);
  // the three steps give it time to start up before the test reads it.
  template <class T>
  T& section(const std::string& name) {
    auto& o = engine::SceneObject::create(name, &runServices->transform());
    o.setActive(false);
    T& s = o.addComponent<T>();
    o.setActive(true);
    step(3);
    return s;
  }
  // The profile owner comes first, and the services provider is in place before the sections are
  // created below it. Calling this again after reboot() overwrites all six pointers; until then
  // they refer to the previous run.
  void startAll() {
    profiles = &startProfiles();
    runServices = &engine::SceneObject::create("RunServices");
    runServices->addComponent<Vt::Essentials::HierarchyServicesProvider>();
    levels = &section<LevelsProfile>("Levels");
    stats = &section<StatisticsProfile>("Statistics");
    sequences = &section<SequencesProfile>("Sequences");
    constructions = &section<LevelConstructionsProfile>("Constructions");
  }
  // Hides the base version in order to register the four section types again, the same ones
  // SetUp() adds. A new section type has to be added in both places.
  void reboot() {
    profiletest::ProfileTest::reboot();
    app().types().add<LevelsProfile>();
    app().types().add<StatisticsProfile>();
    app().types().add<SequencesProfile>();
    app().types().add<LevelConstructionsProfile>();
  }
  void SetUp() override {
    profiletest::ProfileTest::SetUp();
    app().types().add<LevelsProfile>();
    app().types().add<StatisticsProfile>();
    app().types().add<SequencesProfile>();
    app().types().add<LevelConstructionsProfile>();
  }

  // The player's progress in every section, saved into both files.
  void makeProgress() {
    levels->setHighestSucceededLevel(7);
    levels->setLevelBestResourcesValue("Meadow_03", 1240, true);
    stats->setEnemyKillsZombie(5);
    sequences->addFinished("Tutorial_FirstPlanks");
    SerializedLevelConstructions level;
    level.LevelName = "Meadow_03";
    SerializedLevelConstruction bridge;
    bridge.ConstructionName = "auto";
    bridge.ConstructionData = std::vector<std::uint8_t>{1, 2, 3, 4};
    level.LevelConstructions->push_back(bridge);
    constructions->levelConstructions().push_back(level);
    // A fatal assertion only leaves this function, hence the HasFatalFailure() check in the test
    // after the call.
    ASSERT_EQ(profiles->save(), profiletest::ProfilesHandler::SaveResult::Written);
  }

  // Whether a section holds the progress above, or nothing (its initial data).
  bool holdsProgress(const std::string& id) {
    // Both values have to survive, the highest level 7 and the best value 1240. Passing false asks
    // without creating an entry, so the check itself changes nothing.
    if (id == "Levels") return levels->highestSucceededLevel() == 7 && levels->getLevelBestResourcesValue("Meadow_03", false) == 1240;
    if (id == "Statistics") return stats->enemyKillsZombie() == 5;
    if (id == "Sequences") return sequences->isFinished("Tutorial_FirstPlanks");
    // Any id not named above means the constructions, so a further section needs its own branch
    // here and in the two functions below.
    return constructions->levelConstructions().size() == 1u;
  }
  bool holdsNothing(const std::string& id) {
    if (id == "Levels") return levels->highestSucceededLevel() == 0 && levels->record().Levels.empty();
    if (id == "Statistics") return stats->enemyKillsZombie() == 0;
    if (id == "Sequences") return sequences->finishedSequences().empty();
    return constructions->levelConstructions().empty();
  }
  // New progress in the section after it started over.
  void progressIn(const std::string& id) {
    // The values differ from the initial ones, for example 1 against 0, so the next save has
    // something new to write.
    if (id == "Levels") levels->setHighestSucceededLevel(1);
    else if (id == "Statistics") stats->setEnemyKillsZombie(1);
    else if (id == "Sequences") sequences->addFinished("Intro");
    else constructions->levelConstructions().emplace_back().LevelName = "Sandbox_01";
  }

  profiletest::ProfilesHandler* profiles = nullptr;
  engine::SceneObject* runServices = nullptr;
  LevelsProfile* levels = nullptr;
  StatisticsProfile* stats = nullptr;
  SequencesProfile* sequences = nullptr;
  LevelConstructionsProfile* constructions = nullptr;
};

TEST_P(ProfileSectionDamageTest, TheSectionIsRecoveredOrKeptAndNeverSavedEmpty) {
  const Case c = GetParam();
  const std::string id = c.section;
  startAll();
  makeProgress();
  if (HasFatalFailure()) return;
  const Vt::Serializer::HostBytes good = sectionIn(profilePath(), id);
  // More than 8 bytes make sure that resize(6) shortens the section instead of padding it, and
  // that there is a first byte to flip.
  ASSERT_TRUE(good && good->size() > 8) << id;

  // The same file with one section damaged: still a valid container with a good checksum.
  Vt::GameSDK::ProfileContainer damaged = sectionsIn(profilePath());
  std::vector<std::uint8_t> bad = *good;
  if (c.damage == Damage::Cut)
    bad.resize(6);  // inside the section's own header
  else
    bad[0] ^= 0xFF;  // its header length
  damaged.replace(id, bad);
  std::vector<std::uint8_t> damagedFile;
  ASSERT_EQ(Vt::GameSDK::writeProfileFile(damaged, damagedFile), Vt::Serializer::DeSerializationStatus::Success);
  // Only the main file is overwritten; the backup still holds the sections saved by
  // makeProgress().
  fstest::putFile(profilePath(), std::string(damagedFile.begin(), damagedFile.end()));
  if (c.backup == Backup::None) fs::remove(backupPath());

  reboot();
  startAll();
  // The file as it was read is kept aside, whatever comes of the section.
  ASSERT_TRUE(fs::exists(corruptPath())) << log().dump();
  EXPECT_EQ(fileBytes(corruptPath()), damagedFile);
  EXPECT_TRUE(log().contains("[ProfilesHandler] The section \"" + id + "\" of the profile cannot be read."));
  // SceenConstructions is spelled as the section's id and has to match it exactly. The comparison
  // with id is by text, since id is a std::string.
  for (const char* other : {"Levels", "Statistics", "Sequences", "SceenConstructions"}) {
    if (other == id) continue;
    EXPECT_TRUE(holdsProgress(other)) << other << " lost with " << id;
  }

  if (c.backup == Backup::Good) {
    EXPECT_TRUE(holdsProgress(id)) << "the backup's section was not taken";
    EXPECT_TRUE(profiles->lostSections().empty());
    ASSERT_EQ(profiles->save(), profiletest::ProfilesHandler::SaveResult::Written);
    // The save brings the recovered bytes back into the main file, and the backup has the same
    // ones afterwards.
    EXPECT_EQ(sectionIn(profilePath(), id), good);
    EXPECT_EQ(sectionIn(backupPath(), id), good);
    return;
  }

  EXPECT_TRUE(holdsNothing(id));
  EXPECT_EQ(profiles->lostSections(), std::vector<std::string>{id});
  // Nothing new in the section: a save keeps its damaged bytes rather than an empty start,
  // and writes no backup from a profile that lost a section.
  ASSERT_EQ(profiles->save(), profiletest::ProfilesHandler::SaveResult::Written);
  // Covers both kinds of damage: after a cut these are the 6 remaining bytes, after a flip the
  // full length with its first byte inverted.
  EXPECT_EQ(sectionIn(profilePath(), id), Vt::Serializer::HostBytes(bad));
  EXPECT_FALSE(fs::exists(backupPath()));
  // New progress there is saved; still no backup in this run.
  progressIn(id);
  ASSERT_EQ(profiles->save(), profiletest::ProfilesHandler::SaveResult::Written);
  EXPECT_NE(sectionIn(profilePath(), id), Vt::Serializer::HostBytes(bad));
  EXPECT_FALSE(fs::exists(backupPath()));
}

// Four sections, two kinds of damage and two backup states give these 16 cases. An id added here
// also has to be created in startAll(), filled in makeProgress() and listed in the loop over the
// other sections.
INSTANTIATE_TEST_SUITE_P(EverySection, ProfileSectionDamageTest,
                         ::testing::Values(Case{"Levels", Damage::Cut, Backup::Good},
                                           Case{"Levels", Damage::Flipped, Backup::Good},
                                           Case{"Levels", Damage::Cut, Backup::None},
                                           Case{"Levels", Damage::Flipped, Backup::None},
                                           Case{"Statistics", Damage::Cut, Backup::Good},
                                           Case{"Statistics", Damage::Flipped, Backup::Good},
                                           Case{"Statistics", Damage::Cut, Backup::None},
                                           Case{"Statistics", Damage::Flipped, Backup::None},
                                           Case{"Sequences", Damage::Cut, Backup::Good},
                                           Case{"Sequences", Damage::Flipped, Backup::Good},
                                           Case{"Sequences", Damage::Cut, Backup::None},
                                           Case{"Sequences", Damage::Flipped, Backup::None},
                                           Case{"SceenConstructions", Damage::Cut, Backup::Good},
                                           Case{"SceenConstructions", Damage::Flipped, Backup::Good},
                                           Case{"SceenConstructions", Damage::Cut, Backup::None},
                                           Case{"SceenConstructions", Damage::Flipped, Backup::None}),
                         caseName);

}  // namespace
}  // namespace levelstest
