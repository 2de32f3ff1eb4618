/*
 * Follows simulated device input through the enabled action maps to the events that the camera and
 * moveable-element delegators raise, and tests the binder that registers the delegator fitting the
 * selected element. The base fixture supplies a cursor position, enables the Construction maps and
 * can force a pointer type. Camera and moveable tests feed input, step frames and compare the
 * recorded events; binder tests write a selection and look at which delegator is registered. A
 * fake manipulator can hold the manipulation lock during a test.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/platform/screen.h"
#include "engine/scene/instantiate.h"
#include "input/cursor/cursor_position.h"
#include "input/cursor/selectable_element_root_binding.h"
#include "input/delegators/camera_input_delegator_remap.h"
#include "input/delegators/cursor_input_delegator_remap.h"
#include "input/delegators/moveable_element_input_delegator_remap.h"
#include "input/delegators/selected_element_input_delegator_binder.h"
#include "input/manipulation/element_manipulation_lock.h"
#include "input/pointer/remap_touch_controller_handler.h"
#include "tests/input/remap_test_support.h"

namespace remaptest {
namespace {

using Vt::GameSDK::ElementManipulationLock;
using Vt::GameSDK::IElementManipulator;
using Vt::GameSDK::IElementSelector;
using Vt::GameSDK::ISelectableElement;
using Vt::GameSDK::SelectableElementRootBinding;
using Vt::GameSDK::Cursor::CursorPosition;
using Vt::GameSDK::PlayerInput::IInputDelegator;
using Vt::GameSDK::PlayerInput::SelectedElementInputDelegatorBinder;
using namespace Vt::GameSDK::PlayerInput::Remap;

// Counts as manipulating while the flag is set, so a test can end the manipulation by clearing it
// and leave the object registered.
struct Busy : IElementManipulator {
  std::string id = "Busy";
  bool busy = true;
  const std::string& ManipulatorIdentifier() const override { return id; }
  bool IsManipulating() override { return busy; }
  void Cancel() override { busy = false; }
};

class DelegatorTestBase : public RemapInputTest {
 protected:
  void SetUp() override {
    RemapInputTest::SetUp();
    Screen::setSize(1920, 1080);
    cursorPosition = &make<CursorPosition>("CursorPosition");
    step(2);
    // Leaves Construction as the one enabled category, so that actions from other maps cannot mix
    // into the recorded events.
    player().disableAllMaps();
    player().enableCategory("Construction");
  }
  void usePointer(PointerType t) {
    // Going through the controller first makes a request for mouse or touch a real change, even if
    // that type was current already.
    manager().setLastPointerType(PointerType::CONTROLLER);
    // A mouse report soon after a touch is dropped, so wait that period out before asking for the
    // mouse.
    if (t == PointerType::MOUSE) step(40);
    manager().setLastPointerType(t);
    ASSERT_EQ(PointerTypeManager::LastPointerType(), t);
  }
  void TearDown() override {
    // Only some tests register it, but it is removed here in each case: the lock is reached
    // statically and must not keep a pointer to a member of a fixture that is about to be
    // destroyed.
    ElementManipulationLock::UnRegisterManipulator(&busy);
    RemapInputTest::TearDown();
  }
  CursorPosition* cursorPosition = nullptr;
  Busy busy;
};

// ---- camera

class CameraDelegatorTest : public DelegatorTestBase {
 protected:
  CameraInputDelegator_Remap& camera() {
    auto& c = make<CameraInputDelegator_Remap>("Camera");
    c.CameraZoomed.add([this](float d) { journal.push_back("zoom " + std::to_string(d)); zooms.push_back(d); });
    c.CameraMoved.add([this](Vec2 at, Vec2 d) {
      (void)at;
      journal.push_back("move");
      moves.push_back(d);
    });
    step();
    return c;
  }
  std::vector<float> zooms;
  std::vector<Vec2> moves;
  // Holds both kinds of event in one sequence, so that their order within a frame can be checked;
  // the other two vectors keep the values.
  std::vector<std::string> journal;
};

TEST_F(CameraDelegatorTest, WheelAndStickZoomByPointerType) {
  usePointer(PointerType::MOUSE);
  camera();
  step(3);
  EXPECT_TRUE(zooms.empty()) << "a zoom of exactly 0 raises nothing";
  app().input().wheel({0, 1});
  step();
  ASSERT_EQ(zooms.size(), 1u);
  // One wheel step up gives -40. The sign is turned round because a positive zoom means a larger
  // camera distance.
  EXPECT_FLOAT_EQ(zooms[0], -40.0f);

  manager().setLastPointerType(PointerType::CONTROLLER);
  app().input().padConnect(0);
  step();
  player().enableCategory("Construction");  // the new pad's maps
  zooms.clear();
  app().input().padAxis(0, static_cast<int>(GamepadAxis::TriggerRight), 0.5f);
  step(3);
  ASSERT_EQ(zooms.size(), 3u);
  // Half a trigger at 650 per second is about 5.42 in a frame of 1/60 s. The axis stays held, so
  // each of the three frames raises a zoom, whereas the wheel raised a single one.
  for (float z : zooms) EXPECT_NEAR(z, -0.5f * 650.0f / 60.0f, 0.01f);
}

TEST_F(CameraDelegatorTest, PinchZoomsThenPansInTheSameFrame) {
  make<RemapTouchControllerHandler>("Touch");
  usePointer(PointerType::TOUCH);
  camera();
  app().input().touchBegin(1, {100, 100}).touchBegin(2, {300, 100});
  step(2);
  // Drops whatever the frames of putting the fingers down have raised, so that the count below
  // covers the move alone.
  journal.clear();
  app().input().touchMove(1, {90, 120}).touchMove(2, {330, 120});  // wider by 40, midpoint up by 20 and right by 10
  step();
  // The gap grows from 200 to 240, which gives a zoom of -40. The midpoint goes from (100 + 300) /
  // 2 = 200 to 210 in x and from 100 to 120 in y, and the pan is that shift negated.
  ASSERT_EQ(journal.size(), 2u);
  EXPECT_EQ(journal[0], "zoom " + std::to_string(-40.0f));
  EXPECT_EQ(journal[1], "move");
  EXPECT_EQ(moves.back(), Vec2(-10, -20));
}

TEST_F(CameraDelegatorTest, TouchPanStopsWhileAManipulationHoldsTheLock) {
  make<RemapTouchControllerHandler>("Touch");
  usePointer(PointerType::TOUCH);
  camera();
  ElementManipulationLock::RegisterManipulator(&busy);
  app().input().touchBegin(1, {100, 100}).touchBegin(2, {300, 100});
  step(2);
  // Both fingers move alike, so the gap stays at 200 and the gesture is a pure pan.
  app().input().touchMove(1, {110, 100}).touchMove(2, {310, 100});
  step();
  EXPECT_TRUE(moves.empty());
  busy.busy = false;
  app().input().touchMove(1, {120, 100}).touchMove(2, {320, 100});
  step();
  ASSERT_EQ(moves.size(), 1u);
  // Only this frame's 10 pixels are panned. The 10 moved under the lock are not made up for, or
  // the result would be (-20, 0).
  EXPECT_EQ(moves[0], Vec2(-10, 0));
}

TEST_F(CameraDelegatorTest, MouseDragPansAgainstTheMovementAndKeysPanDigitally) {
  usePointer(PointerType::MOUSE);
  CameraInputDelegator_Remap& c = camera();
  // Parks the pointer before the button goes down, so that the drag is measured from (500, 500).
  app().input().mouseMove({500, 500});
  step();
  app().input().mouseButton(1, true);  // "MouseDown"
  step(2);
  EXPECT_TRUE(c.heldDown);
  app().input().mouseMove({520, 490});
  step();
  ASSERT_FALSE(moves.empty());
  // The pointer moved by (20, -10), and the camera pans by the opposite.
  EXPECT_EQ(moves.back(), Vec2(-20, 10));
  app().input().mouseButton(1, false);
  step();
  EXPECT_FALSE(c.heldDown);
  moves.clear();
  app().input().keyDown(Key::D);
  step();
  ASSERT_EQ(moves.size(), 1u);
  EXPECT_GT(moves[0].x, 0.0f);
  // Unlike a drag, a key pans in its own direction: D gives a positive x, at 100 per second or
  // about 1.67 in one frame.
  EXPECT_NEAR(moves[0].x, 100.0f / 60.0f, 0.05f);
}

// ---- moveable element

class MoveableDelegatorTest : public DelegatorTestBase {
 protected:
  MoveableElementInputDelegator_Remap& moveable() {
    auto& m = make<MoveableElementInputDelegator_Remap>("Moveable");
    m.MovePressed.add([this] { journal.push_back("pressed"); });
    m.MoveReleased.add([this] { journal.push_back("released"); });
    step();
    return m;
  }
  // The cursor delegator feeds the cursor position, as in the game.
  void wireCursor() {
    auto& c = make<CursorInputDelegator_Remap>("Cursor");
    c.CursorMoved.add([this](Vec2 v, bool d) { cursorPosition->UpdatePosition(v, d); });
  }
  // Holds "Move" (a finger or the left button) for 0.4 s, moving by `travel` during it.
  void longPress(PointerType type, Vec2 travel) {
    const Vec2 start{400, 400};
    if (type == PointerType::TOUCH)
      app().input().touchBegin(1, start);
    else
      app().input().mouseMove(start).mouseButton(0, true);
    step(3);
    const Vec2 to = start + travel;
    if (type == PointerType::TOUCH)
      app().input().touchMove(1, to);
    else
      app().input().mouseMove(to);
    // With the 3 frames before the move these 21 make up the 0.4 s at 60 frames a second. Moving
    // early means that the whole travel is already covered when the long press is decided.
    step(21);
    if (type == PointerType::TOUCH)
      app().input().touchEnd(1);
    else
      app().input().mouseButton(0, false);
    step(2);
  }
  std::vector<std::string> journal;
};

TEST_F(MoveableDelegatorTest, LongPressWithinTheToleranceStartsADrag) {
  // For touch, 160.02 dpi is 63 dots per cm and the tolerance a quarter of that, 15.75, so 15
  // passes and 20 fails; 50.8 dpi would give only 5, which is raised to 10, so 12 fails. For the
  // mouse, 1 % of 1920 is 19.2, so 19 passes and 20 fails, while a width of 800 is too narrow for
  // 11.
  struct Case {
    PointerType type;
    int width;
    float dpi;
    float travel;
    bool pressed;
  };
  // Touch at 63 dots/cm: 15.75 px; at 20 dots/cm the 10 px floor. Mouse: 1 % of the width.
  const Case cases[] = {{PointerType::TOUCH, 1920, 160.02f, 20.0f, false}, {PointerType::TOUCH, 1920, 160.02f, 15.0f, true},
                        {PointerType::TOUCH, 1920, 50.8f, 12.0f, false},   {PointerType::MOUSE, 1920, 96.0f, 19.0f, true},
                        {PointerType::MOUSE, 1920, 96.0f, 20.0f, false},   {PointerType::MOUSE, 800, 96.0f, 11.0f, false}};
  make<RemapTouchControllerHandler>("Touch");
  wireCursor();
  moveable();
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(static_cast<int>(c.type)) + " width " + std::to_string(c.width) + " travel " +
                 std::to_string(c.travel));
    Screen::setSize(c.width, 1080);
    Screen::setDpi(c.dpi);
    usePointer(c.type);
    journal.clear();
    longPress(c.type, {c.travel, 0});
    // The release is raised even when the press never became a drag, so a listener has to cope
    // with a release that had no press before it.
    EXPECT_EQ(journal, c.pressed ? (std::vector<std::string>{"pressed", "released"}) : std::vector<std::string>{"released"});
  }
}

TEST_F(MoveableDelegatorTest, ControllerPressesAtOnceAndAPointerChangeReplacesTheListeners) {
  usePointer(PointerType::CONTROLLER);
  auto& m = moveable();
  EXPECT_TRUE(m.IsRegistered());
  // Taken while the controller's listeners are attached, as the baseline for the counts after the
  // switch to touch.
  const std::size_t controllerListeners = actions().listenerCount();
  app().input().padConnect(0);
  step();
  // The pad was connected after SetUp had enabled the category, so its maps need enabling as well.
  player().enableCategory("Construction");
  app().input().padButton(0, static_cast<int>(GamepadButton::A), true);
  step();
  // A single frame is enough, since the controller has no long press to wait for.
  EXPECT_EQ(journal, std::vector<std::string>{"pressed"});
  app().input().padButton(0, static_cast<int>(GamepadButton::A), false);
  step();
  EXPECT_EQ(journal, (std::vector<std::string>{"pressed", "released"}));

  app().input().touchBegin(5, {1, 1});  // no setter here: switch by hand
  manager().setLastPointerType(PointerType::TOUCH);
  EXPECT_EQ(actions().listenerCount(), controllerListeners + 1) << "long-press pair plus release replace press plus release";
  // Has to remove the listeners of the pointer type in use at this moment, which is touch and no
  // longer the controller.
  m.setEnabled(false);
  EXPECT_EQ(actions().listenerCount(), 0u);
  manager().setLastPointerType(PointerType::CONTROLLER);
  EXPECT_EQ(actions().listenerCount(), 0u) << "a disabled delegator no longer follows the pointer type";
}

// ---- binder

struct Element : ISelectableElement {
  // The delegator type this element asks for; the binder searches by it and not by the element's
  // own class.
  const std::type_info* type;
  explicit Element(const std::type_info& t) : type(&t) {}
  void OnSelected() override {}
  void OnDeSelected() override {}
  const std::type_info& InputDelegatorType() const override { return *type; }
};

// The binder tests use one such selector for all their writes, so a null write clears that
// selector's own selection and is not refused.
struct Selector : IElementSelector {
  bool Active() override { return true; }
  std::uint32_t Priority() const override { return 0; }
};

// Counts the calls to its two hooks, so that a needless unregister and register pair shows up even
// though the final state looks the same.
class CountingA : public AInputDelegator_Remap {
  ENGINE_TYPE(CountingA, "Tests.CountingA", AInputDelegator_Remap)
 public:
  int registers = 0, unregisters = 0;

 protected:
  void _Register() override { ++registers; }
  void _UnRegister() override { ++unregisters; }
};
// Derives from CountingA, so an element asking for CountingA could match either instance; the test
// expects the one on the binder's own object.
class CountingB : public CountingA {
  ENGINE_TYPE(CountingB, "Tests.CountingB", CountingA)
};

class BinderTest : public DelegatorTestBase {
 protected:
  void SetUp() override {
    DelegatorTestBase::SetUp();
    app().types().add<CountingA>();
    app().types().add<CountingB>();
    selection = &make<SelectableElementRootBinding>("Selection");
    binderObject = &SceneObject::create("Binder", services());
    // Inactive until both delegators are in place, so that the binder does not start before there
    // is something to find.
    binderObject->setActive(false);
    binder = &binderObject->addComponent<SelectedElementInputDelegatorBinder>();
    a = &binderObject->addComponent<CountingA>();
    // Placed on a child to show that the search reaches below the binder's own object.
    SceneObject& child = SceneObject::create("B", &binderObject->transform());
    b = &child.addComponent<CountingB>();
    binderObject->setActive(true);
    step(2);
  }
  void select(ISelectableElement* e) {
    selection->SetImmediate(e, &selector);
    // Lets the binding change settle, so that a test can check the result right after select
    // returns.
    drain();
  }
  SelectableElementRootBinding* selection = nullptr;
  SceneObject* binderObject = nullptr;
  SelectedElementInputDelegatorBinder* binder = nullptr;
  CountingA* a = nullptr;
  CountingB* b = nullptr;
  Selector selector;
};

TEST_F(BinderTest, OnlyTheSelectedElementsDelegatorIsRegistered) {
  Element e1(typeid(CountingA)), e2(typeid(CountingA)), e3(typeid(CountingB));
  select(&e1);
  EXPECT_TRUE(a->IsRegistered());
  EXPECT_EQ(binder->data(), static_cast<IInputDelegator*>(a));
  select(&e2);
  EXPECT_EQ(a->registers, 1) << "same delegator: no unregister and register pair";
  EXPECT_EQ(a->unregisters, 0);
  select(&e3);
  EXPECT_FALSE(a->IsRegistered());
  EXPECT_TRUE(b->IsRegistered()) << "found on an active child";
  select(nullptr);
  EXPECT_FALSE(b->IsRegistered());
}

TEST_F(BinderTest, MissingDelegatorIsLoggedAndADestroyedOneIsLookedUpAgain) {
  // No instance of this type is ever created, so a search for it has to fail.
  struct Other : AInputDelegator_Remap {};
  Element none(typeid(Other));
  select(&none);
  EXPECT_TRUE(log().contains("No inputDelegator for type", LogType::Error));
  EXPECT_EQ(binder->data(), nullptr);

  Element e1(typeid(CountingA));
  select(&e1);
  select(nullptr);
  // The binder has already found this instance once, so destroying it checks that the earlier
  // result is not used again after the component is gone. It was deselected first and is therefore
  // not registered at this point.
  engine::destroyImmediate(*a);
  a = &binderObject->addComponent<CountingA>();
  step();
  select(&e1);
  EXPECT_TRUE(a->IsRegistered()) << "the new one was found";
  select(nullptr);  // the elements live on this stack
}

TEST_F(BinderTest, ExternalDelegatorsFirstWinsAndOnlyTheMappedOneUnmaps) {
  auto& first = make<CountingB>("External1");
  auto& second = make<CountingB>("External2");
  // Both have the same type: the first to register takes the entry, and the second leaves it
  // unchanged.
  SelectedElementInputDelegatorBinder::RegisterExternalInputDelegator(&first);
  SelectedElementInputDelegatorBinder::RegisterExternalInputDelegator(&second);
  EXPECT_EQ(SelectedElementInputDelegatorBinder::mappedDelegator(typeid(CountingB)), &first);
  // The entry belongs to first, so removing second must not clear it.
  SelectedElementInputDelegatorBinder::UnRegisterExternalInputDelegator(&second);
  EXPECT_EQ(SelectedElementInputDelegatorBinder::mappedDelegator(typeid(CountingB)), &first);
  Element e(typeid(CountingB));
  // The external delegator is preferred to b, although b has the same type and sits under the
  // binder.
  select(&e);
  EXPECT_TRUE(first.IsRegistered());
  EXPECT_FALSE(b->IsRegistered());
  // The map is reached statically, so an entry left in it would still point at this component
  // after the scene has been torn down.
  SelectedElementInputDelegatorBinder::UnRegisterExternalInputDelegator(&first);
  EXPECT_EQ(SelectedElementInputDelegatorBinder::mappedDelegator(typeid(CountingB)), nullptr);
  // The selection still points at e, a local of this test, so it is cleared before e goes out of
  // scope.
  select(nullptr);
}

}  // namespace
}  // namespace remaptest
