// The games-service facade against a scripted back end: its states, the queue while signing
// in, the re-send loop, refused and unanswered calls, sign-out and shutdown.
#include <gtest/gtest.h>

#include "core/app/config_essentials.h"
#include "engine/loop/application.h"
#include "engine/scene/instantiate.h"
#include "engine/testing/support/allocation_counter.h"
#include "tests/platform/platform_test_support.h"

namespace platformtest {
namespace {

// With no back end, reports still update the local records, but nothing is queued because nothing
// could ever send it. Passing frames must not move the facade out of Disabled.
TEST_F(PlatformTest, WithoutABackEndTheFacadeIsDisabledAndOnlyKeepsLocalValues) {
  GamersNetwork& f = makeFacade(nullptr);
  EXPECT_EQ(f.systemState(), SystemState::Disabled);
  GamersNetwork::ReportAchievement("A", 40);
  GamersNetwork::ReportLeaderboardScore("Low", 700);
  EXPECT_FLOAT_EQ(GamersNetwork::GetAchievement("A")->percent(), 40);
  EXPECT_EQ(GamersNetwork::GetLeaderboard("Low")->score(), 700);
  EXPECT_EQ(f.queuedCount(), 0u);
  GamersNetwork::ShowAchievements();
  step(3);
  EXPECT_EQ(f.systemState(), SystemState::Disabled);
  // The level rules find it as their games service.
  EXPECT_EQ(Vt::GameSDK::Levels::GamesService::current(), &f);
}

TEST_F(PlatformTest, ReportsWhileSigningInAreQueuedOnceAndSentOnePeriodAfterTheSignIn) {
  auto impl = std::make_shared<ScriptedImplementation>();
  // Hold leaves the sign-in unanswered until release() is called, which keeps the facade in
  // Initializing for as long as the test needs.
  impl->initAnswer = Answer::Hold;
  GamersNetwork& f = makeFacade(impl);
  ASSERT_EQ(f.systemState(), SystemState::Initializing);
  GamersNetwork::ReportAchievement("A", 20);
  GamersNetwork::ReportAchievement("A", 50);
  GamersNetwork::ReportLeaderboardScore("Low", 900);
  // The queue holds records, not reports: both calls for "A" share one entry and "Low" is the
  // second.
  EXPECT_EQ(f.queuedCount(), 2u);
  // Nothing answers: the facade waits, and keeps waiting.
  step(framesOf(2.0f));
  EXPECT_EQ(f.systemState(), SystemState::Initializing);
  EXPECT_TRUE(impl->callsOf("achievement").empty());

  impl->release(CallResult::Ok);
  step(2);
  ASSERT_EQ(f.systemState(), SystemState::Initialized);
  EXPECT_EQ(impl->callsOf("load").size(), 1u);
  // These counts bracket the first pass. With F frames in half a second, 2 + (F - 6) frames have
  // passed since the release, four short of a period; the 8 frames that follow end four past it.
  step(framesOf(0.5f) - 6);
  EXPECT_TRUE(impl->callsOf("achievement").empty()) << "sent before the first pass";
  step(8);
  ASSERT_EQ(impl->callsOf("achievement").size(), 1u);
  EXPECT_EQ(impl->callsOf("achievement")[0].id, "a");
  // Only the latest percent goes out. The 20 reported first was overwritten in the record before
  // anything was sent.
  EXPECT_DOUBLE_EQ(impl->callsOf("achievement")[0].value, 50);
  ASSERT_EQ(impl->callsOf("score").size(), 1u);
  EXPECT_FLOAT_EQ(GamersNetwork::GetAchievement("A")->remotePercent, 50);
  EXPECT_EQ(f.queuedCount(), 0u);
  // Signed in, a report goes out at once.
  GamersNetwork::ReportLeaderboardScore("Low", 800);
  step();
  EXPECT_EQ(impl->callsOf("score").size(), 2u);
}

TEST_F(PlatformTest, ARefusedAutomaticSignInWaitsQuietlyForThePlayer) {
  auto impl = std::make_shared<ScriptedImplementation>();
  // Refused is a different answer from Error: the facade ends up signed out either way, but a
  // refusal must not write an error line.
  impl->initAnswer = Answer::Refused;
  GamersNetwork& f = makeFacade(impl);
  step(2);
  EXPECT_EQ(f.systemState(), SystemState::NotInitialized);
  EXPECT_EQ(log().countOfType(engine::LogType::Error), 0) << log().dump();
  // A view request tries automatically again, the log-in button as the player's own request.
  GamersNetwork::ShowAchievements();
  step(2);
  f.initialize(true);
  step(2);
  // One entry for each sign-in attempt: the automatic one at the start, the one caused by
  // ShowAchievements, and initialize(true), the only one passed on as the player's action. The
  // view itself is never opened, since no attempt succeeded.
  EXPECT_EQ(impl->initUserActions, (std::vector<bool>{false, false, true}));
  EXPECT_TRUE(impl->callsOf("showAchievements").empty());
  // Reports while signed out are dropped; the local value stays.
  GamersNetwork::ReportAchievement("A", 30);
  // A whole period passes, so a report that had been queued by mistake would have had its chance
  // to go out.
  step(framesOf(0.5f));
  EXPECT_TRUE(impl->callsOf("achievement").empty());
  EXPECT_EQ(f.queuedCount(), 0u);
  EXPECT_FLOAT_EQ(GamersNetwork::GetAchievement("A")->percent(), 30);
}

TEST_F(PlatformTest, AFailedSignInIsLoggedAndLeavesTheFacadeSignedOut) {
  auto impl = std::make_shared<ScriptedImplementation>();
  impl->initAnswer = Answer::Error;
  GamersNetwork& f = makeFacade(impl);
  step(2);
  EXPECT_EQ(f.systemState(), SystemState::NotInitialized);
  EXPECT_LOGGED(log(), "[GamersNetwork] Error initializing GamersNetworkImplementation \"Scripted");
  // A failed sign-in is not final. The same facade and back end can try again, and the second
  // attempt goes through.
  impl->initAnswer = Answer::Ok;
  f.initialize(true);
  step(2);
  EXPECT_EQ(f.systemState(), SystemState::Initialized);
}

// The sign-in itself succeeded, so the state stays Initialized and only the achievement calls are
// closed off. Scores and leaderboard views must keep working.
TEST_F(PlatformTest, AFailedAchievementLoadDisablesAchievementsButNotLeaderboards) {
  auto impl = std::make_shared<ScriptedImplementation>();
  impl->loadAnswer = Answer::Error;
  GamersNetwork& f = makeFacade(impl);
  step(2);
  ASSERT_EQ(f.systemState(), SystemState::Initialized);
  EXPECT_FALSE(f.achievementsEnabled());
  EXPECT_LOGGED(log(), "[GamersNetwork] Error in LoadAchievements! Disabling Achievements");
  GamersNetwork::ReportAchievement("A", 100);
  GamersNetwork::ShowAchievements();
  GamersNetwork::ReportLeaderboardScore("Low", 500);
  GamersNetwork::ShowLeaderboard("");
  step(3);
  EXPECT_TRUE(impl->callsOf("achievement").empty());
  EXPECT_TRUE(impl->callsOf("showAchievements").empty());
  EXPECT_EQ(impl->callsOf("score").size(), 1u);
  EXPECT_EQ(impl->callsOf("showLeaderboard").size(), 1u);
}

TEST_F(PlatformTest, LoadedProgressRaisesTheLocalPercentAndUnmappedIdsAreLogged) {
  auto impl = std::make_shared<ScriptedImplementation>();
  // "a" is the remote id of the local record "A", so its 40 lands there as both the local and the
  // remote percent. "zzz" belongs to no record and is only logged.
  impl->loadData = {{"a", 40.0f}, {"zzz", 10.0f}};
  GamersNetwork& f = makeFacade(impl);
  step(2);
  ASSERT_EQ(f.systemState(), SystemState::Initialized);
  auto a = GamersNetwork::GetAchievement("A");
  EXPECT_FLOAT_EQ(a->percent(), 40);
  EXPECT_FLOAT_EQ(a->remotePercent, 40);
  EXPECT_LOGGED(log(), "returned data for achievement with remote id \"zzz\" which is not mapped in GamersNetwork.");
  // What the platform already has is not sent again.
  GamersNetwork::ReportAchievement("A", 40);
  // The reported 40 equals remotePercent, so there is nothing new to tell the back end.
  step(2);
  EXPECT_TRUE(impl->callsOf("achievement").empty());
}

TEST_F(PlatformTest, ARefusedReportIsSentAgainEachPeriodAndCountsOnlyOnceConfirmed) {
  auto impl = std::make_shared<ScriptedImplementation>();
  // The answers are used in order, one per report: two failures, then a confirmation.
  impl->reportAnswers = {Answer::Error, Answer::Error, Answer::Ok};
  GamersNetwork& f = makeFacade(impl);
  step(2);
  ASSERT_EQ(f.systemState(), SystemState::Initialized);
  auto a = GamersNetwork::GetAchievement("A");
  GamersNetwork::ReportAchievement("A", 25);
  step(2);
  EXPECT_EQ(impl->callsOf("achievement").size(), 1u);
  // remotePercent moves only on a confirmation. Setting it when the call starts would make the
  // record look up to date, and the failed report would never be repeated.
  EXPECT_FLOAT_EQ(a->remotePercent, 0) << "marked reported before the back end confirmed";
  EXPECT_EQ(f.queuedCount(), 1u);
  // Each further period adds exactly one attempt, so the call count goes 1, 2, 3 and the value is
  // confirmed on the third.
  step(framesOf(0.5f));
  EXPECT_EQ(impl->callsOf("achievement").size(), 2u);
  EXPECT_FLOAT_EQ(a->remotePercent, 0);
  step(framesOf(0.5f));
  EXPECT_EQ(impl->callsOf("achievement").size(), 3u);
  EXPECT_FLOAT_EQ(a->remotePercent, 25);
  // Two more periods without a fourth call show that the confirmed record has left the queue.
  step(framesOf(1.0f));
  EXPECT_EQ(impl->callsOf("achievement").size(), 3u);
  EXPECT_EQ(f.queuedCount(), 0u);
}

TEST_F(PlatformTest, ARecordWithoutARemoteIdIsDroppedAfterOneErrorLine) {
  auto impl = std::make_shared<ScriptedImplementation>();
  GamersNetwork& f = makeFacade(impl);
  step(2);
  // "B" is a defined achievement without a remote id for this back end. Two reports and two
  // periods must together leave one error line, so the record may neither stay queued nor be
  // complained about again.
  GamersNetwork::ReportAchievement("B", 100);
  GamersNetwork::ReportAchievement("B", 100);
  step(framesOf(1.0f));
  EXPECT_EQ(log().count("[GamersNetworkAchievement] Achievement with id \"B\" has no remoteAchievementId defined for "
                        "implementation \"Scripted\"!"),
            1);
  EXPECT_EQ(f.queuedCount(), 0u);
  EXPECT_TRUE(impl->callsOf("achievement").empty());
  // An id that is not defined at all takes another path: there is no record to update, only an
  // error line.
  GamersNetwork::ReportAchievement("Nope", 10);
  EXPECT_LOGGED(log(), "[GamersNetwork] Achievement with id \"Nope\" not defined in GamersNetwork!");
}

TEST_F(PlatformTest, ARecordInFlightIsQueuedInsteadOfSentTwiceAndItsNewValueFollows) {
  auto impl = std::make_shared<ScriptedImplementation>();
  // Only the first report is held, so it is still in flight when the second value arrives. The
  // later report is answered normally.
  impl->reportAnswers = {Answer::Hold};
  GamersNetwork& f = makeFacade(impl);
  step(2);
  GamersNetwork::ReportAchievement("A", 10);
  step();
  GamersNetwork::ReportAchievement("A", 60);
  step();
  EXPECT_EQ(impl->callsOf("achievement").size(), 1u);
  // While a call is open the record is queued, not sent a second time, so the back end has still
  // seen one call.
  EXPECT_EQ(f.queuedCount(), 1u);
  impl->release(CallResult::Ok);
  step();
  // The confirmation belongs to the value that was sent, 10, although the local percent is already
  // 60. Taking the local value here would make the 60 look delivered and it would never go out.
  EXPECT_FLOAT_EQ(GamersNetwork::GetAchievement("A")->remotePercent, 10);
  step(framesOf(0.5f));
  ASSERT_EQ(impl->callsOf("achievement").size(), 2u);
  EXPECT_DOUBLE_EQ(impl->callsOf("achievement")[1].value, 60);
  EXPECT_FLOAT_EQ(GamersNetwork::GetAchievement("A")->remotePercent, 60);
}

TEST_F(PlatformTest, SignOutNeedsTheFeatureAndShutdownEmptiesTheQueue) {
  auto impl = std::make_shared<ScriptedImplementation>();
  // The features leave out Logout, so the first request is refused with a log line and the facade
  // stays signed in.
  impl->features = Features::NativeShowAchievements;
  GamersNetwork& f = makeFacade(impl);
  step(2);
  GamersNetwork::Logout();
  step();
  EXPECT_EQ(f.systemState(), SystemState::Initialized);
  EXPECT_LOGGED(log(), "[GamersNetwork] _Logout is not supported by selected implementation \"Scripted");
  // The features are looked up when the request is made, so changing them on the running back end
  // is enough for the next Logout to succeed.
  impl->features = Features::Logout;
  GamersNetwork::Logout();
  step();
  EXPECT_EQ(f.systemState(), SystemState::NotInitialized);
  EXPECT_EQ(impl->callsOf("deInitialize").size(), 1u);

  f.initialize(true);
  step(2);
  ASSERT_EQ(f.systemState(), SystemState::Initialized);
  // The failed report leaves one record waiting for the next period, which gives the shutdown
  // something to discard.
  impl->reportAnswers = {Answer::Error};
  GamersNetwork::ReportAchievement("A", 30);
  step();
  EXPECT_EQ(f.queuedCount(), 1u);
  // The queue is empty as soon as this call returns; the state is checked only after another
  // frame.
  f.deInitialize();
  EXPECT_EQ(f.queuedCount(), 0u);
  step();
  EXPECT_EQ(f.systemState(), SystemState::NotInitialized);
  step(framesOf(1.0f));
  // The one call is the report refused before the shutdown. Two periods have passed since, in
  // which a surviving loop would have sent it again.
  EXPECT_EQ(impl->callsOf("achievement").size(), 1u) << "the re-send loop outlived the shutdown";
}

TEST_F(PlatformTest, ViewsNeedTheirFeatureAndALeaderboardIsOpenedByItsRemoteId) {
  auto impl = std::make_shared<ScriptedImplementation>();
  // Only the leaderboard view is supported, so the two achievement requests below end in log lines
  // and never reach the back end.
  impl->features = Features::NativeShowLeaderboards;
  makeFacade(impl);
  step(2);
  GamersNetwork::ShowAchievements();
  GamersNetwork::ResetAchievements();
  // A blank id counts as no id and opens the view with an empty one. "High" is translated to its
  // remote id "high". "Nope" is logged as undefined but still opens the view with an empty id,
  // hence three calls.
  GamersNetwork::ShowLeaderboard("  ");
  GamersNetwork::ShowLeaderboard("High");
  GamersNetwork::ShowLeaderboard("Nope");
  step(3);
  EXPECT_LOGGED(log(), "[GamersNetwork] ShowAchievements is not supported by selected implementation \"Scripted");
  EXPECT_LOGGED(log(), "[GamersNetwork] ResetAchievements is not supported by selected implementation \"Scripted");
  EXPECT_LOGGED(log(), "[GamersNetwork] Leaderboard with id \"Nope\" not defined in GamersNetwork!");
  const auto shown = impl->callsOf("showLeaderboard");
  ASSERT_EQ(shown.size(), 3u);
  EXPECT_EQ(shown[0].id, "");
  EXPECT_EQ(shown[1].id, "high");
  EXPECT_EQ(shown[2].id, "");
  EXPECT_TRUE(impl->callsOf("showAchievements").empty());
}

TEST_F(PlatformTest, ResettingAchievementsClearsTheirLocalAndRemoteValues) {
  auto impl = std::make_shared<ScriptedImplementation>();
  makeFacade(impl);
  step(2);
  GamersNetwork::ReportAchievement("A", 100);
  step(2);
  // The report must be confirmed first; otherwise the remote value would be 0 anyway and the check
  // after the reset would prove nothing.
  ASSERT_FLOAT_EQ(GamersNetwork::GetAchievement("A")->remotePercent, 100);
  GamersNetwork::ResetAchievements();
  step(3);
  EXPECT_EQ(impl->callsOf("reset").size(), 1u);
  // The two values reset differently: the local percent goes to -1, the remote one to 0.
  EXPECT_FLOAT_EQ(GamersNetwork::GetAchievement("A")->percent(), -1);
  EXPECT_FLOAT_EQ(GamersNetwork::GetAchievement("A")->remotePercent, 0);
}

TEST_F(PlatformTest, ADebugBuildNeverSendsScores) {
  struct Case {
    bool debugBuild;
    std::size_t sent;
  };
  // Both builds run the same steps. In a debug build the score is dropped, not postponed: no call,
  // an empty queue, and remoteScore still at -1. In a release build 640 is sent and confirmed.
  for (const Case c : {Case{true, 0}, Case{false, 1}}) {
    SCOPED_TRACE(c.debugBuild ? "debug build" : "release build");
    engine::Application::setDebugBuild(c.debugBuild);
    auto impl = std::make_shared<ScriptedImplementation>();
    GamersNetwork& f = makeFacade(impl);
    step(2);
    GamersNetwork::ReportLeaderboardScore("Low", 640);
    step(framesOf(1.0f));
    EXPECT_EQ(impl->callsOf("score").size(), c.sent);
    EXPECT_EQ(f.queuedCount(), 0u);
    auto board = GamersNetwork::GetLeaderboard("Low");
    EXPECT_FALSE(board->isReporting());
    EXPECT_EQ(board->remoteScore, c.debugBuild ? -1 : 640);
    EXPECT_EQ(log().contains("[GamersNetworkLeaderboard] Reporting leaderboard is disabled in DEBUG build!"), c.debugBuild);
    // Each case needs its own facade, so this one is removed and given a few frames to shut down
    // before the next is made.
    engine::destroyImmediate(f.sceneObject());
    step(3);
    // The debug line from the first case has to go, because the second case checks that the log
    // does not contain it.
    log().clear();
  }
  // The flag is static and outlives this test, so it is left off for whatever runs next.
  engine::Application::setDebugBuild(false);
}

TEST_F(PlatformTest, DestroyingTheFacadeShutsItsBackEndDownAndLeavesTheRegistry) {
  auto impl = std::make_shared<ScriptedImplementation>();
  GamersNetwork& f = makeFacade(impl);
  step(2);
  // The handle is taken while the facade exists, so the registry can still be asked about the same
  // system after the object is gone.
  auto handle = f.systemHandle();
  ASSERT_TRUE(Vt::Essentials::SingletonSystemRegistry::contains(handle.get()));
  engine::destroy(f.sceneObject());
  // The removal and the shutdown of the back end are given a few frames to finish. Afterwards the
  // level rules must no longer find a games service either.
  step(3);
  EXPECT_EQ(impl->callsOf("deInitialize").size(), 1u);
  EXPECT_FALSE(Vt::Essentials::SingletonSystemRegistry::contains(handle.get()));
  EXPECT_EQ(Vt::GameSDK::Levels::GamesService::current(), nullptr);
}

// Signed in and idle, the re-send loop's periods go by without allocating, and records the
// platform already has (sent again unchanged, or flushed from the queue after the sign-in)
// start no report.
TEST_F(PlatformTest, IdlePeriodsAndUpToDateRecordsAllocateNothing) {
  auto impl = std::make_shared<ScriptedImplementation>();
  impl->initAnswer = Answer::Hold;
  // A period of 0.1 seconds keeps the measured stretch short. The report below is made during the
  // held sign-in and is therefore sent by the first pass, not at once.
  GamersNetwork& f = makeFacade(impl, 0.1f);
  GamersNetwork::ReportAchievement("A", 50);
  impl->release(CallResult::Ok);
  step(framesOf(0.1f) + 2);
  // The first delivery has to be over before measuring, as sending a report is not part of the
  // idle path.
  ASSERT_EQ(impl->callsOf("achievement").size(), 1u);
  ASSERT_FLOAT_EQ(GamersNetwork::GetAchievement("A")->remotePercent, 50);
  // The measured work is four reports of the unchanged 50, each followed by a full period, so it
  // covers both the early exit for a record that is up to date and the loop's pass over an empty
  // queue.
  const auto counts = engine::testing::allocationsUntilCleanWindow(4, [&] {
    for (int i = 0; i < 4; ++i) {
      GamersNetwork::ReportAchievement("A", 50);
      step(framesOf(0.1f));
    }
  });
  EXPECT_TRUE(counts.clean()) << counts.text();
  EXPECT_EQ(impl->callsOf("achievement").size(), 1u) << "the unchanged value was not sent again";
  EXPECT_EQ(f.queuedCount(), 0u);
  // A new value still goes out at once.
  GamersNetwork::ReportAchievement("A", 80);
  // One frame is enough here, far less than a period, so the new value cannot have waited for the
  // re-send loop.
  step();
  ASSERT_EQ(impl->callsOf("achievement").size(), 2u);
  EXPECT_DOUBLE_EQ(impl->callsOf("achievement")[1].value, 80);
}

}  // namespace
}  // namespace platformtest
