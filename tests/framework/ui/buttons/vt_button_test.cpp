/*
 * Checks how buttons turn a press or a toggle into onClicked(), and how a typed button finds its
 * binding service by name. Small test buttons record their clicks, which arrive either through
 * simulated pointer input or by pressing the control directly. The second fixture uses two integer
 * bindings, where a click copies the datum of Value into Selected or resets Selected to the
 * default. In both parts names and options are set before the object is activated, and step() then
 * gives the component time to start and look up its services.
 */
#include "framework/ui/buttons/vt_button.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/scene/instantiate.h"
#include "framework/bindings/root_bindings.h"
#include "framework/ui/buttons/set_binding_data_button.h"
#include "tests/framework/ui/ui_test_support.h"

namespace uifw {
namespace {

using Vt::Essentials::VtButton;

class CountingButton : public VtButton<> {
  ENGINE_TYPE(CountingButton, "Tests.CountingButton", VtButton<>)

 public:
  int clicks = 0;
  // Done is the end of the start-up sequence, so a test can tell a button that has not started
  // from one that started and got no click.
  bool started() const { return state() == Vt::Essentials::YieldState::Done; }

 protected:
  void onClicked() override { ++clicks; }
};

// Remembers which binding service it received.
class TypedButton : public VtButton<Vt::Essentials::IntRootBinding> {
  ENGINE_TYPE(TypedButton, "Tests.TypedButton", VtButton<>)

 public:
  std::vector<int> seen;
  Vt::Essentials::IntRootBinding* service() const { return Source.get(); }

 protected:
  // Records -1 when no service was found, which keeps a click without a service distinguishable
  // from no click at all.
  void onClicked() override { seen.push_back(Source ? Source->data() : -1); }
};

class VtButtonTest : public UiFrameworkTest {
 protected:
  void SetUp() override {
    UiFrameworkTest::SetUp();
    app().types().add<CountingButton>();
    app().types().add<TypedButton>();
  }
};

// The count runs 1, 1, 2, 2. A listener left over from before the disabling would raise it during
// the disabled click or make the third step count twice.
TEST_F(VtButtonTest, ClickThroughEventSystemCallsOnClickedOnlyWhileEnabled) {
  SceneObject& o = control("Button", {0, 0});
  o.addComponent<Button>();
  auto& b = o.addComponent<CountingButton>();
  o.setActive(true);
  step();
  ASSERT_TRUE(b.started());

  click(screenAt({0, 0}));
  EXPECT_EQ(b.clicks, 1);

  // Clicks while disabled are dropped; re-enabling listens exactly once again.
  b.setEnabled(false);
  click(screenAt({0, 0}));
  EXPECT_EQ(b.clicks, 1);
  b.setEnabled(true);
  step();
  click(screenAt({0, 0}));
  EXPECT_EQ(b.clicks, 2);

  // A click elsewhere does not reach it.
  click(screenAt({300, 250}));
  EXPECT_EQ(b.clicks, 2);
}

// When both controls sit on one object the button binds to the push control and leaves the toggle
// unobserved. Switching the toggle on therefore leaves the count at 0, and one press brings it to
// 1.
TEST_F(VtButtonTest, PushButtonWinsOverToggleOnTheSameObject) {
  SceneObject& o = control("Both");
  auto& push = o.addComponent<Button>();
  auto& toggle = o.addComponent<Toggle>();
  auto& b = o.addComponent<CountingButton>();
  o.setActive(true);
  step();
  EXPECT_EQ(b.buttonControl(), &push);
  EXPECT_EQ(b.toggleControl(), nullptr);
  toggle.setIsOn(true);
  EXPECT_EQ(b.clicks, 0);
  push.press();
  EXPECT_EQ(b.clicks, 1);
}

// Two clicks flip the toggle on and off again, but the count stays at 1 because the change to off
// is not treated as a click.
TEST_F(VtButtonTest, ToggleSwitchedOnClicksOnceAndSwitchedOffNothing) {
  SceneObject& o = control("Toggle");
  auto& toggle = o.addComponent<Toggle>();
  auto& b = o.addComponent<CountingButton>();
  o.setActive(true);
  step();
  click(screenAt({0, 0}));
  ASSERT_TRUE(toggle.isOn());
  EXPECT_EQ(b.clicks, 1);
  click(screenAt({0, 0}));
  ASSERT_FALSE(toggle.isOn());
  EXPECT_EQ(b.clicks, 1);
}

// Runs the same pointer exit over both kinds of control. The push button loses its selection when
// the pointer leaves, while the toggle keeps it.
TEST_F(VtButtonTest, PointerExitEndsSelectedLookOfPushButtonOnly) {
  SceneObject& o = control("Button");
  auto& push = o.addComponent<Button>();
  o.addComponent<CountingButton>();
  SceneObject& t = control("Toggle", {0, 100});
  auto& toggle = t.addComponent<Toggle>();
  t.addComponent<CountingButton>();
  eventSystem();
  o.setActive(true);
  t.setActive(true);
  step();

  push.select();
  ASSERT_EQ(push.state(), SelectionState::Selected);
  click(screenAt({0, 0}));
  moveAway();
  EXPECT_NE(push.state(), SelectionState::Selected);

  toggle.select();
  ASSERT_EQ(toggle.state(), SelectionState::Selected);
  // The pointer is moved over the toggle without clicking, so the exit is tested without also
  // flipping its value.
  input().mouseMove(screenAt({0, 100}));
  step();
  moveAway();
  EXPECT_EQ(toggle.state(), SelectionState::Selected);
}

// Start-up must reach Done even with neither a push button nor a toggle on the object; the click
// then has nothing to report it.
TEST_F(VtButtonTest, ObjectWithoutControlStartsAndNeverClicks) {
  SceneObject& o = control("Bare");
  auto& b = o.addComponent<CountingButton>();
  o.setActive(true);
  step();
  EXPECT_TRUE(b.started());
  click(screenAt({0, 0}));
  EXPECT_EQ(b.clicks, 0);
}

TEST_F(VtButtonTest, TypedFormObtainsItsServiceByNameAndStartsWithoutIt) {
  SceneObject& svc = SceneObject::create("Selection", &canvas().transform());
  svc.setActive(false);
  auto& binding = svc.addComponent<Vt::Essentials::IntRootBinding>();
  // The name is set while the object is inactive, so the service is already called Selection when
  // it becomes active and matches the SourceName below.
  binding.setInjectName("Selection");
  svc.setActive(true);
  binding.setImmediate(7);

  SceneObject& o = control("Typed");
  o.addComponent<Button>().interactable();
  auto& found = o.addComponent<TypedButton>();
  found.SourceName = "Selection";
  SceneObject& o2 = control("Missing", {0, 100});
  auto& push2 = o2.addComponent<Button>();
  auto& missing = o2.addComponent<TypedButton>();
  missing.SourceName = "NoSuchService";
  o.setActive(true);
  o2.setActive(true);
  step(2);

  EXPECT_EQ(found.service(), &binding);
  click(screenAt({0, 0}));
  EXPECT_EQ(found.seen, (std::vector<int>{7}));

  EXPECT_EQ(missing.service(), nullptr);
  EXPECT_EQ(missing.state(), Vt::Essentials::YieldState::Done);
  EXPECT_TRUE(log().contains("NoSuchService")) << log().dump();
  // Presses the control directly to show that the failed lookup does not stop the button from
  // listening. The recorded -1 proves that onClicked() ran with a null Source.
  push2.press();
  EXPECT_EQ(missing.seen, (std::vector<int>{-1}));
}

// --- SetBindingDataButton ---

class SetBindingDataButtonTest : public UiFrameworkTest {
 protected:
  using Button_ = Vt::Essentials::SetBindingDataButton<int>;
  // Two root bindings: "Value" (the button's datum) and "Selected" (the selection).
  void SetUp() override {
    UiFrameworkTest::SetUp();
    value = &service("Value");
    selected = &service("Selected");
  }
  // Creates a named binding on its own object. Activation comes after setInjectName(), so the
  // binding becomes available under the right name.
  Vt::Essentials::IntRootBinding& service(const std::string& name) {
    SceneObject& o = SceneObject::create(name, &canvas().transform());
    o.setActive(false);
    auto& b = o.addComponent<Vt::Essentials::IntRootBinding>();
    b.setInjectName(name);
    o.setActive(true);
    return b;
  }
  // Builds a button that reads Value as its first source and writes Selected as its second. It
  // returns after two steps, with the services expected to be resolved, so callers can click at
  // once.
  Button_& makeButton(bool allowSetToDefault, bool unsetBySelf) {
    SceneObject& o = control("SetButton");
    o.addComponent<Button>();
    auto& b = o.addComponent<Button_>();
    b.SourceName = "Value";
    b.Source2Name = "Selected";
    b.allowSetToDefault = allowSetToDefault;
    b.unsetBySelf = unsetBySelf;
    o.setActive(true);
    step(2);
    return b;
  }
  Vt::Essentials::IntRootBinding* value = nullptr;
  Vt::Essentials::IntRootBinding* selected = nullptr;
};

// Each row gives the selection before and after one click. With allowSetToDefault an unbound Value
// answers 0, so a selection of 3 becomes 0; without it the 3 stays. With unsetBySelf a click on 5
// while 5 is selected gives 0, but from 2 it gives 5.
TEST_F(SetBindingDataButtonTest, ClickCopiesOrResetsAsConfigured) {
  struct Case {
    const char* name;
    bool allowSetToDefault, unsetBySelf;
    bool valueBound;
    int valueData, selectedBefore;
    int selectedAfter;
  };
  const Case cases[] = {
      {"copies the bound value", false, false, true, 5, 0, 5},
      {"unbound source is ignored", false, false, false, 5, 3, 3},
      {"unbound source copied when allowed", true, false, false, 5, 3, 0},
      {"same value resets with unsetBySelf", false, true, true, 5, 5, 0},
      {"other value selects with unsetBySelf", false, true, true, 5, 2, 5},
      {"same value without unsetBySelf stays", false, false, true, 5, 5, 5},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Button_& b = makeButton(c.allowSetToDefault, c.unsetBySelf);
    // The datum is set before the binding may be disabled. Value then holds 5 in the unbound rows
    // too, so a result of 0 can only come from the default answer.
    value->setImmediate(c.valueData);
    // A disabled binding is unbound and answers the default datum.
    if (!c.valueBound) value->setEnabled(false);
    step();
    selected->setImmediate(c.selectedBefore);
    ASSERT_EQ(value->isBound(), c.valueBound);
    click(screenAt({0, 0}));
    EXPECT_EQ(selected->data(), c.selectedAfter);
    engine::destroy(b.sceneObject());
    // Both bindings live through all rows. Without enabling Value again, the rows after an unbound
    // one would start unbound as well and fail the isBound() check.
    value->setEnabled(true);
    step();
  }
}

// The same button acts as its own off switch: starting at 0, three clicks give 4, 0 and 4.
TEST_F(SetBindingDataButtonTest, SecondClickOnSelectedValueUnselects) {
  value->setImmediate(4);
  makeButton(false, true);
  click(screenAt({0, 0}));
  EXPECT_EQ(selected->data(), 4);
  click(screenAt({0, 0}));
  EXPECT_EQ(selected->data(), 0);
  click(screenAt({0, 0}));
  EXPECT_EQ(selected->data(), 4);
}

}  // namespace
}  // namespace uifw
