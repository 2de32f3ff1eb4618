// The main story activity follows the progress and goes to the games service; the activity
// reset happens only with a back end that keeps activities.
#include <gtest/gtest.h>

#include <vector>

#include "levels/console/console_activities.h"
#include "tests/levels/manager/levels_manager_fixture.h"

namespace levelstest {
namespace {

using Vt::GameSDK::Levels::Activity;
using Vt::GameSDK::Levels::GamesService;
using Vt::GameSDK::Levels::PS5ActivitiesHandler;
using Vt::GameSDK::Levels::PS5MainStoryActivityHandler;

// Stores each reported activity in order and ignores achievements and scores. The value of
// keepsActivities is the answer to resetActivities, so a test decides whether the back end accepts
// a reset.
class RecordingService : public Vt::GameSDK::Levels::IGamesService {
 public:
  std::optional<float> achievementPercent(const std::string&) const override { return std::nullopt; }
  void reportAchievement(const std::string&, float) override {}
  void reportLeaderboardScore(const std::string&, std::int64_t) override {}
  void reportActivity(const Activity& a) override { reported.push_back(a); }
  bool resetActivities() override { return keepsActivities; }
  std::vector<Activity> reported;
  bool keepsActivities = true;
};

class ConsoleActivitiesTest : public LevelsManagerTest {
 protected:
  // The installed service and the ActivitiesReset listeners are static and would outlive the test.
  // The service is a fixture member and one listener captures a local counter by reference, so
  // both must be gone before the next test runs.
  void TearDown() override {
    GamesService::install(nullptr);
    PS5ActivitiesHandler::ActivitiesReset.clear();
    LevelsManagerTest::TearDown();
  }
  PS5MainStoryActivityHandler& story() {
    auto& o = engine::SceneObject::create("Story", &runServices->transform());
    // The object stays inactive until activityId is set, so the handler already has its id when it
    // wakes.
    o.setActive(false);
    auto& h = o.addComponent<PS5MainStoryActivityHandler>();
    h.mainStoryActivity.activityId = "main_story";
    o.setActive(true);
    step(3);
    return h;
  }
  RecordingService service;
};

TEST_F(ConsoleActivitiesTest, TheMainStoryEndsCompletedWithTheFortiethLevel) {
  GamesService::install(&service);
  // The table needs forty levels, because the test completes level 40 itself.
  LevelsManager& m = start(40);
  story();
  // One completed level gives exactly one report, and an activity that is under way carries no
  // outcome yet.
  m.setDone(level(3), 100, 0);
  ASSERT_EQ(service.reported.size(), 1u);
  EXPECT_EQ(service.reported[0].state, Activity::State::Started);
  EXPECT_EQ(service.reported[0].outcome, Activity::Outcome::None);
  EXPECT_EQ(service.reported[0].activityId, "main_story");
  // Levels 4 to 39 are never completed here. Reaching level 40 is enough to end the story; the
  // number of completed levels does not matter.
  m.setDone(level(40), 100, 0);
  ASSERT_EQ(service.reported.size(), 2u);
  EXPECT_EQ(service.reported[1].state, Activity::State::Ended);
  EXPECT_EQ(service.reported[1].outcome, Activity::Outcome::COMPLETED);
}

TEST_F(ConsoleActivitiesTest, ClearingResetsOnlyWithABackEndThatKeepsActivities) {
  int resets = 0;
  PS5ActivitiesHandler::ActivitiesReset.add([&] { ++resets; });
  start(2);
  auto& o = engine::SceneObject::create("Activities", &runServices->transform());
  o.setActive(false);
  auto& h = o.addComponent<PS5ActivitiesHandler>();
  o.setActive(true);
  step(3);
  // The back end refuses first: clearData still runs, but the reset event must not be raised.
  service.keepsActivities = false;
  GamesService::install(&service);
  h.clearData();
  step(3);
  EXPECT_EQ(resets, 0);
  // Same handler and same call; only the answer of the back end differs. The counter going from 0
  // to 1 therefore depends on that answer alone.
  service.keepsActivities = true;
  h.clearData();
  step(3);
  EXPECT_EQ(resets, 1);
  // serialize returns a value that is present but holds no bytes, hence the dereference before the
  // check.
  EXPECT_TRUE(h.serialize()->empty());
}

}  // namespace
}  // namespace levelstest
