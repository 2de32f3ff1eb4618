// The disabled analytics tracker and its pure helpers, and the rules of the games-service
// visibilities.
#include <gtest/gtest.h>

#include "platform/tracker/tracker.h"
#include "platform/widgets/gamers_network_widgets.h"
#include "tests/platform/platform_test_support.h"

namespace platformtest {
namespace {

using Vt::Tracker::Tracker;

// Both labellers are pure functions of the value. The linear one divides 0 to 100 into ten steps
// of ten, so 37 falls into "30-39". The logarithmic one has three decades below 1000, so the same
// 37 falls into "10-99".
TEST(TrackerBuckets, LinearAndLogarithmicLabels) {
  struct Case {
    int v;
    const char* linear;  // 0..100 in 10
    const char* log;     // up to 1000 in 3
  };
  // The values sit on the edges on purpose. A lower bound belongs to its own bucket (30, 1), while
  // the upper limit is already outside (100 gives ">=100", 1000 gives ">=1000"). Zero has a
  // logarithmic label of its own, since no decade contains it.
  const Case cases[] = {{37, "30-39", "10-99"}, {30, "30-39", "10-99"}, {0, "0-9", "0"}, {100, ">=100", "100-999"},
                        {-1, "<0", "<0"},       {1, "0-9", "1-9"},      {1000, ">=100", ">=1000"}, {50, "50-59", "10-99"}};
  for (const Case& c : cases) {
    EXPECT_EQ(Tracker::DiscreteLinearDistributionRange(c.v, 0, 100, 10), c.linear) << c.v;
    EXPECT_EQ(Tracker::DiscreteLogarithmicDistributionRange(c.v, 1000, 3), c.log) << c.v;
  }
}

// Counts what reaches a back end, start-up and shutdown included, and reports itself as not
// initialized. The inherited prepareLog is not counted and is tested directly.
class RecordingTracker : public Vt::Tracker::ATrackerImplementation {
 public:
  int calls = 0;
  bool initialized() const override { return false; }
  void initialize(const std::string&) override { ++calls; }
  void deInitialize() override { ++calls; }
  using ATrackerImplementation::trackLog;
  // Overriding one overload hides the base's others of the same name, which is why the
  // using-declaration stands before it.
  void trackLog(const std::string&, engine::LogType) override { ++calls; }
  void trackEvent(const std::string&) override { ++calls; }
  void trackEvent(const std::string&, float) override { ++calls; }
  void trackEvent(const std::string&, const std::map<std::string, std::string>&) override { ++calls; }
  void trackResourceReceived(const std::string&, float, const std::string&) override { ++calls; }
  void trackResourceSpent(const std::string&, float, const std::string&) override { ++calls; }
  void trackProgress(Vt::Tracker::ProgressionStatus, const std::string&, const std::string&) override { ++calls; }
  void trackScore(std::int32_t, const std::string&, const std::string&) override { ++calls; }
};

TEST(TrackerLog, ALongLineIsCutSoThatItAndTheDeviceSuffixFit2048) {
  RecordingTracker t;
  t.addDeviceInfosToErrorLog = true;
  // The device suffix with its leading line break has 27 characters, so 2048 - 27 = 2021 are left
  // for the line itself. The cut has to come before the suffix is added, or the suffix would be
  // lost.
  const auto line = t.prepareLog(std::string(3000, 'x'), "", "Model OS 1 English");
  ASSERT_TRUE(line);
  EXPECT_EQ(line->size(), 2048u);
  EXPECT_EQ(line->substr(line->size() - 27), "\nDevice: Model OS 1 English");
  t.addDeviceInfosToErrorLog = false;
  // With the flag off the device text is dropped, and a non-empty stack follows the message under
  // its own marker.
  EXPECT_EQ(*t.prepareLog("boom", "at f()", "ignored"), "boom\n--- Stack ---\nat f()");
  // A log matching an ignored entry gives an empty result, not an empty string, so callers must
  // test it before reading it.
  t.ignoreLogs = {"[Noise]"};
  EXPECT_FALSE(t.prepareLog("[Noise] tick", "", ""));
}

TEST_F(PlatformTest, TheTrackerStaysDisabledAndNoBackEndIsEverCalled) {
  auto& o = engine::SceneObject::create("Tracker");
  // The object stays inactive until the back end is in the list, so that the component starts with
  // it already there.
  o.setActive(false);
  auto& tracker = o.addComponent<Tracker>();
  auto back = std::make_shared<RecordingTracker>();
  tracker.availableTracker = {back};
  o.setActive(true);
  step();
  EXPECT_EQ(tracker.systemState(), SystemState::Disabled);
  Tracker::TrackEvent("e");
  Tracker::TrackEvent("e", 1.0f);
  Tracker::TrackEvent("e", {{"k", "v"}});
  Tracker::TrackScore(3, "a", "b");
  Tracker::TrackProgress(Vt::Tracker::ProgressionStatus::Start, "a", "b");
  Tracker::TrackResourceReceived("gold", 1, "x");
  Tracker::TrackResourceSpent("gold", 1, "x");
  Tracker::TrackLog("an error", "", engine::LogType::Error);
  // Zero covers initialize and deInitialize as well, because these raise the same counter.
  EXPECT_EQ(back->calls, 0);
  {
    auto lock = Tracker::Lock();
    EXPECT_EQ(Tracker::trackLock(), 1u);
    // Disposing twice may give back the count only once. The lock has also left its scope before
    // the final check, so its end must not count down again either.
    lock.dispose();
    lock.dispose();
  }
  EXPECT_EQ(Tracker::trackLock(), 0u);
}

TEST_F(PlatformTest, TheVisibilitiesShowOnlyWhatTheSignedInServiceCanServe) {
  auto impl = std::make_shared<ScriptedImplementation>();
  // The held answer keeps the facade from being initialized, so the first four checks see the
  // state before the sign-in.
  impl->initAnswer = Answer::Hold;
  impl->features = Features::NativeShowLeaderboards | Features::UserInformation | Features::Logout;
  GamersNetwork& f = makeFacade(impl);
  EXPECT_FALSE(achievementsViewAvailable(&f, false));
  EXPECT_FALSE(leaderboardsViewAvailable(&f, false));
  // The last argument decides whether the answer depends on the sign-in. With true there is no
  // answer yet (nullopt); with false the features are compared at once, and Logout is among them.
  EXPECT_EQ(supportedFeatureCondition(&f, Features::Logout, false, true), std::nullopt);
  EXPECT_EQ(supportedFeatureCondition(&f, Features::Logout, false, false), true);
  impl->release(CallResult::Ok);
  step(2);
  ASSERT_EQ(f.systemState(), SystemState::Initialized);
  struct Case {
    Features visibleOn;
    bool all;
    bool expected;
  };
  // Without "all" one shared feature is enough, so None matches nothing and gives false. With
  // "all" every requested feature must be present, which None fulfils trivially. Logout together
  // with ResetAchievements therefore passes the first way and fails the second.
  for (const Case& c : {Case{Features::ResetAchievements, false, false}, Case{Features::Logout, false, true},
                        Case{Features::None, false, false}, Case{Features::None, true, true},
                        Case{Features::Logout | Features::ResetAchievements, false, true},
                        Case{Features::Logout | Features::ResetAchievements, true, false}})
    EXPECT_EQ(supportedFeatureCondition(&f, c.visibleOn, c.all, true), c.expected);
  // The second argument asks for a native view. The script offers one for leaderboards but not for
  // achievements, so achievements pass only when it is false.
  EXPECT_FALSE(achievementsViewAvailable(&f, true));
  EXPECT_TRUE(achievementsViewAvailable(&f, false));
  EXPECT_TRUE(leaderboardsViewAvailable(&f, true));
  // Switching achievements off hides their view alone; the leaderboards stay available.
  f.setAchievementsEnabled(false);
  EXPECT_FALSE(achievementsViewAvailable(&f, false));
  EXPECT_TRUE(leaderboardsViewAvailable(&f, false));
}

}  // namespace
}  // namespace platformtest

namespace platformtest {
namespace {

TEST_F(PlatformTest, BeforeTheSignInTheFacadeVisibilitiesHideTheirElementsAlsoWhenInverted) {
  auto impl = std::make_shared<ScriptedImplementation>();
  impl->initAnswer = Answer::Hold;
  impl->features = Features::NativeShowAchievements;
  makeFacade(impl);
  // The child is switched on explicitly, so if it is found inactive later, the visibility did it.
  // The owner is activated last, when invert and the child are in place.
  auto holder = [](const char* name, bool invert) -> engine::SceneObject& {
    auto& o = engine::SceneObject::create(name);
    o.setActive(false);
    o.addComponent<GamersNetwork_AchievementsEnabledVisibility>().invert = invert;
    engine::SceneObject::create("Child", &o.transform()).setActive(true);
    o.setActive(true);
    return o;
  };
  engine::SceneObject& plain = holder("Plain", false);
  engine::SceneObject& inverted = holder("Inverted", true);
  // Before the sign-in there is no answer to invert, so both children are hidden. Afterwards the
  // answer is yes: the plain one shows its child and the inverted one keeps it hidden.
  step(3);
  EXPECT_FALSE(plain.transform().child(0).sceneObject().activeSelf());
  EXPECT_FALSE(inverted.transform().child(0).sceneObject().activeSelf());
  impl->release(CallResult::Ok);
  step(3);
  EXPECT_TRUE(plain.transform().child(0).sceneObject().activeSelf());
  EXPECT_FALSE(inverted.transform().child(0).sceneObject().activeSelf());
}

}  // namespace
}  // namespace platformtest
