// A named scene event starts or pauses a simulation-stepped timeline; the handler listens only
// while enabled and survives a missing stepper.
#include <gtest/gtest.h>

#include "engine/anim/timeline.h"
#include "engine/anim/timeline_player.h"
#include "engine/testing/engine_test.h"
#include "framework/framework_types.h"
#include "simulation/simulation_types.h"
#include "tactics/events/events_manager.h"
#include "tactics/events/timeline_stepper_event_handler.h"
#include "tactics/tactics_types.h"

namespace {

using Morn::EventsManager;
using Morn::TimelineStepperEventHandler;
using Vt::GameSDK::ConsistentTimelineStepper;

// Provides one bus and one two-second timeline with its stepper. Handlers made by handler() all
// point at that same stepper, so a test can watch several events act on one timeline.
class TimelineStepperEventHandlerTest : public engine::testing::EngineTest {
 protected:
  void SetUp() override {
    EngineTest::SetUp();
    Vt::Essentials::registerFrameworkTypes(app().types());
    registerSimulationTypes(app().types());
    registerTacticsTypes(app().types());
    app().types().add<ConsistentTimelineStepper>();
    startEmpty();
    bus = &engine::SceneObject::create("Events").addComponent<EventsManager>();
    engine::SceneObject& prop = engine::SceneObject::create("Prop");
    // Kept inactive while the components are added, so that the player has its timeline and its
    // playOnCreate setting before it is first enabled.
    prop.setActive(false);
    auto& player = prop.addComponent<engine::TimelinePlayer>();
    player.playOnCreate = false;
    auto t = std::make_shared<engine::Timeline>();
    t->fixedDuration = 2.0;
    player.setTimeline(t);
    timeline = &prop.addComponent<ConsistentTimelineStepper>();
    prop.setActive(true);
  }
  // Builds a handler on its own object, which is named after the event. The object stays inactive
  // until the id, the flag and the stepper are set, because enabling is what registers the handler
  // with the bus, under the id it has at that moment.
  TimelineStepperEventHandler& handler(const char* eventId, bool activate, bool withStepper = true) {
    engine::SceneObject& o = engine::SceneObject::create(eventId);
    o.setActive(false);
    auto& h = o.addComponent<TimelineStepperEventHandler>();
    h.eventID = eventId;
    h.activateTimeline = activate;
    // When skipped, the reference keeps its default, which is how a test gets a handler with no
    // stepper.
    if (withStepper) h.timelineStepper = engine::Ref<ConsistentTimelineStepper>(timeline);
    o.setActive(true);
    return h;
  }
  EventsManager* bus = nullptr;
  ConsistentTimelineStepper* timeline = nullptr;
};

TEST_F(TimelineStepperEventHandlerTest, EventsStartAndPauseTheTimelineWhileTheHandlersAreEnabled) {
  TimelineStepperEventHandler& open = handler("GateOpened", true);
  // The opposite flag on the same timeline: this handler pauses what the other one starts.
  handler("GateClosed", false);
  EXPECT_EQ(bus->callbackCount("GateOpened"), 1u);
  EXPECT_FALSE(timeline->Stepping());

  // The repeated "GateOpened" shows that the event sets a state and does not toggle it.
  // "Unrelated" has no listener and must leave the timeline stepping.
  const struct {
    const char* event;
    bool stepping;
  } sequence[] = {{"GateOpened", true}, {"GateOpened", true}, {"Unrelated", true}, {"GateClosed", false}, {"GateOpened", true}};
  for (const auto& e : sequence) {
    bus->fireEvent(e.event);
    EXPECT_EQ(timeline->Stepping(), e.stepping) << e.event;
  }
  EXPECT_TRUE(timeline->player()->isPlaying());

  // Paused first, so that a handler still listening after the disable would show up as a change to
  // stepping.
  bus->fireEvent("GateClosed");
  open.sceneObject().setActive(false);
  EXPECT_EQ(bus->callbackCount("GateOpened"), 0u) << "a disabled handler does not listen";
  bus->fireEvent("GateOpened");
  EXPECT_FALSE(timeline->Stepping());
  // Enabling registers the handler again under the same id; nothing else has to be set up anew.
  open.sceneObject().setActive(true);
  bus->fireEvent("GateOpened");
  EXPECT_TRUE(timeline->Stepping()) << "enabled again, it listens again";
}

TEST_F(TimelineStepperEventHandlerTest, WithoutAStepperTheEventIsLoggedAndNothingElseHappens) {
  handler("Orphan", true, false);
  bus->fireEvent("Orphan");
  // The fixture's timeline exists but was not given to this handler, so it must stay untouched.
  EXPECT_FALSE(timeline->Stepping());
  EXPECT_TRUE(log().contains("[TimelineStepperEventHandler] No timeline stepper for event 'Orphan'"));
}

TEST_F(TimelineStepperEventHandlerTest, DisablingAfterTheBusIsGoneIsSafe) {
  TimelineStepperEventHandler& h = handler("Late", true);
  // The bus goes first, so the handler's disable has nothing to unregister from. It has to look
  // for an existing bus instead of asking for one to be created.
  engine::destroyImmediate(bus->sceneObject());
  h.sceneObject().setActive(false);
  EXPECT_EQ(EventsManager::doesInstanceExist(), nullptr) << "the disable made no new bus";
  EXPECT_EQ(log().countOfType(engine::LogType::Exception), 0);
}

}  // namespace
