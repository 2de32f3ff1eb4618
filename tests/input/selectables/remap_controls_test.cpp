// The other operable controls: a toggle flips and reports each flip, a held slider moves at its
// rate only while selected and ends its change with one end-of-drag, a confirmation button
// clicks after its pattern, the back button acts by the first matching layer-state condition,
// and the list scroller and the highlight frame follow the selection.
#include <gtest/gtest.h>

#include "engine/core/rect_transform.h"
#include "engine/platform/screen.h"
#include "engine/ui/canvas.h"
#include "engine/ui/dropdown.h"
#include "engine/ui/event_system.h"
#include "engine/ui/graphic.h"
#include "engine/ui/scroll_view.h"
#include "engine/ui/selectable.h"
#include "framework/states/layer_definition.h"
#include "framework/states/state_manager.h"
#include "input/focus/input_focus_stack.h"
#include "input/focus/remap_controller_map_handler.h"
#include "input/selectables/remap_button_confirmation_pattern.h"
#include "input/selectables/remap_selectable.h"
#include "input/selectables/remap_selectable_root_binding.h"
#include "input/selectables/remap_selectables_navigator.h"
#include "input/selectables/selected_remap_selectable_position.h"
#include "input/uihelpers/input_dependent_ui.h"
#include "tests/input/remap_test_support.h"

namespace remaptest {
namespace {

namespace R = Vt::GameSDK::PlayerInput::Remap;
using Handling = R::RemapSelectable::HandlingEnum;

// Stands in for the real navigator: the selection is whatever the test writes into the field, and
// registrations are ignored.
class ControlsNavigator : public Vt::Essentials::InitializationBehaviour<>, public R::IRemapSelectablesNavigator {
  ENGINE_TYPE(ControlsNavigator, "Tests.ControlsNavigator", Vt::Essentials::InitializationBehaviour<>)

 public:
  R::RemapSelectable* selected = nullptr;
  R::RemapSelectable* SelectedSelectable() const override { return selected; }
  void Register(R::RemapSelectable&) override {}
  void Unregister(R::RemapSelectable&) override {}
};

class RemapControlsTest : public RemapInputTest {
 protected:
  void SetUp() override {
    RemapInputTest::SetUp();
    // The type must be registered before the first component of it is added below.
    app().types().add<ControlsNavigator>();
    make<R::RemapControllerMapHandler>("MapHandler");
    navigator = &add<ControlsNavigator>("Navigator");
    // The name is given before activation; control() makes every control look for its navigator
    // under this name.
    navigator->setInjectName("Navigator");
    navigator->sceneObject().setActive(true);
    // The screen is left inactive, so no control has the focus until a test calls focus().
    screen = &add<R::InputFocusStack>("Screen");
    screen->_focuserName = "Screen";
    step();
  }
  // Builds a UI control with its remap counterpart on one inactive object. The test finishes the
  // set-up, such as actions, patterns and listeners, and then activates the object itself.
  template <class TControl, class TRemap>
  TRemap& control(const std::string& name, Handling handling) {
    SceneObject& o = SceneObject::create(name, services());
    o.setActive(false);
    o.addComponent<TControl>();
    TRemap& r = o.addComponent<TRemap>();
    // Without the injected stack the control takes its focus from the names listed next, here the
    // fixture's screen.
    r.useInjectedInputFocusStack = false;
    r.inputFocusStacksNames = {"Screen"};
    r._handling = handling;
    r.selectablesNavigatorName = "Navigator";
    r.setInjectName(name);
    return r;
  }
  void focus() {
    screen->sceneObject().setActive(true);
    // Shortcuts do not perform in the frame in which the screen gets the focus; two frames get
    // past it.
    step(2);
  }
  // The key is down for one frame and up for the next, so that a following press counts as a new
  // one.
  void press(Key key) {
    app().input().keyDown(key);
    step();
    app().input().keyUp(key);
    step();
  }
  ControlsNavigator* navigator = nullptr;
  R::InputFocusStack* screen = nullptr;
};

TEST_F(RemapControlsTest, ToggleFlipsAndReportsEveryFlip) {
  auto& t = control<ui::Toggle, R::RemapToggle>("Toggle", Handling::ListenOnAction);
  t._action = "Submit";
  int performed = 0;
  t.Perfomed.add([&](R::RemapSelectable*) { ++performed; });
  t.sceneObject().setActive(true);
  focus();
  press(Key::Return);
  EXPECT_TRUE(t.Toggle()->isOn());
  press(Key::Return);
  EXPECT_FALSE(t.Toggle()->isOn()) << "twice: back to the first state";
  EXPECT_EQ(performed, 2);
}

TEST_F(RemapControlsTest, DropdownStepsAndWrapsAndWithoutOptionsStaysPut) {
  auto& d = control<ui::Dropdown, R::RemapDropdown>("Dropdown", Handling::ListenOnAction);
  d._action = "Submit";
  int performed = 0;
  d.Perfomed.add([&](R::RemapSelectable*) { ++performed; });
  d.sceneObject().setActive(true);
  focus();
  ui::Dropdown& control = *d.Dropdown();
  // No options: a press changes nothing (and divides by nothing).
  press(Key::Return);
  // With an empty list the value is -1, and stepping to the next option leaves it so.
  EXPECT_EQ(control.value(), -1);
  control.setOptions({{"a", nullptr}, {"b", nullptr}, {"c", nullptr}});
  // From the middle of three options the presses give (1 + 1) % 3 = 2 and then (2 + 1) % 3 = 0.
  control.setValue(1);
  press(Key::Return);
  EXPECT_EQ(control.value(), 2);
  press(Key::Return);
  EXPECT_EQ(control.value(), 0) << "the last option wraps to the first";
  ui::PointerData click;
  d.onPointerClick(click);
  // The count runs from the start of the test, so it also shows that the key presses raised
  // nothing here, unlike those of the toggle.
  EXPECT_EQ(performed, 1) << "a pointer click reports the use";
}

TEST_F(RemapControlsTest, SliderMovesOnlyWhileSelectedAndEndsItsChangeOnce) {
  auto& s = control<ui::Slider, R::RemapSlider>("Slider", Handling::Navigateable);
  // The shipped maps bind Right to the axis too; the button alone is measured here.
  s.remapAxisAction.clear();
  int endDrags = 0;
  // The listener is on the slider's own object and counts the end-of-drag events sent to it.
  s.sceneObject().addComponent<ui::EventTrigger>().add(ui::UiEventKind::EndDrag, [&](ui::BaseEventData&) { ++endDrags; });
  s.sceneObject().setActive(true);
  focus();
  // The screen has the focus at this point but the navigator has no selection, so only the missing
  // selection can hold the slider back.
  app().input().keyDown(Key::Right);
  step(30);
  app().input().keyUp(Key::Right);
  step(2);
  EXPECT_EQ(s.Slider()->value(), 0.0f) << "not the selection: Right is ignored";
  EXPECT_EQ(endDrags, 0);

  // From here on the same key and the same slider are used; the selection is the one difference.
  navigator->selected = &s;
  app().input().keyDown(Key::Right);
  step(60);  // one second at the test's frame rate
  app().input().keyUp(Key::Right);
  step();
  // The rate is 0.5 per second, or about 0.008 per frame, so the tolerance allows for some six
  // frames of start and end.
  EXPECT_NEAR(s.Slider()->value(), 0.5f, 0.05f);
  // The extra frames leave time for the end of the change to be noticed, and would also reveal a
  // second end-of-drag.
  step(3);
  EXPECT_EQ(endDrags, 1) << "one end-of-drag after the change";
}

TEST_F(RemapControlsTest, ConfirmationButtonClicksAfterItsPattern) {
  auto& b = control<ui::Button, R::RemapButton_ConfirmationPattern>("Confirm", Handling::ListenOnAction);
  b.allowedButtonActions = {"Submit", "Cancel"};
  b.controllerPatternLength = 3;
  int clicks = 0;
  b.sceneObject().getComponent<ui::Button>()->clicked.add([&] { ++clicks; });
  b.sceneObject().setActive(true);
  // The screen is still inactive, so even a correct button must not count.
  press(Key::Return);
  EXPECT_EQ(b.ControllerPatternPerformedCount(), 0) << "not focused: not counted";
  focus();
  // Action() is read anew for each press, because the expected button may be another one after the
  // last press.
  auto pressExpected = [&] { press(b.Action() == "Submit" ? Key::Return : Key::Escape); };
  auto pressWrong = [&] { press(b.Action() == "Submit" ? Key::Escape : Key::Return); };
  pressExpected();
  pressExpected();
  EXPECT_EQ(b.ControllerPatternPerformedCount(), 2);
  pressWrong();
  EXPECT_EQ(b.ControllerPatternPerformedCount(), 0) << "another allowed button starts over";
  // A copy is kept, so that the action before the press can be compared with the one after it.
  const std::string expected = b.Action();
  press(Key::Up);
  EXPECT_EQ(b.Action(), expected) << "an action that is not allowed changes nothing";
  // The wrong press above put the count back to 0, so all three presses of the pattern are needed
  // again.
  for (int i = 0; i < 3; ++i) pressExpected();
  EXPECT_EQ(clicks, 1) << "clicked on the third correct press";
  // Reaching the length does not start a new pattern: the fourth correct press clicks without two
  // more before it.
  pressExpected();
  EXPECT_EQ(clicks, 2) << "each further correct press clicks again";
  // Switching the screen off and on takes the focus away and gives it back, which clears the
  // progress of the pattern.
  screen->sceneObject().setActive(false);
  screen->sceneObject().setActive(true);
  step();
  EXPECT_EQ(b.ControllerPatternPerformedCount(), 0) << "a new focus starts at 0";
}

TEST_F(RemapControlsTest, BackButtonTakesTheFirstMatchingCondition) {
  auto& states = make<Vt::Essentials::StateManager>("States");
  Vt::Essentials::LayerDefinitionSettings d;
  d.layer = "Ingame";
  d.state = "Pause";
  d.allowedStates = {"Pause", "SimulateMode", "BuildMode"};
  states.layerDefinitions = {Vt::Essentials::LayerDefinition(d)};
  // The definitions were assigned after make() had already activated the manager; enabling it
  // again makes it take them in.
  states.setEnabled(false);
  states.setEnabled(true);
  step();
  auto& back = add<R::AndroidBackButtonHandling>("Back");
  using C = R::AndroidBackButtonHandling::AndroidBackButtonCondition;
  // The order matters. In Pause all three entries match, and if more than the first acted, one
  // press would run on to BuildMode or the menu. In SimulateMode the second is the first to match,
  // and in BuildMode only the blank one is left.
  back.backButtonHandlers = {
      C{"Ingame:Pause", C::Action::SetState, "", {"Ingame", "SimulateMode"}},
      C{"Ingame:Pause | Ingame:SimulateMode", C::Action::SetState, "", {"Ingame", "BuildMode"}},
      C{"", C::Action::ChangeScene, "Menu", {}},
  };
  std::vector<std::string> scenes;
  // The hook is static and the lambda refers to the local vector, so it is cleared at the end of
  // the test, before the vector is gone.
  R::AndroidBackButtonHandling::changeScene = [&](const std::string& s) { scenes.push_back(s); };
  back.sceneObject().setActive(true);
  step(2);
  // Pause is the state the layer starts in; the presses below build on it.
  ASSERT_TRUE(states.isSet("Ingame", "Pause"));
  press(Key::Escape);
  EXPECT_TRUE(states.isSet("Ingame", "SimulateMode")) << "only the first match acts";
  press(Key::Escape);
  EXPECT_TRUE(states.isSet("Ingame", "BuildMode"));
  press(Key::Escape);
  EXPECT_EQ(scenes, std::vector<std::string>{"Menu"}) << "the blank condition catches the rest";
  R::AndroidBackButtonHandling::changeScene = nullptr;
}

TEST_F(RemapControlsTest, ScrollerAndHighlightFollowTheSelection) {
  Screen::setSize(1000, 600);
  // The scroller follows the selection for the controller but not for touch, so the type is set
  // before anything is selected.
  manager().setLastPointerType(PointerType::CONTROLLER);
  auto& selection = add<R::RemapSelectableRootBinding>("Selection");
  selection.setInjectName("Selection");
  selection.sceneObject().setActive(true);
  SceneObject& canvasObject = SceneObject::create("Canvas", services());
  canvasObject.addRectTransform();
  auto& canvas = canvasObject.addComponent<ui::Canvas>();
  SceneObject& list = SceneObject::create("List", &canvasObject.transform());
  list.setActive(false);
  // The view is 60 high and its content 150, five entries of 30, so there is something to scroll.
  list.addRectTransform().setSizeDelta({100, 60});
  auto& view = list.addComponent<ui::ScrollView>();
  // Without inertia the view does not drift, and its position is only what the scroller set.
  view.inertia = false;
  SceneObject& content = SceneObject::create("Content", &list.transform());
  view.content = &content.addRectTransform();
  view.content->setSizeDelta({100, 150});
  std::vector<R::RemapButton*> entries;
  for (int i = 0; i < 5; ++i) {
    SceneObject& e = SceneObject::create("Entry" + std::to_string(i), &content.transform());
    e.addRectTransform().setSizeDelta({100, 30});
    e.addComponent<ui::Button>();
    auto& r = e.addComponent<R::RemapButton>();
    r.useInjectedInputFocusStack = false;
    // The entries need no shortcut or navigation: the test puts them into the selection itself.
    r._handling = Handling::None;
    entries.push_back(&r);
  }
  list.addComponent<R::ScrollViewScroller>().selectionName = "Selection";
  // The list is activated only now, with the entries and the scroller's selection name in place.
  list.setActive(true);
  SceneObject& frame = SceneObject::create("Frame", &canvasObject.transform());
  RectTransform& frameRt = frame.addRectTransform();
  auto& highlight = frame.addComponent<R::SelectedRemapSelectablePosition>();
  highlight.rt = &frameRt;
  highlight.canvas = &canvas;
  highlight.selectionName = "Selection";
  // The layout must be computed first, since the scroller and the frame work from the sizes of the
  // rectangles.
  ui::Canvas::forceUpdateCanvases();
  step(2);
  selection.setImmediate(entries[3]);
  step();
  EXPECT_NEAR(view.normalizedPosition().y, 0.25f, 1e-4f) << "fourth of five: 1 - 3/4";
  // The canvas size is read rather than assumed; the smallest frame is 5 percent of it in each
  // direction.
  const float cw = canvasObject.rectTransform()->rect().width, ch = canvasObject.rectTransform()->rect().height;
  EXPECT_NEAR(frameRt.sizeDelta().x, 0.05f * cw, 1e-3f) << "the smallest frame";
  EXPECT_NEAR(frameRt.sizeDelta().y, 0.05f * ch, 1e-3f);
  entries[3]->highlightFitsControl = true;
  step();
  // The entry is 100 wide on a screen of 1000, so the frame should take a tenth of the canvas
  // width.
  EXPECT_NEAR(frameRt.sizeDelta().x, 100.0f * cw / 1000.0f, 1.0f) << "fitted to the entry";
  manager().setLastPointerType(PointerType::TOUCH);
  selection.setImmediate(entries[0]);
  step();
  // For the controller the first entry would scroll to 1 - 0/4 = 1, so an unchanged 0.25 shows
  // that touch was left alone.
  EXPECT_NEAR(view.normalizedPosition().y, 0.25f, 1e-4f) << "touch: the view stays";
}

}  // namespace
}  // namespace remaptest
