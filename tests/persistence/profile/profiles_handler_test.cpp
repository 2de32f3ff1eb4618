/*
 * Follows the profile through normal play: the first start, feeding sections to their owners,
 * saving, and the saves caused by pause and quit. Stored sections wait in the profile owner until
 * a handler with the same id registers, and a save joins the unclaimed ones with freshly
 * serialized ones. The timing tests count completed writes in the log and step frame by frame,
 * because whether a pause or quit saves depends on how many frames have passed since the start,
 * the last pause or the last resume.
 */
#include <gtest/gtest.h>

#include <filesystem>

#include "engine/loop/time.h"
#include "persistence/profile/profiles_handler_loading_manager_sync.h"
#include "persistence/profile/vt_cairn_profile.h"
#include "tests/persistence/profile/profile_test_support.h"

namespace profiletest {
namespace {

namespace fs = std::filesystem;
using Vt::Essentials::AppStateHandler;
using ApplicationState = Vt::Essentials::ApplicationState;
using SaveResult = ProfilesHandler::SaveResult;

TEST_F(ProfileTest, FirstStartWritesAnEmptyProfileAndHandlersStartFromTheirInitialData) {
  startProfiles();
  EXPECT_LOGGED(log(), "[ProfilesHandler] No profile-file exists. Creating new.");
  EXPECT_EQ(sectionsOf(profilePath()), Sections{});
  EXPECT_EQ(sectionsOf(backupPath()), Sections{});
  TextSection& levels = makeSection("Levels");
  // Only the initial data is asked for: a section missing from the file is not reported as a
  // deserialize of none.
  EXPECT_EQ(journal, (std::vector<std::string>{"Levels:initial"}));
  EXPECT_EQ(levels.text, "initial");
  EXPECT_EQ(ProfilesHandler::instance()->save(), SaveResult::Written);
  EXPECT_EQ(sectionsOf(profilePath()), (Sections{{"Levels", "initial"}}));
  EXPECT_LOGGED(log(), "[ProfileStorage] Writing profile complete");
}

TEST_F(ProfileTest, SectionsReachTheirOwnersWhenTheyRegister) {
  putProfile({{"Levels", "L1"}, {"Rating", "R"}}, profilePath());
  ProfilesHandler& profiles = startProfiles();
  EXPECT_LOGGED(log(), "[ProfileStorage] Reading profile");
  // Loading alone registers nobody; both stored sections wait for an owner.
  EXPECT_TRUE(profiles.profileDataHandlers().empty());
  TextSection& levels = makeSection("Levels");
  TextSection& stats = makeSection("Statistics");
  EXPECT_EQ(levels.text, "L1");
  EXPECT_EQ(stats.text, "initial");
  // Counts handlers, not stored sections: Statistics is included without stored data, while Rating
  // has data but no handler.
  EXPECT_EQ(profiles.profileDataHandlers().size(), 2u);
}

TEST_F(ProfileTest, UnregisteredSectionsAreWrittenBackUnchangedBeforeTheResavedOnes) {
  // The same two sections in both orders. Rating has no handler and is written first as it was,
  // then Levels with its new text, so both files end as Rating, Levels.
  const Sections orders[] = {{{"Rating", "R"}, {"Levels", "old"}}, {{"Levels", "old"}, {"Rating", "R"}}};
  for (const Sections& stored : orders) {
    putProfile(stored, profilePath());
    reboot();
    startProfiles();
    TextSection& levels = makeSection("Levels");
    levels.text = "new";
    EXPECT_TRUE(ProfilesHandler::instance()->saveProfile());
    EXPECT_EQ(sectionsOf(profilePath()), (Sections{{"Rating", "R"}, {"Levels", "new"}}));
  }
}

TEST_F(ProfileTest, SectionEdgeCases) {
  putProfile({{"Levels", "first"}, {"Levels", "second"}, {"Cairn", "stone"}, {"Options", "o"}}, profilePath());
  ProfilesHandler& profiles = startProfiles();
  auto& cairnObject = engine::SceneObject::create("Cairn");
  cairnObject.addComponent<Vt::GameSDK::Profiles::VtCairnProfile>();
  step(2);
  // Of two sections with one id the first is fed; the save leaves one.
  TextSection& levels = makeSection("Levels");
  EXPECT_EQ(levels.text, "first");
  // A handler that stores none writes length -1 and is fed none back.
  TextSection& options = makeSection("Options");
  options.serializeNone = true;
  EXPECT_TRUE(profiles.saveProfile());
  // Cairn comes first because no registered handler claims it. The second Levels entry is gone,
  // and Options is stored with no data.
  EXPECT_EQ(sectionsOf(profilePath()), (Sections{{"Cairn", "stone"}, {"Levels", "first"}, {"Options", std::nullopt}}));
  EXPECT_EQ(profiles.profileDataHandlers().size(), 2u);  // the Cairn handler never registers
  // Disabled and enabled again without a save: fed the stored section again.
  levels.text = "unsaved";
  // Enabling feeds from the stored data, not from memory, so the unsaved text is replaced by
  // "first", the value of the last save.
  levels.sceneObject().setActive(false);
  levels.sceneObject().setActive(true);
  EXPECT_EQ(levels.text, "first");
  options.sceneObject().setActive(false);
  options.sceneObject().setActive(true);
  EXPECT_EQ(options.text, std::nullopt);
  EXPECT_EQ(journal.back(), "Options:deserialize:none");
}

// The exception costs only the failing section its new data; its stored bytes "kept" are written
// again, so one broken handler cannot lose its own or others' progress.
TEST_F(ProfileTest, AFailingSerializeKeepsThatSectionAndSavesTheOthers) {
  putProfile({{"Broken", "kept"}, {"Levels", "old"}}, profilePath());
  ProfilesHandler& profiles = startProfiles();
  TextSection& broken = makeSection("Broken");
  broken.failSerialize = true;
  makeSection("Levels").text = "new";
  EXPECT_EQ(profiles.save(), SaveResult::Written);
  EXPECT_LOGGED(log(), "[ProfilesHandler] Error serializing ProfileDataHandler Tests.TextSection occured!\ncannot serialize Broken");
  EXPECT_EQ(sectionsOf(profilePath()), (Sections{{"Broken", "kept"}, {"Levels", "new"}}));
  EXPECT_EQ(profiles.profileState(), State::Loaded);
}

TEST_F(ProfileTest, SavingBeforeTheLoadIsRefused) {
  makeLocalFacade();
  auto& o = engine::SceneObject::create("ProfilesHandler");
  // Added to an inactive object, the owner is never enabled and so never starts to load.
  o.setActive(false);
  auto& profiles = o.addComponent<ProfilesHandler>();
  EXPECT_EQ(profiles.save(), SaveResult::NotLoaded);
  // True although nothing was written: the bool form does not report a skipped save as a refusal.
  // It answers false when another save is under way, and save() gives the exact result.
  EXPECT_TRUE(profiles.saveProfile());
  EXPECT_LOGGED(log(), "[ProfilesHandler] Status is Unloaded. Saving profile is not allwed and will be skipped");
  EXPECT_FALSE(fs::exists(profilePath()));
}

// Counts the profile writes.
int writes(const engine::testing::LogCapture& log) { return log.count("[ProfileStorage] Writing profile complete"); }

TEST_F(ProfileTest, PauseAndQuitSaveThroughTheAppStateHandler) {
  ProfilesHandler& profiles = startProfiles();
  auto* coordinator = AppStateHandler::instance();
  ASSERT_NE(coordinator, nullptr);
  EXPECT_EQ(profiles.order(), 999);
  EXPECT_EQ(coordinator->registrants(), (std::vector<Vt::Essentials::IAppStateListener*>{&profiles}));
  makeSection("Levels").text = "progress";
  // Moves past the first frames of the run, in which a pause does not save.
  step(5);
  // Start-up may have written already, so the checks below use the difference from this count.
  const int before = writes(log());
  app().focus(false);
  step();
  EXPECT_EQ(writes(log()), before + 1);
  EXPECT_EQ(sectionsOf(profilePath()), (Sections{{"Levels", "progress"}}));
  // A quit in the pause's frame or the next does not save again; two frames later it does.
  const std::int64_t pauseFrame = AppStateHandler::lastPauseFrame();
  ASSERT_GE(pauseFrame, 0);
  ASSERT_LE(engine::Time::frameCount(), pauseFrame + 1);
  // With the pause in frame 10, a quit up to frame 11 is agreed to without a write, since the
  // pause has just saved the same data. In frame 12 a quit saves again.
  while (engine::Time::frameCount() <= pauseFrame + 1) {
    EXPECT_TRUE(profiles.applicationStateChange(ApplicationState::Quit));
    EXPECT_EQ(writes(log()), before + 1);
    step();
  }
  EXPECT_EQ(engine::Time::frameCount(), pauseFrame + 2);
  EXPECT_TRUE(profiles.applicationStateChange(ApplicationState::Quit));
  EXPECT_EQ(writes(log()), before + 2);
  // Disabled, the profile is not asked.
  profiles.sceneObject().setActive(false);
  EXPECT_TRUE(coordinator->registrants().empty());
  step(5);
  coordinator->applicationPause(true);
  EXPECT_EQ(writes(log()), before + 2);
  // Resumed while the owner is still disabled, so the resume does not reach it.
  coordinator->applicationPause(false);
  profiles.sceneObject().setActive(true);
  EXPECT_EQ(coordinator->registrants().size(), 1u);
  // A real quit request asks the profile too, and the application closes.
  step(5);
  app().requestQuit();
  step();
  EXPECT_EQ(writes(log()), before + 3);
  EXPECT_TRUE(app().quitting());
}

// If the resume falls in frame 10, pause and quit are ignored in frames 10 to 14, and a pause in
// frame 15 saves.
TEST_F(ProfileTest, PauseAndQuitAreIgnoredForFiveFramesFromAResume) {
  ProfilesHandler& profiles = startProfiles();
  AppStateHandler& coordinator = *AppStateHandler::instance();
  step(5);
  const int before = writes(log());
  const auto resumeFrame = engine::Time::frameCount();
  coordinator.applicationPause(false);
  EXPECT_EQ(profiles.lastResumeTime(), resumeFrame);
  for (int f = 0; f < 5; ++f) {
    // An ignored request is still answered with true, so skipping the save does not stop the
    // application from closing.
    EXPECT_TRUE(profiles.applicationStateChange(ApplicationState::Pause));
    EXPECT_TRUE(profiles.applicationStateChange(ApplicationState::Quit));
    step();
  }
  EXPECT_EQ(writes(log()), before);
  EXPECT_EQ(engine::Time::frameCount(), resumeFrame + 5);
  coordinator.applicationPause(true);
  EXPECT_EQ(writes(log()), before + 1);
}

TEST_F(ProfileTest, APauseInTheFirstFramesOfTheRunDoesNotSave) {
  ProfilesHandler& profiles = startProfiles();
  // The case needs at least one frame before frame 4; a slower start-up would leave the loop empty
  // and prove nothing.
  ASSERT_LT(engine::Time::frameCount(), 4) << "the start-up took too many frames for this case";
  const int before = writes(log());
  while (engine::Time::frameCount() < 4) {
    EXPECT_TRUE(profiles.applicationStateChange(ApplicationState::Pause));
    step();
  }
  EXPECT_EQ(writes(log()), before);
  // Frame 4 is the first in which a pause saves.
  EXPECT_TRUE(profiles.applicationStateChange(ApplicationState::Pause));
  EXPECT_EQ(writes(log()), before + 1);
}

// Saves from inside its own serialization, as a save arriving mid-save would.
class ReentrantSection : public TextSection {
  ENGINE_TYPE(ReentrantSection, "Tests.ReentrantSection", TextSection)

 public:
  // Optional, so that a nested call that never ran is not mistaken for one that answered false.
  std::optional<bool> nestedSave;
  std::optional<bool> quitVote;
  Vt::Serializer::HostBytes serialize() override {
    // Runs while the outer save is collecting sections, so both calls meet a profile that is busy.
    nestedSave = ProfilesHandler::instance()->saveProfile();
    quitVote = ProfilesHandler::instance()->applicationStateChange(ApplicationState::Quit);
    // The outer save still gets proper data and can finish.
    return TextSection::serialize();
  }
};

TEST_F(ProfileTest, ASaveUnderWayRefusesAnotherAndVetoesQuit) {
  app().types().add<ReentrantSection>();
  ProfilesHandler& profiles = startProfiles();
  // Gets past the start-up frames in which pause requests are ignored, so the refused quit comes
  // from the running save.
  step(5);
  auto& o = engine::SceneObject::create("Reentrant");
  auto& s = o.addComponent<ReentrantSection>();
  // The object is already active, so the id is set before the next step. The journal stays null
  // and the notes are dropped.
  s.id = "Levels";
  step(3);
  EXPECT_TRUE(profiles.saveProfile());
  ASSERT_TRUE(s.nestedSave.has_value());
  EXPECT_FALSE(*s.nestedSave);
  // False keeps the application open until the save has ended.
  EXPECT_FALSE(*s.quitVote);
  // The refused calls must not disturb the outer save, which returns the state to Loaded.
  EXPECT_EQ(profiles.profileState(), State::Loaded);
}

// The profile is loaded before the loading step is started, so one frame is enough for it to
// report Done.
TEST_F(ProfileTest, TheLoadingStepEndsOnceTheProfileIsLoaded) {
  app().types().add<Vt::GameSDK::Profiles::ProfilesHandlerLoadingManagerSync>();
  startProfiles();
  auto& o = engine::SceneObject::create("Loading");
  auto& sync = o.addComponent<Vt::GameSDK::Profiles::ProfilesHandlerLoadingManagerSync>();
  step(2);
  sync.startSyncronization();
  step();
  EXPECT_EQ(sync.syncState(), Vt::Essentials::SyncState::Done);
}

}  // namespace
}  // namespace profiletest
