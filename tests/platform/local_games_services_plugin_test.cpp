// The local games service: what it keeps survives a new start and a kill in the middle of
// a write, a damaged file is kept aside, and it answers later, failing as often as asked.
#include <gtest/gtest.h>

#include <csignal>
#include <cstdio>
#include <fstream>
#include <sys/wait.h>
#include <unistd.h>

#include "engine/assets/atomic_file.h"
#include "engine/core/scene_object.h"
#include "platform/gamers_network/local_games_screen.h"
#include "platform/gamers_network/local_games_services_plugin.h"
#include "tests/platform/platform_test_support.h"

namespace platformtest {
namespace {

namespace fs = std::filesystem;

// Every plugin made here opens the same data directory, so making a second one in a test stands
// for a new start of the game over the files the first one left.
class LocalPluginTest : public PlatformTest {
 protected:
  // "inc" is incremental with 8 steps, "std" has none and is unlocked in one go, and "low" keeps
  // the smaller score. The default options serve the tests that only read back what was stored.
  std::unique_ptr<LocalGamesServicesPlugin> make(LocalGamesServicesOptions o = {}) {
    auto p = std::make_unique<LocalGamesServicesPlugin>(dataDir(), std::vector<LocalAchievementDefinition>{{"inc", 8}, {"std", 0}},
                                                        std::vector<LocalLeaderboardDefinition>{{"low", true}}, o, "Tester");
    // Stands in for the real screen: each request becomes "number:id", with an empty id when no
    // single board is asked for. The hook holds `this`, so a plugin must not outlive the fixture.
    p->openScreen = [this](const LocalGamesServicesPlugin&, LocalGamesServicesPlugin::Screen s, const std::string& id) {
      screens.push_back(std::to_string(static_cast<int>(s)) + ":" + id);
    };
    return p;
  }
  // Reads in binary so bytes compare exactly. A missing file also gives an empty string, so
  // existence has to be checked on its own.
  std::string text(const fs::path& p) {
    std::ifstream in(p, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
  }
  std::vector<std::string> screens;
};

TEST_F(LocalPluginTest, AnswersLaterAndKeepsWhatItConfirmedAcrossAStart) {
  // A delay of 0.1 s is about six frames at 60 per second: the 3 frames below fall short of it,
  // and the 6 after them pass it.
  auto p = make({0.1, 0.0, 1});
  std::vector<std::string> events;
  p->authenticationSucceeded.add([&](const std::string&) { events.push_back("signed in"); });
  p->incrementSucceeded.add([&](const std::string& id, bool n) { events.push_back("inc " + id + (n ? " done" : "")); });
  p->unlockSucceeded.add([&](const std::string& id, bool) { events.push_back("unlock " + id); });
  p->submitScoreSucceeded.add([&](const std::string& id, const std::map<std::string, std::string>& r) {
    events.push_back("score " + id + " " + r.at("best"));
  });
  p->signInSilently();
  EXPECT_FALSE(p->isSignedIn());
  step(3);
  EXPECT_TRUE(events.empty()) << "answered before its delay";
  step(6);
  ASSERT_TRUE(p->isSignedIn());
  p->incrementAchievement("inc", 3);
  p->unlockAchievement("std", true);
  // The lower score wins, so the 1200 that follows is confirmed too, but with 900 still reported
  // as the best.
  p->submitScore("low", 900, "");
  p->submitScore("low", 1200, "");
  step(9);
  // Answers arrive in the order of the calls, and the step toward "inc" carries no " done" because
  // 3 of 8 steps do not complete it.
  EXPECT_EQ(events, (std::vector<std::string>{"signed in", "inc inc", "unlock std", "score low 900", "score low 900"}));

  // The first plugin is still alive here, so the second can only see what was written when the
  // answers were given, not something saved on destruction.
  auto again = make();
  EXPECT_EQ(again->store(), p->store());
  const auto list = again->achievementMetadata();
  ASSERT_EQ(list.size(), 2u);
  // The list follows the order of the definitions: [0] is "inc" with type 1, incremental, and [1]
  // is "std" with state 0, unlocked.
  EXPECT_EQ(list[0].completedSteps, 3);
  EXPECT_EQ(list[0].type, 1);
  EXPECT_EQ(list[1].state, 0);
  EXPECT_EQ(again->store().scores.at("low"), 900);
  // The screens are its own.
  again->showAchievementsScreen();
  again->showLeaderboardScreen("low");
  EXPECT_EQ(screens, (std::vector<std::string>{"0:", "2:low"}));
}

TEST_F(LocalPluginTest, FailsAsOftenAsConfiguredAndRefusesReportsWhileSignedOut) {
  // A failure rate of 1 makes each report fail, while the zero delay lets the answers come within
  // the two frames stepped.
  auto p = make({0.0, 1.0, 1});
  int failed = 0;
  p->submitScoreFailed.add([&](const std::string&, const std::string&) { ++failed; });
  p->unlockFailed.add([&](const std::string&, const std::string&) { ++failed; });
  p->signInInteractive();
  step(2);
  p->submitScore("low", 5, "");
  p->unlockAchievement("std", true);
  step(2);
  EXPECT_EQ(failed, 2);
  EXPECT_TRUE(p->store().scores.empty());
  // The rate is changed on the live plugin, so the third failure can come only from being signed
  // out and not from the configured chance.
  p->options.failureRate = 0;
  p->signOut();
  p->submitScore("low", 5, "");
  step(2);
  EXPECT_EQ(failed, 3);
  p->signInSilently();
  step(2);
  EXPECT_TRUE(p->isSignedIn());
  // No report was confirmed in this test, and signing in and out alone does not create the file.
  EXPECT_FALSE(fs::exists(dataDir() / LocalGamesServicesPlugin::kFileName));
}

TEST_F(LocalPluginTest, ADamagedFileIsKeptAsideAndTheStoreStartsEmptyWithoutTouchingTheProfile) {
  const fs::path file = dataDir() / LocalGamesServicesPlugin::kFileName;
  std::ofstream(dataDir() / "Profile.dat", std::ios::binary) << "the profile";
  // Two kinds of damage: well-formed JSON with text where a score number belongs, and bytes that
  // are not JSON. Both must end with an empty store and the file moved away.
  for (const char* damaged : {"{\"version\":1,\"scores\":{\"low\":\"x\"}}", "\x01\x02 not json"}) {
    std::ofstream(file, std::ios::binary) << damaged;
    auto p = make();
    EXPECT_TRUE(p->store().scores.empty());
    EXPECT_FALSE(fs::exists(file));
  }
  // The first damaged file keeps the plain ".corrupt" name and the second gets ".2", so a later
  // accident does not overwrite the earlier evidence.
  EXPECT_EQ(text(dataDir() / "GamesService.json.corrupt"), "{\"version\":1,\"scores\":{\"low\":\"x\"}}");
  EXPECT_TRUE(fs::exists(dataDir() / "GamesService.json.corrupt.2"));
  EXPECT_EQ(text(dataDir() / "Profile.dat"), "the profile");
  EXPECT_LOGGED(log(), "[LocalGamesServicesPlugin] The file GamesService.json could not be read");
}

TEST_F(LocalPluginTest, TheFileSurvivesAKillInTheMiddleOfAWrite) {
  const fs::path file = dataDir() / LocalGamesServicesPlugin::kFileName;
  LocalGamesStore first;
  first.scores["low"] = 1;
  // A complete file exists before the child starts, so there is something to read back even if the
  // kill comes before its first write.
  ASSERT_TRUE(LocalGamesServicesPlugin::write(file, first));
  const pid_t child = ::fork();
  // A failed fork returns -1, and kill with -1 would signal every process this user may signal, so
  // the test has to stop here.
  ASSERT_GE(child, 0);
  if (child == 0) {
    // Writes ever bigger stores until it is killed.
    LocalGamesStore s;
    // The loop has no exit, which keeps the child from running on into the parent's checks. Keys
    // repeat after 500, so the store grows to 500 step entries and then stays that size.
    for (std::int64_t i = 2;; ++i) {
      s.scores["low"] = i;
      char key[16];
      std::snprintf(key, sizeof key, "s%d", static_cast<int>(i % 500));
      s.steps[key] = static_cast<std::int32_t>(i % 1000);
      engine::writeFileAtomically(file, LocalGamesServicesPlugin::format(s), 0600);
    }
  }
  ::usleep(150 * 1000);
  ::kill(child, SIGKILL);
  int status = 0;
  ::waitpid(child, &status, 0);
  // Holds only if a signal ended the child. One that exited by itself would fail the test here
  // instead of passing without a kill.
  ASSERT_TRUE(WIFSIGNALED(status));
  auto p = make();
  EXPECT_TRUE(log().countOfType(engine::LogType::Error) == 0) << log().dump();
  ASSERT_EQ(p->store().scores.count("low"), 1u);
  // How far the child got depends on timing, so any value from the first write's 1 upward is
  // right.
  EXPECT_GE(p->store().scores.at("low"), 1);
  EXPECT_FALSE(fs::exists(dataDir() / "GamesService.json.corrupt"));
  // A temp file the kill left behind does not stop the next write.
  LocalGamesStore next = p->store();
  // The child counts up from 2 and the first write stored 1, so reading 0 back proves that this
  // last write replaced the file.
  next.scores["low"] = 0;
  EXPECT_TRUE(LocalGamesServicesPlugin::write(file, next));
  EXPECT_EQ(make()->store().scores.at("low"), 0);
}

TEST_F(LocalPluginTest, TheScreenListsProgressAndBestScoresAndCloses) {
  auto p = make({0.0, 0.0, 1});
  // Puts the real screen in place of the recording hook from make().
  p->openScreen = openLocalGamesScreen;
  p->signInInteractive();
  step();
  p->incrementAchievement("inc", 2);
  p->submitScore("low", 830, "");
  step(2);
  EXPECT_EQ(achievementProgressText(*p, p->achievementDefinitions()[0]), "");  // no localizer here
  p->showAchievementsScreen();
  ASSERT_NE(openLocalGamesScreenObject(), nullptr);
  EXPECT_NE(engine::SceneObject::find("Value_inc"), nullptr);
  p->showLeaderboardsScreen();
  step();
  EXPECT_NE(engine::SceneObject::find("Value_low"), nullptr);
  // Asking for the boards while the achievements are open replaces their rows, which are gone
  // after the frame stepped above.
  EXPECT_EQ(engine::SceneObject::find("Value_inc"), nullptr);
  closeLocalGamesScreen();
  step();
  EXPECT_EQ(openLocalGamesScreenObject(), nullptr);
}

}  // namespace
}  // namespace platformtest
