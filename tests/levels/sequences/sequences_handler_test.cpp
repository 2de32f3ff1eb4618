// Sequences over a real levels manager and "Sequences" section, with a fake block runner:
// which configured sequences a context queues, the order they run in, what is recorded.
#include <gtest/gtest.h>

#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "levels/sequences/sequence_components.h"
#include "levels/sequences/sequences_handler.h"
#include "levels/sequences/sequences_profile.h"
#include "persistence/container/proto_buf_models_serializer.h"
#include "tests/levels/manager/levels_manager_fixture.h"

namespace levelstest {
namespace {

using Vt::GameSDK::Levels::SequencesHandler;
using Vt::GameSDK::Levels::SequencesProfile;
using Ctx = SequencesHandler::SequenceContext;
using Strings = std::vector<std::string>;

// Drives the handler by hand: handler() builds the scene, the runner callbacks share running and
// finish with the tests, and end() plays the part of a block that completes. Call handler() first,
// since the pointers stay null until then.
class SequencesTest : public LevelsManagerTest {
 protected:
  // Creates the profile and lets it run for three steps before the handler is created beside it.
  // Both objects are inactive while components are added, so the runner callbacks and configs are
  // in place before the handler's object is switched on.
  SequencesHandler& handler(int levels, int highest) {
    start(levels, highest);
    auto& p = engine::SceneObject::create("Sequences", &runServices->transform());
    p.setActive(false);
    sequences = &p.addComponent<SequencesProfile>();
    p.setActive(true);
    step(3);
    auto& o = engine::SceneObject::create("SequencesHandler", &runServices->transform());
    o.setActive(false);
    h = &o.addComponent<SequencesHandler>();
    h->runner.idle = [this] { return !running.has_value(); };
    h->runner.currentBlock = [this] { return running; };
    // Records the name and keeps the callback without calling it. A started block therefore stays
    // running until the test calls end(), which lets a test look at the queue in between.
    h->runner.execute = [this](const std::string& name, std::function<void(const std::string&, bool)> done) {
      started.push_back(name);
      running = name;
      finish = std::move(done);
    };
    // Threshold 2 and 4 for the level tests, 9 for the first level of episode 2.
    h->configs = {{2, {{Ctx::EnteredLevel, "L2Enter"}}},
                  {4,
                   {{Ctx::EnteredLevel, "L4Enter"}, {Ctx::EnteredLevelSelection, "L4Select"},
                    {Ctx::FinishedLevel, "L4Done"}}},
                  {9, {{Ctx::EnteredLevelSelection, "E2Intro"}, {Ctx::EnteredLevelSelection, "E2Map"}}}};
    o.setActive(true);
    step(3);
    return *h;
  }
  // The running block ends (normally or aborted).
  void end(bool normally = true) {
    // Needs a running block. The name is copied, running cleared and the callback moved out before
    // the call, because done may start the next sequence at once, and that sets running and finish
    // again. Clearing them afterwards would wipe out the new block.
    std::string name = *running;
    running.reset();
    auto done = std::move(finish);
    done(name, normally);
  }

  SequencesProfile* sequences = nullptr;
  SequencesHandler* h = nullptr;
  std::optional<std::string> running;
  std::function<void(const std::string&, bool)> finish;
  Strings started;
};

// With level 3 as the highest done, level 4 is the next to win, so its threshold entry applies.
TEST_F(SequencesTest, EnteringTheNextLevelToWinRunsItsSequencesOneAfterAnother) {
  SequencesHandler& s = handler(16, 3);
  manager->setSelectedLevel(&level(4));
  s.enteredContext(Ctx::EnteredLevel);
  EXPECT_EQ(started, Strings{"L4Enter"});
  // The running L4Enter has left the queue. The one entry waiting is L4Select: entering the level
  // also queues the unfinished level-selection sequence, but not L4Done.
  ASSERT_EQ(s.sequencesQueue().size(), 1u);
  end();
  EXPECT_EQ(started, (Strings{"L4Enter", "L4Select"}));
  end();
  EXPECT_EQ(sequences->finishedSequences(), (Strings{"L4Enter", "L4Select"}));

  // A retry runs the level-bound sequence again, not the finished level-selection one.
  s.enteredContext(Ctx::EnteredLevel);
  EXPECT_EQ(started.back(), "L4Enter");
  end();
  EXPECT_TRUE(s.sequencesQueue().empty());
  // L4Enter has now finished twice but is still listed once.
  EXPECT_EQ(sequences->finishedSequences().size(), 2u);

  // Another level than the next to win: nothing.
  started.clear();
  // Level 2 has a sequence of its own, L2Enter, so the empty result comes from the choice of level
  // and not from a missing config.
  manager->setSelectedLevel(&level(2));
  s.enteredContext(Ctx::EnteredLevel);
  EXPECT_TRUE(started.empty());
}

TEST_F(SequencesTest, TheLevelSelectionShowsTheFirstLevelsSequencesOnce) {
  SequencesHandler& s = handler(16, 3);
  manager->setSelectedLevelPackage(2);
  // E2Map counts as seen beforehand, so of the two entries at threshold 9 only E2Intro is left to
  // run. Once that has ended too, the second visit finds nothing.
  sequences->setFinishedSequences({"E2Map"});
  s.enteredContext(Ctx::EnteredLevelSelection);
  EXPECT_EQ(started, Strings{"E2Intro"});
  end();
  started.clear();
  s.enteredContext(Ctx::EnteredLevelSelection);
  EXPECT_TRUE(started.empty());
}

TEST_F(SequencesTest, NoEpisodeSelectedQueuesNothing) {
  // Without levels there is no episode whose first level could supply a threshold.
  SequencesHandler& s = handler(0, 0);
  s.enteredContext(Ctx::EnteredLevelSelection);
  EXPECT_TRUE(started.empty());
  EXPECT_TRUE(s.sequencesQueue().empty());
}

TEST_F(SequencesTest, TheOverrideUsesTheSelectedLevelUntilAContextOutsideItsList) {
  SequencesHandler& s = handler(16, 3);
  manager->setSelectedLevel(&level(2));
  // Level 2 is not the next to win and L2Enter is already finished. That it still runs shows two
  // things: the override swaps in the selected level, and a level-bound sequence ignores the
  // finished list.
  sequences->setFinishedSequences({"L2Enter"});
  s.setContextLevelOverride(true);
  s.enteredContext(Ctx::EnteredLevel);
  EXPECT_EQ(started, Strings{"L2Enter"});
  end();
  s.enteredContext(Ctx::EnteredLevelSelection);
  EXPECT_FALSE(s.contextLevelOverride());
  // A new selected level ends it too.
  s.setContextLevelOverride(true);
  manager->setSelectedLevel(&level(3));
  step(2);
  EXPECT_FALSE(s.contextLevelOverride());
}

TEST_F(SequencesTest, QueuedOrRunningEntriesAreNotQueuedAgainAndAbortedOnesAreNotRecorded) {
  SequencesHandler& s = handler(16, 3);
  manager->setSelectedLevel(&level(4));
  s.enteredContext(Ctx::EnteredLevel);  // L4Enter runs, L4Select queued
  // L4Enter is running and L4Select waiting, so the repeated context adds neither and the queue
  // stays at one.
  s.enteredContext(Ctx::EnteredLevel);
  EXPECT_EQ(s.sequencesQueue().size(), 1u);
  // An abort still moves the queue on to L4Select, but L4Enter stays off the finished list and can
  // be shown again.
  end(false);
  EXPECT_EQ(running, std::optional<std::string>("L4Select"));
  EXPECT_TRUE(sequences->finishedSequences().empty());
}

TEST_F(SequencesTest, TheFinishedListSurvivesTheSectionAndDamagedBytesStartOver) {
  handler(8, 0);
  sequences->setFinishedSequences({"Intro", "Tutorial 1"});
  Vt::Serializer::HostBytes bytes = sequences->serialize();
  ASSERT_TRUE(bytes.has_value());
  // Emptied first, so that the names checked below can only come from the bytes.
  sequences->setFinishedSequences({});
  sequences->deserialize(bytes);
  EXPECT_EQ(sequences->finishedSequences(), (Strings{"Intro", "Tutorial 1"}));
  // Bytes that do not parse leave an empty list, not the two names held before, and the error is
  // logged.
  sequences->deserialize(std::vector<std::uint8_t>{1, 2, 3});
  EXPECT_TRUE(sequences->finishedSequences().empty());
  EXPECT_LOGGED(log(), "[SequencesProfile] Error deserializing SerializedSequences! (Creating default)");
}

TEST_F(SequencesTest, TheOverrideButtonSwitchesTheOverrideAndTheVisibilityFollowsTheProfilesChanges) {
  SequencesHandler& s = handler(16, 3);
  auto& ui = engine::SceneObject::create("SequencesUi", &runServices->transform());
  auto& on = engine::SceneObject::create("OverrideOn", &ui.transform()).addComponent<Vt::GameSDK::Levels::SetSequencesHandlerContextOverrideButton>();
  auto& off = engine::SceneObject::create("OverrideOff", &ui.transform()).addComponent<Vt::GameSDK::Levels::SetSequencesHandlerContextOverrideButton>();
  off.overrideState = false;
  auto& shown = engine::SceneObject::create("IntroSeen", &ui.transform());
  shown.setActive(false);
  auto& seen = shown.addComponent<Vt::GameSDK::Levels::SequenceFinishedVisibility>();
  seen.sequenceName = "Intro";
  auto& mark = engine::SceneObject::create("Mark", &shown.transform());
  // The mark starts switched off, so finding it active at the end means the visibility component
  // did it.
  mark.setActive(false);
  shown.setActive(true);
  step(3);

  on.click();
  EXPECT_TRUE(s.contextLevelOverride());
  manager->setSelectedLevel(&level(2));
  step(2);
  EXPECT_FALSE(s.contextLevelOverride()) << "a new selected level ends it";
  on.click();
  off.click();
  EXPECT_FALSE(s.contextLevelOverride());

  EXPECT_FALSE(mark.activeSelf());
  // addFinished alone changes the list silently. The visibility follows only after setChanged, so
  // code that adds a name must also report the change if the UI is to show it.
  sequences->addFinished("Intro");
  step(2);
  EXPECT_FALSE(mark.activeSelf()) << "finishing reports no change by itself";
  sequences->setChanged();
  step(2);
  EXPECT_TRUE(mark.activeSelf());
}

}  // namespace
}  // namespace levelstest
