// The records: rising-only percents and keep-better scores as tables, the first-time event,
// the console records that only their own back end sends, and the inert back ends' fixed
// answers as one table.
#include <gtest/gtest.h>

#include <optional>
#include <vector>

#include "levels/achievements/games_service.h"
#include "platform/gamers_network/inert_implementations.h"
#include "tests/platform/platform_test_support.h"

namespace platformtest {
namespace {

TEST(AchievementPercent, RisesOnly) {
  // `notices` counts the change events, which tells a value that was stored again apart from one
  // that was ignored.
  struct Case {
    std::vector<float> reports;
    float expected;
    int notices;
  };
  // A new record holds -1, so a first report of 0 is a rise and is stored. A value equal to the
  // current one passes and notifies again, a lower one is dropped, and NaN is dropped without a
  // notice.
  const Case cases[] = {
      {{}, -1, 0},
      {{50, 30, 50}, 50, 2},  // the 30 is ignored, the second 50 stored again
      {{0}, 0, 1},
      {{10, 20, 100, 99}, 100, 3},
      {{std::nanf("")}, -1, 0},
  };
  for (const Case& c : cases) {
    Achievement a("A", {});
    int notices = 0;
    auto count = [&notices](Vt::Essentials::IDependencyObject*) { ++notices; };
    // The subscription takes the address of `count`, so the lambda needs a name and must live as
    // long as reports are made.
    a.subscribeChanged(Vt::Essentials::DependencyChanged::callable(&count));
    for (float v : c.reports) a.setPercent(v);
    EXPECT_FLOAT_EQ(a.percent(), c.expected);
    EXPECT_EQ(notices, c.notices);
  }
}

TEST(LeaderboardScore, KeepsTheBetter) {
  using T = Leaderboard::LeaderboardType;
  struct Case {
    T type;
    std::vector<std::int64_t> reports;
    std::int64_t expected;
  };
  // The start value -1 means no score yet. It must not count as a very low one, or a board where
  // the lowest wins would refuse 120. A type outside the enum has no order to keep, so the last
  // report stands: 300, then 200, gives 200.
  const Case cases[] = {
      {T::Lowest_Is_Better, {120, 150}, 120},
      {T::Lowest_Is_Better, {120, 150, 90}, 90},
      {T::Lowest_Is_Better, {0}, 0},
      {T::Higher_Is_Better, {}, -1},
      {T::Higher_Is_Better, {0}, 0},
      {T::Higher_Is_Better, {300, 200, 400}, 400},
      {static_cast<T>(7), {300, 200}, 200},
  };
  for (const Case& c : cases) {
    Leaderboard b("L", c.type, {});
    for (std::int64_t v : c.reports) b.setScore(v);
    EXPECT_EQ(b.score(), c.expected);
  }
}

TEST_F(PlatformTest, TheFirstCompletionIsAnnouncedOnceBeforeThePlatformAnswersAndAgainAfterAReset) {
  auto impl = std::make_shared<ScriptedImplementation>();
  // Holds only the first report. Once this list is used up, the back end answers Ok by itself.
  impl->reportAnswers = {Answer::Hold};
  auto a = std::make_shared<Achievement>("A", scripted("a"));
  std::vector<std::string> announced;
  // The event is static and outlives the test, while the handler writes to a local vector, so it
  // has to be removed by its token at the end.
  auto token = Vt::GameSDK::Levels::GamesService::AchievementFirstTimeAchieved.add(
      [&](const std::string& id) { announced.push_back(id); });
  a->setPercent(100);
  auto r = std::make_shared<Response_Report>();
  a->report(impl, r);
  // Announced inside report(), while the back end still holds its answer, so the player need not
  // wait for the network.
  EXPECT_EQ(announced, std::vector<std::string>{"A"});
  EXPECT_TRUE(a->isReporting());
  // A second send while in flight fails without retry.
  auto second = std::make_shared<Response_Report>();
  a->report(impl, second);
  EXPECT_EQ(second->result(), CallResult::Error);
  EXPECT_FALSE(second->canRetry);
  impl->release(CallResult::Ok);
  // The held answer has been given, and the step lets the waiting report pick it up and settle its
  // own response.
  step();
  EXPECT_EQ(r->result(), CallResult::Ok);
  // The remote value follows the platform's Ok, not the sending.
  EXPECT_FLOAT_EQ(a->remotePercent, 100);
  // Detached because the test does not await the reset; the step after it lets it finish. Since
  // percents only rise, the reset is also what makes the next 100 a new completion.
  engine::detach(a->reset());
  step();
  a->setPercent(100);
  a->report(impl, std::make_shared<Response_Report>());
  step();
  EXPECT_EQ(announced.size(), 2u);

  // Never for one the platform loaded complete.
  auto loaded = std::make_shared<Achievement>("L", scripted("l"));
  // Stands for a record loaded as complete: the remote percent is already 100 before the local one
  // reaches it, so there is nothing new to announce.
  loaded->remotePercent = 100;
  loaded->setPercent(100);
  loaded->report(impl, std::make_shared<Response_Report>());
  EXPECT_EQ(announced.size(), 2u);
  Vt::GameSDK::Levels::GamesService::AchievementFirstTimeAchieved.remove(token);
}

TEST_F(PlatformTest, AScoreBelowTheMinimumOrNeverSetAndAnAchievementWithoutProgressAreNotSent) {
  auto impl = std::make_shared<ScriptedImplementation>();
  // The last argument is the minimum score to send, here 10.
  auto b = std::make_shared<Leaderboard>("L", Leaderboard::LeaderboardType::Higher_Is_Better, scripted("l"), 10);
  auto r = std::make_shared<Response_Report>();
  b->report(impl, r);
  // Having nothing to send is answered Ok and not Error, so an unset board does not look like a
  // failed one.
  EXPECT_EQ(r->result(), CallResult::Ok);
  // The 5 is stored as a score but lies below the minimum of 10, so it stays on the device.
  b->setScore(5);
  r = std::make_shared<Response_Report>();
  b->report(impl, r);
  EXPECT_EQ(r->result(), CallResult::Ok);
  EXPECT_TRUE(impl->callsOf("score").empty());
  // Ok does not mean sent: the remote score still holds its start value.
  EXPECT_EQ(b->remoteScore, -1);
  // Nor is an achievement without progress, or one at 0 percent.
  auto a = std::make_shared<Achievement>("A", scripted("a"));
  // Setting -1 is no rise and leaves the record unset, while 0 is stored; neither one is progress
  // worth sending.
  for (float p : {-1.0f, 0.0f}) {
    a->setPercent(p);
    r = std::make_shared<Response_Report>();
    a->report(impl, r);
    EXPECT_EQ(r->result(), CallResult::Ok);
  }
  EXPECT_TRUE(impl->callsOf("achievement").empty());
}

TEST_F(PlatformTest, ConsoleRecordsGoOnlyThroughTheirOwnBackEndAndEveryReportIsAnswered) {
  auto debug = std::make_shared<GamersNetworkImplementation_Debug>();
  auto ps5 = std::make_shared<GamersNetworkImplementation_PS5>();
  auto gdk = std::make_shared<GamersNetworkImplementation_GDK>();
  using S = Activity::ActivityState;
  struct Case {
    std::shared_ptr<IGamersNetworkImplementation> impl;
    S state;
    CallResult result;
    bool canRetry;
  };
  // An error allows a retry only where the right back end took the call and failed. The wrong back
  // end, or a state it has no call for, will not get better with time.
  const Case cases[] = {
      {debug, S::Started, CallResult::Error, false},  // not the console's back end
      {ps5, S::Started, CallResult::Error, true},     // no platform behind it: answered, retried later
      {ps5, S::Ended, CallResult::Error, true},
      {ps5, S::Abandoned, CallResult::Error, false},  // no platform call exists: answered at once
      {ps5, S::NotStarted, CallResult::Ok, true},     // nothing changed
  };
  for (const Case& c : cases) {
    // A new record for each row, so no earlier state or report in flight affects the next one.
    auto activity = std::make_shared<Activity>("MainStory");
    activity->setState(c.state);
    auto r = std::make_shared<Response_Report>();
    activity->report(c.impl, r);
    step();
    EXPECT_EQ(r->result(), c.result) << activityStateName(c.state);
    // canRetry has meaning only for an error, so the value in the NotStarted row is not compared.
    if (c.result == CallResult::Error) {
      EXPECT_EQ(r->canRetry, c.canRetry) << activityStateName(c.state);
    }
    EXPECT_FALSE(activity->isReporting());
    // A reset waits for no send for ever.
    auto reset = activity->reset();
    step();
    // Completes within one frame, which it could not do if the report before it had been left in
    // flight.
    EXPECT_TRUE(reset.isCompleted());
  }
  auto stat = std::make_shared<GDKStat>("Kills");
  stat->setPayload("{\"kills\":3}");
  auto r = std::make_shared<Response_Report>();
  stat->report(ps5, r);
  // Checked without a step: the wrong back end is turned away within the call itself.
  EXPECT_EQ(r->result(), CallResult::Error);
  EXPECT_FALSE(r->canRetry);
  r = std::make_shared<Response_Report>();
  stat->report(gdk, r);
  step();
  EXPECT_EQ(r->result(), CallResult::Error);
  // The same stat through its own back end fails as well, but may be tried again.
  EXPECT_TRUE(r->canRetry);
  EXPECT_LOGGED(log(), "[Activity] Activity can only be used in combination with GamersNetworkImplementation_PS5");
  EXPECT_LOGGED(log(), "[GDKStat] GDKStats can only be used in combination with GamersNetworkImplementation_GDK");
}

// What each operation answers: 'O' Ok, 'E' Error, 'R' raises (not implemented).
char answerOf(const std::function<void(ResponsePtr)>& call) {
  auto r = std::make_shared<Response>();
  // Only the not-implemented error becomes a letter; any other exception goes on and fails the
  // test.
  try {
    call(r);
  } catch (const engine::NotImplementedError&) {
    return 'R';
  }
  // 'W' marks a response left waiting. No row expects it, so a back end that forgets to answer is
  // caught.
  return r->result() == CallResult::Ok ? 'O' : r->result() == CallResult::Error ? 'E' : 'W';
}

TEST(InertBackEnds, AnswerAtOnceWithTheirFixedResults) {
  struct Row {
    std::shared_ptr<InertImplementation> impl;
    const char* id;
    const char* display;
    std::int32_t features;
    // initialize, deInitialize, load, achievement, score, reset, show achievements, show board
    const char* answers;
  };
  // The letters follow the order of the calls below. For GDK, "EEEEERER" means that the first five
  // calls fail, the reset raises, showing achievements fails and showing a board raises.
  const Row rows[] = {
      {std::make_shared<GamersNetworkImplementation_Debug>(), "Debug", "GamersNetwork Debug Implementation", 0, "OOOOORRR"},
      {std::make_shared<GamersNetworkImplementation_Epic>(), "Epic", "Epic", 8, "EOEEERRR"},
      {std::make_shared<GamersNetworkImplementation_GDK>(), "GDK", "GDK", 10, "EEEEERER"},
      {std::make_shared<GamersNetworkImplementation_GOG>(), "GOG", "GOG", 9, "EOEEERRR"},
      {std::make_shared<GamersNetworkImplementation_GameCenter>(), "GameCenter", "Game Center", 15, "EEEEEEEE"},
      {std::make_shared<GamersNetworkImplementation_PS4>(), "PS4", "PS4", 2, "EOEEERRR"},
      {std::make_shared<GamersNetworkImplementation_PS5>(), "PS5", "PS5", 6, "EOEERRRR"},
      {std::make_shared<GamersNetworkImplementation_Steam>(), "Steam", "Steam", 15, "EOEEERRR"},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.id);
    InertImplementation& b = *row.impl;
    EXPECT_EQ(b.implementationId(), row.id);
    EXPECT_EQ(b.displayName(), row.display);
    EXPECT_EQ(static_cast<std::int32_t>(b.supportedFeatures()), row.features);
    std::string got;
    // initialize() takes its own response type, so the lambda makes one and copies the result into
    // the plain response that answerOf() reads. If the call raises, the copy is skipped and 'R'
    // comes out.
    got += answerOf([&](ResponsePtr r) {
      auto ri = std::make_shared<Response_Initialize>();
      b.initialize(false, ri);
      r->setResult(ri->result());
    });
    got += answerOf([&](ResponsePtr r) { b.deInitialize(r); });
    got += answerOf([&](ResponsePtr r) {
      auto ra = std::make_shared<Response_Achievements>();
      b.loadAchievements(ra);
      // A load that answers Ok must hand over an empty list and not a null one. Debug is the one
      // row that gets here.
      if (ra->result() == CallResult::Ok) {
        EXPECT_TRUE(ra->data && ra->data->empty());
      }
      r->setResult(ra->result());
    });
    got += answerOf([&](ResponsePtr r) { b.reportAchievement("a", 50, r); });
    got += answerOf([&](ResponsePtr r) { b.reportLeaderboardScore("l", 5, r); });
    got += answerOf([&](ResponsePtr r) { b.resetAchievements(r); });
    got += answerOf([&](ResponsePtr r) { b.showAchievements(r); });
    got += answerOf([&](ResponsePtr r) { b.showLeaderboard("", r); });
    EXPECT_EQ(got, row.answers);
  }
  // The console extras have no platform behind them and still answer.
  GamersNetworkImplementation_PS5 ps5;
  // There is no step in this test, so these calls too must answer before they return.
  EXPECT_EQ(answerOf([&](ResponsePtr r) { ps5.startActivity("s", r); }), 'E');
  EXPECT_EQ(answerOf([&](ResponsePtr r) { ps5.endActivity("s", GamersNetworkImplementation_PS5::ActivityOutcome::COMPLETED, r); }), 'E');
  EXPECT_EQ(answerOf([&](ResponsePtr r) { ps5.resetActivities(r); }), 'E');
  GamersNetworkImplementation_GDK gdk;
  EXPECT_EQ(answerOf([&](ResponsePtr r) { gdk.reportCustomPayload("e", "{}", r); }), 'E');
  EXPECT_EQ(answerOf([&](ResponsePtr r) { gdk.setRichPresence("p", r); }), 'E');
}

TEST_F(PlatformTest, AConsoleBackEndIsNeverSignedInSoActivitiesGoNowhere) {
  GamersNetwork& f = makeFacade(std::make_shared<GamersNetworkImplementation_PS5>());
  step(2);
  // This back end answers initialize with Error, so the facade does not reach Initialized.
  EXPECT_EQ(f.systemState(), SystemState::NotInitialized);
  Vt::GameSDK::Levels::Activity story{"MainStory", Vt::GameSDK::Levels::Activity::State::Started, {}};
  f.reportActivity(story);
  // The activity is dropped, not queued: with no sign-in to come, a queue would only grow.
  EXPECT_EQ(f.queuedCount(), 0u);
  // The reset is asked of the console's back end and answered.
  EXPECT_TRUE(f.resetActivities());
  GamersNetwork& other = makeFacade(std::make_shared<GamersNetworkImplementation_Debug>());
  // The Debug back end has no activities to reset, so the result is false although that back end
  // itself initializes with Ok.
  EXPECT_FALSE(other.resetActivities());
}

}  // namespace
}  // namespace platformtest
