// The stepper's debug widgets: pause and single-step buttons, the state visibility and the
// step counter text, each bound to the level's stepper.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "engine/core/rect_transform.h"
#include "engine/platform/screen.h"
#include "engine/ui/canvas.h"
#include "engine/ui/event_system.h"
#include "engine/ui/graphic.h"
#include "engine/ui/selectable.h"
#include "simulation/stepper/debug/physics_stepper_debug_pause_button.h"
#include "simulation/stepper/debug/physics_stepper_debug_step_button.h"
#include "simulation/stepper/debug/physics_stepper_state_visibility.h"
#include "simulation/stepper/debug/physics_stepper_step_text.h"
#include "tests/simulation/support/simulation_test.h"

namespace simtest {
namespace {

using namespace engine;
using namespace engine::ui;
using Vt::GameSDK::ConsistentPhysics::PhysicsStepperDebugPauseButton;
using Vt::GameSDK::ConsistentPhysics::PhysicsStepperDebugStepButton;
using Vt::GameSDK::ConsistentPhysics::PhysicsStepperStateVisibility;
using Vt::GameSDK::ConsistentPhysics::PhysicsStepperStepText;

// Builds widgets on a canvas, drives them with simulated mouse input and watches the stepper. The
// canvas is created on first use and takes its parent from the level, so a test that wants a
// stepper calls makeLevel() before its first control.
class StepperDebugWidgetsTest : public SimulationTest {
 protected:
  void SetUp() override {
    SimulationTest::SetUp();
    // Fixes the screen centre at (400, 300), the point click() adds its offset to.
    Screen::setSize(800, 600);
  }

  // A canvas under the level's services (so lookups below it find the stepper), or at the
  // root when there is no level.
  SceneObject& canvas() {
    if (!canvas_) {
      Transform* parent = stepper ? stepper->sceneObject().transform().parent() : nullptr;
      canvas_ = &SceneObject::create("Canvas", parent);
      canvas_->addRectTransform();
      canvas_->addComponent<Canvas>();
    }
    return *canvas_;
  }
  // An inactive child of the canvas with an image (the pointer target) at `pos` from the centre.
  SceneObject& control(const std::string& name, Vec2 pos = {0, 0}) {
    SceneObject& o = SceneObject::create(name, &canvas().transform());
    // Stays inactive so the caller can add and configure components first; the caller has to
    // activate it afterwards.
    o.setActive(false);
    RectTransform& rt = o.addRectTransform();
    rt.setAnchoredPosition(pos);
    // At 100 by 40, controls placed 100 apart vertically don't overlap, so a click on one can't
    // land on the other.
    rt.setSizeDelta({100, 40});
    o.addComponent<Image>();
    return o;
  }
  template <class B>
  B& button(const std::string& name, Vec2 pos) {
    SceneObject& o = control(name, pos);
    o.addComponent<Button>();
    B& b = o.addComponent<B>();
    o.setActive(true);
    // Gives the new widget one frame before the test reads its stepper or clicks it.
    step();
    return b;
  }
  // Moves the mouse over the control at `pos`, presses and releases over three frames.
  void click(Vec2 pos) {
    // One event system is made at the first click and reused by later ones.
    if (!es_) es_ = &SceneObject::create("EventSystem").addComponent<EventSystem>();
    // Turns the offset from the centre into a screen position: {0, 100} becomes (400, 400). The
    // move, press and release each get their own frame, so they arrive as separate input changes.
    PointerInput::current().mouseMove(Vec2{400, 300} + pos);
    step();
    PointerInput::current().mouseButton(0, true);
    step();
    PointerInput::current().mouseButton(0, false);
    step();
  }
  // How often `s` is in the stepper's service list.
  long listed(const IConsistentPhysicsService* s) const {
    const auto& l = stepper->consistentServices();
    return std::count(l.begin(), l.end(), s);
  }
  // Returns with the run started and at least one frame stepped, and with pending work drained, so
  // widgets that react to the state change have caught up.
  void startRun() {
    setState("SimulateMode");
    ASSERT_TRUE(runUntilStepping());
    step();
    drain();
  }

 private:
  SceneObject* canvas_ = nullptr;
  EventSystem* es_ = nullptr;
};

TEST_F(StepperDebugWidgetsTest, PauseButtonTogglesTheDebugPauseOnEveryClick) {
  makeLevel();
  auto& pause = button<PhysicsStepperDebugPauseButton>("Pause", {0, 0});
  ASSERT_EQ(pause.stepper(), stepper);
  startRun();

  click({0, 0});
  EXPECT_TRUE(stepper->debugPause);
  // Read after the click, because the frames of the click itself may still have advanced the step.
  const int32_t at = PhysicsStepper::step();
  step(3);
  EXPECT_EQ(PhysicsStepper::step(), at) << "paused by the button";

  click({0, 0});
  EXPECT_FALSE(stepper->debugPause);
  step(2);
  EXPECT_GT(PhysicsStepper::step(), at) << "running again after the second click";
  // The debug pause sits beside the simulation state, so pausing and continuing this way must
  // leave the state at Started and not pass to Resumed.
  EXPECT_EQ(stepper->currentSimulationState(), State::Started) << "the debug pause is no layer state";
}

TEST_F(StepperDebugWidgetsTest, StepButtonRunsExactlyOneStepAndLeavesTheRunPaused) {
  makeLevel();
  auto& single = button<PhysicsStepperDebugStepButton>("Step", {0, 0});
  button<PhysicsStepperDebugPauseButton>("Pause", {0, 100});
  startRun();
  click({0, 100});
  ASSERT_TRUE(stepper->debugPause);
  const int32_t at = PhysicsStepper::step();

  // Two rounds show that a request can be made again after one was used. The three extra frames
  // after each click would expose a run that kept going beyond its single step.
  for (int i = 1; i <= 2; ++i) {
    click({0, 0});
    step(3);
    EXPECT_EQ(PhysicsStepper::step(), at + i);
    EXPECT_TRUE(stepper->debugPause);
    EXPECT_FALSE(stepper->debugStep) << "the request is used up by the step";
  }

  // From a running run the click also ends in the debug pause.
  click({0, 100});
  // The pause button has just released the debug pause, so the next click on the step button meets
  // a run that is moving.
  ASSERT_FALSE(stepper->debugPause);
  click({0, 0});
  step();  // the fixed step that uses the request
  // Taken once the request has been used, so the comparison after three more frames proves the run
  // stands still, whatever number it stopped at.
  const int32_t paused = PhysicsStepper::step();
  step(3);
  EXPECT_EQ(PhysicsStepper::step(), paused);
  EXPECT_TRUE(stepper->debugPause);
  EXPECT_EQ(single.stepper(), stepper);
}

TEST_F(StepperDebugWidgetsTest, WidgetsWithoutAStepperDoNothingAndDoNotCrash) {
  // There is no makeLevel() here, so the canvas is placed at the root and the widgets find no
  // stepper to bind to.
  auto& pause = button<PhysicsStepperDebugPauseButton>("Pause", {0, 0});
  auto& single = button<PhysicsStepperDebugStepButton>("Step", {0, 100});
  SceneObject& text = control("Text", {0, -100});
  text.addComponent<Text>().setText("editor");
  text.addComponent<PhysicsStepperStepText>();
  SceneObject& vis = control("Visibility", {200, 0});
  SceneObject& child = SceneObject::create("Child", &vis.transform());
  child.setActive(true);
  // Lists Stopped on purpose: with no stepper there is no state at all, and that must not be taken
  // for Stopped.
  vis.addComponent<PhysicsStepperStateVisibility>().visibleOn = {State::Stopped};
  text.setActive(true);
  vis.setActive(true);
  step(2);
  EXPECT_EQ(pause.stepper(), nullptr);
  EXPECT_EQ(single.stepper(), nullptr);
  EXPECT_LOGGED(log(), "Could not inject");

  // Clicks both buttons while their stepper is null, the case in which a missing null check would
  // crash.
  click({0, 0});
  click({0, 100});
  drain();
  EXPECT_EQ(text.getComponent<Text>()->text(), "0") << "no stepper: no steps";
  EXPECT_FALSE(child.activeSelf()) << "no stepper is not the listed Stopped state: the children stay at their default";
}

TEST_F(StepperDebugWidgetsTest, VisibilityShowsChildrenOnlyInTheListedStates) {
  struct Case {
    const char* name;
    std::vector<State> visibleOn;
    bool invert;
    // Expected child state in: Stopped, Started, Paused, Resumed, RestartRequest..Started, Stopped.
    std::vector<bool> shown;
  };
  // The six flags follow the order of the checks below. With invert set, the listed state is the
  // one that hides the children, so the Paused row is false only in its third place. An empty list
  // without invert never shows them.
  const Case cases[] = {
      {"running", {State::Started, State::Resumed, State::Restarted}, false, {false, true, false, true, true, false}},
      {"stopped only", {State::Stopped}, false, {true, false, false, false, false, true}},
      {"paused, inverted", {State::Paused}, true, {true, true, false, true, true, true}},
      {"empty list", {}, false, {false, false, false, false, false, false}},
  };
  makeLevel([](PhysicsStepper& s) { s.resetDelay = 0.0f; });
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    SceneObject& vis = control(std::string("Visibility ") + c.name);
    SceneObject& a = SceneObject::create("A", &vis.transform());
    SceneObject& b = SceneObject::create("B", &vis.transform());
    // Starts the children in the opposite of the state expected at Stopped. The first check can
    // then pass only if the widget really set them, not because they already happened to be right.
    a.setActive(!c.shown[0]);
    b.setActive(!c.shown[0]);
    auto& v = vis.addComponent<PhysicsStepperStateVisibility>();
    v.visibleOn = c.visibleOn;
    v.invert = c.invert;
    vis.setActive(true);
    step(2);
    drain();
    auto expectShown = [&](bool shown, const char* where) {
      EXPECT_EQ(a.activeSelf(), shown) << where;
      EXPECT_EQ(b.activeSelf(), shown) << where;
      // If the widget switched off its own object instead of the children, it could no longer
      // react to the next state.
      EXPECT_TRUE(vis.activeSelf()) << "the object itself keeps running";
    };
    ASSERT_EQ(stepper->currentSimulationState(), State::Stopped);
    expectShown(c.shown[0], "Stopped");

    startRun();
    ASSERT_EQ(stepper->currentSimulationState(), State::Started);
    expectShown(c.shown[1], "Started");

    setState("Pause");
    drain();
    ASSERT_EQ(stepper->currentSimulationState(), State::Paused);
    expectShown(c.shown[2], "Paused");

    setState("SimulateMode");
    // Leaving the pause goes through the same layer state as a start, so the test waits until the
    // stepper reports Resumed, for at most 20 frames.
    ASSERT_TRUE(app().stepUntil([&] { return stepper->currentSimulationState() == State::Resumed; }, 20));
    drain();
    expectShown(c.shown[3], "Resumed");

    // Asking for SimulateMode while it is already running restarts the run, which ends in
    // Restarted, not Started.
    setState("SimulateMode");  // a restart
    ASSERT_TRUE(app().stepUntil([&] { return stepper->currentSimulationState() == State::Restarted; }, 40));
    drain();
    expectShown(c.shown[4], "Restarted");

    setState("BuildMode");
    drain();
    ASSERT_EQ(stepper->currentSimulationState(), State::Stopped);
    expectShown(c.shown[5], "Stopped again");
    // Removes this row's object and lets a frame pass, so its widget doesn't carry over into the
    // next row.
    engine::destroy(vis);
    step();
  }
}

// Writes the counter's text into the journal from its own before-phase, right after the
// counter's (order 0) refresh.
struct TextProbe : IConsistentPhysicsService {
  // Has to be set before the first physics step, since the callback reads through it without a
  // check.
  Text* text = nullptr;
  std::vector<std::string> seen;
  // Runs after the counter, whose order is 0, so the probe sees the text already refreshed for the
  // same step.
  int32_t order() const override { return 1; }
  Action beforePhysics2D() const override {
    return [this] {
      // The callback comes from a const method, so the cast is needed to append to the list. Each
      // entry pairs the shown text with the real step, such as "2@2".
      const_cast<TextProbe*>(this)->seen.push_back(text->text() + "@" + std::to_string(PhysicsStepper::step()));
    };
  }
};

TEST_F(StepperDebugWidgetsTest, StepTextShowsTheStepBeforeEveryPhysicsAdvance) {
  makeLevel();
  TextProbe probe;
  PhysicsStepper::registerConsistentService(&probe);
  SceneObject& o = control("Counter");
  Text& text = o.addComponent<Text>();
  text.setText("editor");
  auto& counter = o.addComponent<PhysicsStepperStepText>();
  probe.text = &text;
  o.setActive(true);
  step(2);
  drain();
  // The editor's placeholder text has been replaced before any run has started.
  EXPECT_EQ(text.text(), "0");
  ASSERT_EQ(listed(&counter), 1);
  // The probe was registered first, so finding the counter in front shows that the list is sorted
  // by order and not by time of registration.
  EXPECT_EQ(stepper->consistentServices().front(), &counter) << "order 0 runs ahead of order 1";
  EXPECT_EQ(counter.order(), 0);
  EXPECT_FALSE(counter.initializeSimulation());
  EXPECT_FALSE(counter.updateConsistent());

  startRun();
  step(3);
  // Makes sure the loop below has entries to compare; with an empty list it would pass without
  // testing anything.
  ASSERT_GE(probe.seen.size(), 3u);
  for (std::size_t i = 0; i < probe.seen.size(); ++i) {
    const std::string n = std::to_string(i);
    // Entry i must read "i@i": the run begins at step 0, no step is skipped, and the text never
    // lags behind the step about to run.
    EXPECT_EQ(probe.seen[i], n + "@" + n);
  }
  const int32_t done = PhysicsStepper::step();
  // The step number goes up after the before-phase has written the text. After four steps the
  // stepper stands at 4 while the text still shows 3.
  EXPECT_EQ(text.text(), std::to_string(done - 1)) << "refreshed in the before-phase of the last step";

  // Stopping resets the step; the stepper's change refreshes the text without a step.
  setState("BuildMode");
  drain();
  EXPECT_EQ(text.text(), "0");

  // Disabled it leaves the step order and its text stays.
  counter.setEnabled(false);
  // No frame is stepped in between, so disabling has to take the counter out of the list at once.
  EXPECT_EQ(listed(&counter), 0);
  EXPECT_EQ(stepper->consistentServices().front(), &probe);
  probe.seen.clear();
  startRun();
  step(2);
  // Proves the second run really stepped, so the unchanged "0" comes from the disabled counter and
  // not from a run that stood still.
  EXPECT_FALSE(probe.seen.empty());
  EXPECT_EQ(text.text(), "0");

  counter.setEnabled(true);
  step();
  EXPECT_EQ(stepper->consistentServices().front(), &counter);
  // Enabling again must list the counter once, not twice, and put it back in front of the probe.
  EXPECT_EQ(listed(&counter), 1);
  // The stepper was given the address of a local variable, so the probe must be taken out before
  // it goes out of scope.
  PhysicsStepper::unRegisterConsistentService(&probe);
}

}  // namespace
}  // namespace simtest
