// Controls operable through the input library: a shortcut performs only while its screen has
// the focus and never in the frame the screen got it, a button raises Perfomed for every click,
// the control greys out while its shortcut cannot be used, and the shared selection performs
// a selectable that asks for it and follows the controller into the UI event system.
#include <gtest/gtest.h>

#include "engine/ui/event_system.h"
#include "engine/ui/selectable.h"
#include "framework/ui/interactability/interactability_handler.h"
#include "input/focus/input_focus_stack.h"
#include "input/focus/remap_controller_map_handler.h"
#include "input/selectables/remap_selectable.h"
#include "input/selectables/remap_selectable_root_binding.h"
#include "tests/input/remap_test_support.h"

namespace remaptest {
namespace {

using Vt::GameSDK::PlayerInput::Remap::InputFocusStack;
using Vt::GameSDK::PlayerInput::Remap::IRemapSelectablesNavigator;
using Vt::GameSDK::PlayerInput::Remap::RemapButton;
using Vt::GameSDK::PlayerInput::Remap::RemapControllerMapHandler;
using Vt::GameSDK::PlayerInput::Remap::RemapSelectable;
using Vt::GameSDK::PlayerInput::Remap::RemapSelectableRootBinding;
using Handling = RemapSelectable::HandlingEnum;

// A navigator whose selection is the shared selection binding.
class TestNavigator : public Vt::Essentials::InitializationBehaviour<>, public IRemapSelectablesNavigator {
  ENGINE_TYPE(TestNavigator, "Tests.RemapTestNavigator", Vt::Essentials::InitializationBehaviour<>)

 public:
  // Null until a test sets it; the navigator then simply reports no selection.
  RemapSelectableRootBinding* selection = nullptr;
  // Holds plain pointers in the order of registration, so a control that registered twice would
  // show up twice.
  std::vector<RemapSelectable*> registered;
  RemapSelectable* SelectedSelectable() const override { return selection ? selection->data().get() : nullptr; }
  void Register(RemapSelectable& s) override { registered.push_back(&s); }
  void Unregister(RemapSelectable& s) override { std::erase(registered, &s); }
};

class RemapSelectableTest : public RemapInputTest {
 protected:
  void SetUp() override {
    RemapInputTest::SetUp();
    app().types().add<TestNavigator>();
    mapHandler = &make<RemapControllerMapHandler>("MapHandler");
    step();
    screen = &add<InputFocusStack>("Screen");
    screen->_focuserName = "Screen";
    // The object is active but the stack component is disabled, so a test gives or takes the focus
    // with setEnabled alone, in the middle of a frame if it needs to.
    screen->setEnabled(false);
    screen->sceneObject().setActive(true);
    step();
  }
  // Counts clicks of the UI button and Perfomed events of the remap button separately, to show
  // that one leads to the other. The button is returned inactive, for further set-up.
  RemapButton& button(const std::string& name, Handling handling, const std::string& action = "Submit") {
    SceneObject& o = SceneObject::create(name, services());
    o.setActive(false);
    // The field keeps only the button made last, so a test that made two would lose sight of the
    // first.
    control = &o.addComponent<engine::ui::Button>();
    control->clicked.add([this] { ++clicks; });
    RemapButton& b = o.addComponent<RemapButton>();
    b.useInjectedInputFocusStack = false;
    b.inputFocusStacksNames = {"Screen"};
    b._handling = handling;
    b._action = action;
    // Only the last test makes a navigator of this name; the buttons of the others have to work
    // without one.
    b.selectablesNavigatorName = "Navigator";
    b.setInjectName(name);
    b.Perfomed.add([this](RemapSelectable*) { ++performed; });
    return b;
  }
  void press(Key key) {
    app().input().keyDown(key);
    step();
    app().input().keyUp(key);
    step();
  }

  RemapControllerMapHandler* mapHandler = nullptr;
  InputFocusStack* screen = nullptr;
  engine::ui::Button* control = nullptr;
  int clicks = 0;
  int performed = 0;
};

TEST_F(RemapSelectableTest, ShortcutPerformsOnlyWhileFocusedAndNeverInTheFrameOfTheFocus) {
  RemapButton& b = button("Ok", Handling::ListenOnAction);
  b.sceneObject().setActive(true);
  step(2);
  press(Key::Return);
  EXPECT_EQ(clicks, 0) << "its screen has no focus";
  EXPECT_FALSE(b.Performable());

  // The press that opens the screen is already handled in that frame.
  actions().addListener(player(), "Submit", actions::EventKind::JustPressed, [this](const actions::ActionEventData&) {
    // The listener hears the same Submit press as the button's own shortcut, so the screen gets
    // its focus within the very frame that could also click. The check for enabled keeps later
    // presses from touching the screen.
    if (!screen->enabled()) screen->setEnabled(true);
  });
  press(Key::Return);
  ASSERT_TRUE(screen->HasFocus());
  EXPECT_TRUE(b.IsActive());
  EXPECT_EQ(clicks, 0) << "the press that focused the screen";
  press(Key::Return);
  // Nothing changed but the frame: the same key that was ignored when the screen opened now
  // clicks.
  EXPECT_EQ(clicks, 1);
  EXPECT_EQ(performed, 1) << "the click raised Perfomed";

  // Perform() keeps the same rule.
  screen->setEnabled(false);
  // Off and on again without a step: the focus is new in this frame, and a direct call to
  // Perform() must be refused just like a key press.
  screen->setEnabled(true);
  b.Perform();
  EXPECT_EQ(clicks, 1) << "performed in the frame of the activation";
  step();
  b.Perform();
  EXPECT_EQ(clicks, 2);

  control->setInteractable(false);
  b.Perform();
  EXPECT_EQ(clicks, 2) << "a control that is not interactable is not performable";
  // Made usable again, so that only the inactive object can stop the next press.
  control->setInteractable(true);
  b.sceneObject().setActive(false);
  press(Key::Return);
  EXPECT_EQ(clicks, 2) << "disabled: no longer listening";
}

TEST_F(RemapSelectableTest, PointerClicksRaisePerfomedOnceEach) {
  // With no handling and an unfocused screen, pointer clicks must still be reported; focus governs
  // the shortcut only.
  RemapButton& b = button("Ok", Handling::None);
  b.sceneObject().setActive(true);
  step();
  control->press();
  control->press();
  EXPECT_EQ(performed, 2);
  // A control that added its click listener on every activation without removing it would report
  // the next click twice, giving 4 instead of 3.
  b.sceneObject().setActive(false);
  b.sceneObject().setActive(true);
  control->press();
  EXPECT_EQ(performed, 3) << "re-enabling does not subscribe twice";
}

TEST_F(RemapSelectableTest, ControlGreysOutWhileUnfocusedOrItsShortcutIsSwitchedOff) {
  RemapButton& b = button("Ok", Handling::ListenOnAction);
  // The control is greyed out only on request, so this is set before activation.
  b.handleInteractability = true;
  b.sceneObject().setActive(true);
  step(2);
  EXPECT_FALSE(control->interactable()) << "its screen has no focus";
  screen->setEnabled(true);
  step();
  EXPECT_TRUE(control->interactable());
  mapHandler->DisableActionMap("Submit");
  // The change reaches the control within this call, so its state can be checked without running a
  // frame.
  mapHandler->RaiseChangedEvent();
  EXPECT_FALSE(control->interactable()) << "its shortcut is switched off";
  mapHandler->EnableActionMap("Submit");
  mapHandler->RaiseChangedEvent();
  EXPECT_TRUE(control->interactable());
  // button() does not add this component, so finding it shows that it was added for the sake of
  // handleInteractability.
  EXPECT_NE(b.sceneObject().getComponent<Vt::Essentials::InteractabilityHandler>(), nullptr);
}

TEST_F(RemapSelectableTest, SelectionPerformsOnSelectAndFollowsTheControllerIntoTheEventSystem) {
  manager();
  auto& events = make<engine::ui::EventSystem>("EventSystem");
  auto& selection = make<RemapSelectableRootBinding>("SelectedRemapSelectable");
  auto& navigator = add<TestNavigator>("Navigator");
  // The navigator is still inactive here, so it knows the shared selection before any control can
  // register with it.
  navigator.selection = &selection;
  navigator.setInjectName("Navigator");
  navigator.sceneObject().setActive(true);
  RemapButton& b = button("Ok", Handling::Navigateable);
  b.autoPerformOnSelect = true;
  b.sceneObject().setActive(true);
  screen->setEnabled(true);
  step(2);
  // An ASSERT, because the selection checks below make sense only once the button has found its
  // navigator.
  ASSERT_EQ(navigator.registered, std::vector<RemapSelectable*>{&b}) << "registered while focused";

  manager().setLastPointerType(PointerType::TOUCH);
  // setImmediate takes effect within the call, so the click is there before the next frame.
  selection.setImmediate(&b);
  EXPECT_EQ(clicks, 1) << "selected by the navigator: performed at once";
  EXPECT_EQ(events.selected(), nullptr) << "touch leaves the event system alone";
  // The selection itself does not change; the new pointer type alone carries it into the event
  // system, and without another click.
  manager().setLastPointerType(PointerType::CONTROLLER);
  EXPECT_EQ(events.selected(), &control->sceneObject()) << "switching to the controller selects it";

  // The event system is emptied so that the check below shows the selection filling it again. The
  // selection then goes through nullptr, which makes the same button a new selection.
  events.setSelected(nullptr);
  drain();
  selection.setImmediate(nullptr);
  drain();
  selection.setImmediate(&b);
  EXPECT_EQ(events.selected(), &control->sceneObject());
  // One click for each of the two selections; neither the switch to the controller nor the
  // clearing added any.
  EXPECT_EQ(clicks, 2);

  // No step follows: the button has to leave the navigator during the call that takes the focus
  // away.
  screen->setEnabled(false);
  EXPECT_TRUE(navigator.registered.empty()) << "unregistered when the focus went";
  selection.sceneObject().setActive(false);
  EXPECT_FALSE(selection.storedData()) << "disabling clears the selection";
}

}  // namespace
}  // namespace remaptest
