// The online back end against a scripted plugin: the automatic sign-in policy and the
// silent first try, loading with its poll limit, unlocks and increments, scores, the shared
// table of waiting answers and sign-out.
#include <gtest/gtest.h>

#include "engine/assets/prefs_store.h"
#include "platform/gamers_network/pgs_implementation.h"
#include "tests/platform/platform_test_support.h"

namespace platformtest {
namespace {

using PGS = GamersNetworkImplementation_PGSAndroid;

// Signing in here only notes the call. The test decides when and how the plugin answers by raising
// its events, so the state between request and answer can be checked.
class ScriptedPlugin : public IGamesServicesPlugin {
 public:
  bool signedIn = false;
  std::vector<PluginAchievement> list;
  // With 2, the first and second polls return nothing and the third returns the list, because the
  // count goes up before it is compared.
  int emptyPolls = 0;  // answers that are still empty
  int polls = 0;
  std::vector<std::string> calls;

  bool isSignedIn() const override { return signedIn; }
  std::string playerId() const override { return "p1"; }
  std::string playerDisplayName() const override { return "Player One"; }
  void signInSilently() override { calls.push_back("silent"); }
  void signInInteractive() override { calls.push_back("interactive"); }
  // Drops the signed-in state at once and raises no event, unlike a sign-out that the platform
  // reports through userSignedOut.
  void signOut() override {
    calls.push_back("signOut");
    signedIn = false;
  }
  std::vector<PluginAchievement> achievementMetadata() override {
    ++polls;
    if (polls <= emptyPolls) return {};
    return list;
  }
  void unlockAchievement(const std::string& id, bool notify) override {
    // The notify flag becomes part of the text, so comparing one string checks both the id and the
    // flag.
    calls.push_back("unlock " + id + (notify ? " shown" : ""));
  }
  void incrementAchievement(const std::string& id, std::int32_t steps) override {
    calls.push_back("increment " + id + " " + std::to_string(steps));
  }
  void submitScore(const std::string& id, std::int64_t score, const std::string& tag) override {
    calls.push_back("score " + id + " " + std::to_string(score) + " [" + tag + "]");
  }
  void showAchievementsScreen() override { calls.push_back("achievements screen"); }
  void showLeaderboardsScreen() override { calls.push_back("boards screen"); }
  void showLeaderboardScreen(const std::string& id) override { calls.push_back("board screen " + id); }

  // The flag is set before the event is raised, so a handler that asks isSignedIn() already gets
  // true.
  void succeed() {
    signedIn = true;
    authenticationSucceeded("p1");
  }
};

class PgsTest : public PlatformTest {
 protected:
  void SetUp() override {
    PlatformTest::SetUp();
    // The sign-in policy is kept in the global preferences and would carry over from one test to
    // the next, so it is removed both before and after.
    engine::PrefsStore::global().remove(PGS::autostartSettingRegistryKey);
    plugin = std::make_shared<ScriptedPlugin>();
    pgs = std::make_shared<PGS>(plugin);
    // Fifteen polls at this pace take about 0.3 s, well inside the 200 frames the loading tests
    // allow.
    pgs->loadPollSeconds = 0.02;
  }
  void TearDown() override {
    engine::PrefsStore::global().remove(PGS::autostartSettingRegistryKey);
    PlatformTest::TearDown();
  }
  // The response comes back as initialize() left it: still Working while the plugin's answer is
  // awaited, or already settled when none is needed.
  std::shared_ptr<Response_Initialize> signIn(bool userAction) {
    auto r = std::make_shared<Response_Initialize>();
    pgs->initialize(userAction, r);
    return r;
  }
  // Loads a list holding one incremental achievement of `steps` steps, "inc", and "std".
  void loadTwo(std::int32_t steps, std::int32_t done = 0) {
    // Signed in, so the back end listens to the plugin's result events.
    if (!plugin->signedIn) {
      signIn(true);
      plugin->succeed();
      // Forgets the sign-in made for setup, so later comparisons see only the calls of the test
      // itself.
      plugin->calls.clear();
    }
    // The fields are id, state, type, total steps and done steps. State 1 is locked and 0
    // unlocked; type 1 is incremental and 0 standard.
    plugin->list = {{"inc", 1, 1, steps, done}, {"std", 1, 0, 0, 0}};
    auto r = std::make_shared<Response_Achievements>();
    pgs->loadAchievements(r);
    // The list is there at the first poll, so the load is settled without stepping. A failed
    // ASSERT leaves only this helper, and the test itself runs on.
    ASSERT_EQ(r->result(), CallResult::Ok);
  }
  std::shared_ptr<Response> report(const std::string& id, float percent) {
    auto r = std::make_shared<Response>();
    pgs->reportAchievement(id, percent, r);
    return r;
  }

  std::shared_ptr<ScriptedPlugin> plugin;
  std::shared_ptr<PGS> pgs;
};

TEST_F(PgsTest, TheFirstAutomaticStartStoresThePolicyAndTriesTheSilentSignIn) {
  auto r = signIn(false);
  // With nothing stored, an automatic start writes the policy Start before it tries to sign in.
  EXPECT_EQ(pgs->autostart(), PGS::AutostartState::Start);
  EXPECT_EQ(plugin->calls, std::vector<std::string>{"silent"});
  // The call alone settles nothing; the response waits for the plugin's event.
  EXPECT_EQ(r->result(), CallResult::Working);
  plugin->succeed();
  EXPECT_EQ(r->result(), CallResult::Ok);
  ASSERT_NE(pgs->user(), nullptr);
  EXPECT_EQ(pgs->user()->userDisplayName(), "Player One");
  EXPECT_EQ(pgs->user()->features(), Vt::UserHandling::User::UserFeatures::DisplayName);
  EXPECT_EQ(static_cast<std::int32_t>(pgs->supportedFeatures()), 30);
  // Already signed in: answered at once.
  EXPECT_EQ(signIn(false)->result(), CallResult::Ok);
}

TEST_F(PgsTest, WithoutTheFirstStartPolicyEveryAutomaticStartIsRefusedEvenAfterAManualSignIn) {
  // The first automatic start now stores DontStart and is refused without a call to the plugin.
  pgs->initializeOnFirstStart = false;
  auto r = signIn(false);
  EXPECT_EQ(pgs->autostart(), PGS::AutostartState::DontStart);
  EXPECT_EQ(r->result(), CallResult::Error);
  EXPECT_TRUE(r->automaticLoginRefused);
  EXPECT_TRUE(plugin->calls.empty());
  auto manual = signIn(true);
  plugin->succeed();
  EXPECT_EQ(manual->result(), CallResult::Ok);
  // The sign-out is needed for the check below: while signed in, initialize() would answer Ok at
  // once and hide the policy. The manual sign-in has left the stored DontStart as it was.
  auto out = std::make_shared<Response>();
  pgs->deInitialize(out);
  EXPECT_EQ(signIn(false)->result(), CallResult::Error);
  EXPECT_EQ(pgs->autostart(), PGS::AutostartState::DontStart);
}

TEST_F(PgsTest, AFailedSignInIsARefusalAndAPlatformSignOutMakesTheNextOneInteractive) {
  // Even a sign-in asked for by the user begins with the silent way while trySilentLogin() holds.
  auto r = signIn(true);
  plugin->authenticationFailed("no network");
  EXPECT_EQ(r->result(), CallResult::Error);
  EXPECT_TRUE(r->automaticLoginRefused);
  // A plain failure does not turn the silent try off, so this second attempt is silent again. The
  // platform's sign-out below is what clears it.
  r = signIn(true);
  plugin->userSignedOut();
  EXPECT_EQ(r->result(), CallResult::Error);
  EXPECT_FALSE(pgs->trySilentLogin());
  signIn(true);
  EXPECT_EQ(plugin->calls, (std::vector<std::string>{"silent", "silent", "interactive"}));
}

TEST_F(PgsTest, LoadingPollsAtMostFifteenTimesThenFails) {
  // Far more empty answers than the limit, so the load ends by its own count and not because a
  // list turned up.
  plugin->emptyPolls = 100;
  auto r = std::make_shared<Response_Achievements>();
  pgs->loadAchievements(r);
  ASSERT_TRUE(app().stepUntil([&] { return r->result() != CallResult::Working; }, 200));
  EXPECT_EQ(r->result(), CallResult::Error);
  EXPECT_EQ(plugin->polls, 15);
  EXPECT_LOGGED(log(), "[GamersNetworkImplementation_PGSAndroid] Unable to load achievements in 15 tried!");

  // The counter restarts so that the polls of the second load can be counted alone: two empty ones
  // and the one that brings the list.
  plugin->polls = 0;
  plugin->emptyPolls = 2;
  // "u" is unlocked and counts as 100 whatever its steps, "i" has 2 of 8 steps and gives 25, and
  // "z" has a total of zero, which must give 0 and not a division by zero.
  plugin->list = {{"u", 0, 0, 0, 0}, {"i", 1, 1, 8, 2}, {"z", 1, 1, 0, 0}};
  r = std::make_shared<Response_Achievements>();
  pgs->loadAchievements(r);
  ASSERT_TRUE(app().stepUntil([&] { return r->result() != CallResult::Working; }, 200));
  ASSERT_EQ(r->result(), CallResult::Ok);
  EXPECT_EQ(plugin->polls, 3);
  ASSERT_EQ(r->data->size(), 3u);
  EXPECT_FLOAT_EQ((*r->data)[0].progress, 100);
  EXPECT_FLOAT_EQ((*r->data)[1].progress, 25);
  EXPECT_FLOAT_EQ((*r->data)[2].progress, 0);
}

TEST_F(PgsTest, AnIdListedTwiceFailsTheLoadAndTheFacadeStillSignsIn) {
  // Already signed in, so the facade's initialize is answered at once and what goes wrong
  // afterwards is the loading alone.
  plugin->signedIn = true;
  plugin->list = {{"a", 1, 0, 0, 0}, {"a", 0, 0, 0, 0}};
  GamersNetwork& f = makeFacade(pgs);
  ASSERT_TRUE(app().stepUntil([&] { return f.systemState() != SystemState::Initializing; }, 100));
  // A failed load disables achievements but leaves the facade initialized, so the rest of the
  // service keeps working.
  EXPECT_EQ(f.systemState(), SystemState::Initialized);
  EXPECT_FALSE(f.achievementsEnabled());
  EXPECT_LOGGED(log(), "listed achievement \"a\" twice");
  // Leaderboards still go out, by their remote id with the empty tag.
  f.leaderboards = {std::make_shared<Leaderboard>("Low", Leaderboard::LeaderboardType::Lowest_Is_Better,
                                                  RemoteIds{{"GPGS", "low"}})};
  GamersNetwork::ReportLeaderboardScore("Low", 300);
  step();
  // The plugin gets the remote id "low" found under the "GPGS" key, not the game's own name "Low".
  EXPECT_EQ(plugin->calls.back(), "score low 300 []");
}

TEST_F(PgsTest, IncrementsSendOnlyWholeNewStepsAndNearlyCompleteUnlocks) {
  loadTwo(10);
  struct Case {
    float percent;
    const char* sent;  // "" when nothing is sent
  };
  // The rows build on each other, with 10 steps in all. 5 percent is half a step, so nothing goes
  // out; 25 gives 2 whole steps; 29 is still 2, so nothing is new; 60 gives 6, of which the 4 not
  // yet sent go out.
  const Case cases[] = {{5, ""}, {25, "increment inc 2"}, {29, ""}, {60, "increment inc 4"}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.percent);
    plugin->calls.clear();
    auto r = report("inc", c.percent);
    if (std::string(c.sent).empty()) {
      // Nothing to send counts as success and is answered in the call, so the caller is not left
      // waiting for an event that will not come.
      EXPECT_EQ(r->result(), CallResult::Ok);
      EXPECT_TRUE(plugin->calls.empty());
      continue;
    }
    EXPECT_EQ(plugin->calls, std::vector<std::string>{c.sent});
    EXPECT_EQ(r->result(), CallResult::Working);
    // This must happen before the next row: it frees the id for another report and makes the steps
    // count as sent.
    plugin->incrementSucceeded("inc", false);
    EXPECT_EQ(r->result(), CallResult::Ok);
  }
  plugin->calls.clear();
  // 99.95 percent of 10 steps is only 9 whole ones, yet this close to the end the report becomes
  // an unlock instead of an increment.
  auto r = report("inc", 99.95f);
  EXPECT_EQ(plugin->calls, std::vector<std::string>{"unlock inc shown"});
  plugin->unlockSucceeded("inc", true);
  EXPECT_EQ(r->result(), CallResult::Ok);
  // A standard achievement below completion sends nothing.
  plugin->calls.clear();
  EXPECT_EQ(report("std", 50)->result(), CallResult::Ok);
  EXPECT_TRUE(plugin->calls.empty());

  // Loading again takes the done steps from the new list, here 0, so the increment below is
  // counted from zero and not from the 6 steps sent before.
  loadTwo(1000);
  plugin->calls.clear();
  // With 1000 steps, 99.9 percent is 999 whole steps and is not yet close enough to be turned into
  // an unlock.
  report("inc", 99.9f);
  EXPECT_EQ(plugin->calls, std::vector<std::string>{"increment inc 999"});
}

TEST_F(PgsTest, ARefusedIncrementIsSentAgain) {
  loadTwo(8);
  // Half of 8 steps is 4. The refusal must leave them uncounted; otherwise the same report made
  // again would find nothing new and the steps would be lost.
  auto r = report("inc", 50);
  plugin->incrementFailed("inc", "offline");
  EXPECT_EQ(r->result(), CallResult::Error);
  plugin->calls.clear();
  r = report("inc", 50);
  EXPECT_EQ(plugin->calls, std::vector<std::string>{"increment inc 4"});
  plugin->incrementSucceeded("inc", false);
  EXPECT_EQ(r->result(), CallResult::Ok);
  plugin->calls.clear();
  // After the success the 4 steps are counted, so the same percent is answered Ok without a call.
  EXPECT_EQ(report("inc", 50)->result(), CallResult::Ok);
  EXPECT_TRUE(plugin->calls.empty());
}

TEST_F(PgsTest, OneAnswerWaitsPerIdUnknownIdsFailAndASignOutAnswersEveryWaitingOne) {
  loadTwo(8);
  // An unknown id is answered with Error in the call and leaves no entry behind, as the count of
  // two further down shows.
  EXPECT_EQ(report("nope", 50)->result(), CallResult::Error);
  EXPECT_LOGGED(log(), "Tried to report unknown achievement \"nope\".");
  auto first = report("inc", 50);
  // The higher percent does not replace the waiting report: the newcomer fails and the first keeps
  // its place.
  EXPECT_EQ(report("inc", 75)->result(), CallResult::Error);
  EXPECT_LOGGED(log(), "Tried to report achievement whose callback is already awaited \"inc\".");
  auto score = std::make_shared<Response>();
  pgs->reportLeaderboardScore("low", 400, score);
  auto again = std::make_shared<Response>();
  pgs->reportLeaderboardScore("low", 300, again);
  EXPECT_EQ(again->result(), CallResult::Error);
  EXPECT_LOGGED(log(), "Tried to report leaderboard whose callback is already awaited \"low\".");
  // Achievements and scores share one table, so the two entries are "inc" and "low"; the refused
  // second reports added none.
  EXPECT_EQ(pgs->awaitingCount(), 2u);
  // An event for an id nobody waits for is ignored.
  plugin->submitScoreSucceeded("other", {});
  EXPECT_EQ(pgs->awaitingCount(), 2u);
  // Signing out settles what still waits with Error, so no caller hangs on an event that can no
  // longer come, while the sign-out itself is answered Ok.
  auto out = std::make_shared<Response>();
  pgs->deInitialize(out);
  EXPECT_EQ(out->result(), CallResult::Ok);
  EXPECT_EQ(first->result(), CallResult::Error);
  EXPECT_EQ(score->result(), CallResult::Error);
  EXPECT_EQ(pgs->awaitingCount(), 0u);
  EXPECT_EQ(plugin->calls.back(), "signOut");
}

TEST_F(PgsTest, ScreensOpenAndAnswerAtOnce) {
  auto r = std::make_shared<Response>();
  pgs->showAchievements(r);
  EXPECT_EQ(r->result(), CallResult::Ok);
  // An id of blanks names no board, so the screen with all boards opens instead.
  pgs->showLeaderboard(" ", std::make_shared<Response>());
  pgs->showLeaderboard("low", std::make_shared<Response>());
  EXPECT_EQ(plugin->calls, (std::vector<std::string>{"achievements screen", "boards screen", "board screen low"}));
}

}  // namespace
}  // namespace platformtest
