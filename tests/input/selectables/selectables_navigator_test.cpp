// The controller navigator on real controls of an overlay canvas: moves on a grid, the cone and
// the extra passes of digital presses on an irregular layout, the UI's own links first (and a
// cycle of links without a usable control ends), the first selection by priority and place,
// one move per push of the stick, and Submit performing the selection.
#include <gtest/gtest.h>

#include <map>

#include "engine/core/rect_transform.h"
#include "engine/platform/screen.h"
#include "engine/ui/canvas.h"
#include "engine/ui/event_system.h"
#include "engine/ui/graphic.h"
#include "engine/ui/selectable.h"
#include "input/focus/input_focus_stack.h"
#include "input/focus/remap_controller_map_handler.h"
#include "input/selectables/remap_selectable.h"
#include "input/selectables/remap_selectable_root_binding.h"
#include "input/selectables/remap_selectables_navigator_generic.h"
#include "tests/input/remap_test_support.h"

namespace remaptest {
namespace {

using Vt::GameSDK::PlayerInput::Remap::InputFocusStack;
using Vt::GameSDK::PlayerInput::Remap::RemapButton;
using Vt::GameSDK::PlayerInput::Remap::RemapControllerMapHandler;
using Vt::GameSDK::PlayerInput::Remap::RemapSelectable;
using Vt::GameSDK::PlayerInput::Remap::RemapSelectableRootBinding;
using Navigator = Vt::GameSDK::PlayerInput::Remap::RemapSelectablesNavigator_Generic;
using Handling = RemapSelectable::HandlingEnum;

class NavigatorTest : public RemapInputTest {
 protected:
  void SetUp() override {
    RemapInputTest::SetUp();
    Screen::setSize(1000, 600);
    make<RemapControllerMapHandler>("MapHandler");
    manager().setLastPointerType(PointerType::CONTROLLER);
    events = &make<ui::EventSystem>("EventSystem");
    selection = &add<RemapSelectableRootBinding>("SelectedRemapSelectable");
    selection->setInjectName("SelectedRemapSelectable");
    selection->sceneObject().setActive(true);
    navigator = &add<Navigator>("Navigator");
    navigator->setInjectName("Navigator");
    navigator->useInjectedInputFocusStack = false;
    navigator->inputFocusStacksNames = {"Screen"};
    navigator->sceneObject().setActive(true);
    canvas = &SceneObject::create("Canvas", services());
    canvas->addRectTransform();
    canvas->addComponent<ui::Canvas>();
    step();
  }

  // A control of `size` centred at (x, y) pixels from the bottom-left corner.
  RemapButton& control(const std::string& name, Vec2 at, Vec2 size = {80, 40}, int priority = 0) {
    SceneObject& o = SceneObject::create(name, &canvas->transform());
    o.setActive(false);
    RectTransform& rt = o.addRectTransform();
    rt.setAnchorMin({0, 0});
    rt.setAnchorMax({0, 0});
    rt.setAnchoredPosition(at);
    rt.setSizeDelta(size);
    auto& img = o.addComponent<ui::Image>();
    auto& b = o.addComponent<ui::Button>();
    b.targetGraphic = &img;
    b.navigation.mode = ui::NavigationMode::Off;  // the screen search decides unless a test links them
    b.clicked.add([this, name] { ++clicks[name]; });
    RemapButton& r = o.addComponent<RemapButton>();
    r.useInjectedInputFocusStack = false;
    r.inputFocusStacksNames = {"Screen"};
    r._handling = Handling::Navigateable;
    r.selectablesNavigatorName = "Navigator";
    r._autoSelectPriority = priority;
    o.setActive(true);
    controls[name] = &r;
    return r;
  }
  void focus() {
    auto& screen = add<InputFocusStack>("Screen");
    screen._focuserName = "Screen";
    screen.sceneObject().setActive(true);
    ui::Canvas::forceUpdateCanvases();
    step(2);
  }
  std::string selected() const {
    const RemapSelectable* s = navigator->SelectedSelectable();
    return s ? s->sceneObject().name() : std::string("(none)");
  }
  void select(const std::string& name) {
    drain();
    selection->setImmediate(controls.at(name));
    drain();
    step();
  }
  // One push in a frame, then a frame without input.
  std::string push(Vec2 d, bool digital) {
    navigator->addNavigationInput(d, digital);
    step();
    step();
    return selected();
  }

  ui::EventSystem* events = nullptr;
  RemapSelectableRootBinding* selection = nullptr;
  Navigator* navigator = nullptr;
  SceneObject* canvas = nullptr;
  std::map<std::string, RemapButton*> controls;
  std::map<std::string, int> clicks;
};

TEST_F(NavigatorTest, GridMovesToTheNeighbourAndStopsAtTheEdges) {
  // 3 x 3, 150 px apart: names by row (top first) and column.
  for (int row = 0; row < 3; ++row)
    for (int col = 0; col < 3; ++col)
      control(std::string(1, static_cast<char>('a' + row)) + std::to_string(col),
              {350.0f + 150.0f * static_cast<float>(col), 450.0f - 150.0f * static_cast<float>(row)});
  focus();
  EXPECT_EQ(selected(), "a0") << "first selection: highest, then leftmost";
  struct Case {
    const char* from;
    Vec2 dir;
    bool digital;
    const char* to;
  };
  const Case cases[] = {
      {"b1", {1, 0}, true, "b2"},   {"b1", {-1, 0}, true, "b0"}, {"b1", {0, 1}, true, "a1"},
      {"b1", {0, -1}, true, "c1"},  {"b2", {1, 0}, true, "b2"},  {"a0", {0, 1}, true, "a0"},
      {"c0", {-1, 0}, false, "c0"}, {"b1", {1, 0}, false, "b2"}, {"a1", {0, -1}, false, "b1"},
      // A diagonal push reaches the diagonal neighbour (45 degrees, near: inside the cone).
      {"b1", {1, 1}, true, "a2"},
  };
  for (const Case& c : cases) {
    select(c.from);
    EXPECT_EQ(push(c.dir, c.digital), c.to) << "from " << c.from << " by (" << c.dir.x << ", " << c.dir.y << ")"
                                            << (c.digital ? " digital" : " analog");
  }
}

TEST_F(NavigatorTest, IrregularLayoutFollowsTheConeAndTheExtraDigitalPasses) {
  // Offsets from the origin control at (500, 300), screen 1000 wide.
  struct Case {
    const char* name;
    Vec2 offset;
    bool digital;
    bool reached;
  };
  const Case cases[] = {
      // 45 degrees off, close (w < 0.2): dot 0.707 passes only the second digital pass (0.70).
      {"diagonal-near", {100, 100}, true, true},
      {"diagonal-near", {100, 100}, false, false},
      // Half the screen away: analog needs dot > 0.95 (about 18 degrees), digital > 0.80.
      {"far-15deg", {500 * 0.9659f, 500 * 0.2588f}, false, true},
      {"far-30deg", {500 * 0.8660f, 500 * 0.5f}, false, false},
      {"far-30deg", {500 * 0.8660f, 500 * 0.5f}, true, true},
      {"far-40deg", {500 * 0.7660f, 500 * 0.6428f}, true, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.name) + (c.digital ? " digital" : " analog"));
    // Controls of earlier cases are switched off (they unregister), never destroyed.
    for (auto& [name, r] : controls) r->sceneObject().setActive(false);
    controls.clear();
    control("origin", {500, 300}, {10, 10}, 1);
    control(c.name, Vec2{500, 300} + c.offset, {4, 4});
    if (!navigator->enabled() || navigator->registered().empty()) focus();
    step(2);
    select("origin");
    ASSERT_EQ(selected(), "origin");
    EXPECT_EQ(push({1, 0}, c.digital), c.reached ? c.name : "origin");
  }
}

TEST_F(NavigatorTest, CloserCandidateWinsAndEqualScoresKeepRegistrationOrder) {
  control("left", {200, 300});
  control("near", {400, 300});
  control("far", {700, 300});
  control("twinBelow", {300, 250}, {4, 4});
  control("twinAbove", {300, 350}, {4, 4});
  focus();
  select("near");
  EXPECT_EQ(push({1, 0}, true), "far");
  select("left");
  // The twins lie at the same distance and angle: the one registered first is taken, and it
  // is nearer than "near".
  EXPECT_EQ(push({1, 0}, true), "twinBelow");
}

TEST_F(NavigatorTest, UiLinksComeFirstAndACycleWithoutAUsableControlEnds) {
  RemapButton& a = control("a", {200, 300});
  RemapButton& b = control("b", {800, 300});
  // Two plain controls, registered nowhere, that link to each other in a ring.
  auto plain = [&](const std::string& name, Vec2 at) -> ui::Button& {
    SceneObject& o = SceneObject::create(name, &canvas->transform());
    RectTransform& rt = o.addRectTransform();
    rt.setAnchorMin({0, 0});
    rt.setAnchorMax({0, 0});
    rt.setAnchoredPosition(at);
    auto& bt = o.addComponent<ui::Button>();
    bt.navigation.mode = ui::NavigationMode::Links;
    return bt;
  };
  ui::Button& p = plain("p", {500, 100});
  ui::Button& q = plain("q", {500, 500});
  focus();
  // a's link to the right leads to p, p's to q, q's back to p: a ring without a usable control.
  a.Selectable()->navigation.mode = ui::NavigationMode::Links;
  a.Selectable()->navigation.selectOnRight = &p;
  p.navigation.selectOnRight = &q;
  q.navigation.selectOnRight = &p;
  navigator->screenSpaceNavigation = false;
  select("a");
  EXPECT_EQ(push({1, 0}, true), "a") << "the walk ended with no result";
  // With the screen search on, the search still finds b.
  navigator->screenSpaceNavigation = true;
  EXPECT_EQ(push({1, 0}, true), "b");
  // A link that leads over an unregistered control to a registered one is followed, even
  // where the screen search would pick another.
  navigator->screenSpaceNavigation = false;
  q.navigation.selectOnRight = b.Selectable();
  select("a");
  EXPECT_EQ(push({1, 0}, true), "b");
  // Up with a link: the link wins over the screen search, which has nothing above.
  a.Selectable()->navigation.selectOnUp = b.Selectable();
  select("a");
  EXPECT_EQ(push({0, 1}, true), "b");
}

TEST_F(NavigatorTest, FirstSelectionByPriorityThenHeightThenLeft) {
  struct Case {
    std::vector<std::tuple<const char*, Vec2, int>> layout;
    const char* chosen;
  };
  const Case cases[] = {
      {{{"low", {500, 500}, 1}, {"high", {100, 100}, 2}}, "high"},
      {{{"bottom", {100, 100}, 0}, {"top", {900, 500}, 0}}, "top"},
      {{{"right", {700, 300}, 0}, {"left", {300, 300}, 0}}, "left"},
      {{{"never", {100, 500}, -1}, {"other", {500, 100}, 0}}, "other"},
  };
  focus();
  for (const Case& c : cases) {
    for (auto& [name, r] : controls) r->sceneObject().setActive(false);
    controls.clear();
    step();
    for (const auto& [name, at, priority] : c.layout) control(name, at, {80, 40}, priority);
    ui::Canvas::forceUpdateCanvases();
    step(3);
    drain();
    EXPECT_EQ(selected(), c.chosen);
  }
  // The one with priority -1 is still reached by moving.
  select("other");
  EXPECT_EQ(push({-1, 1}, true), "never");
}

TEST_F(NavigatorTest, AHeldStickMovesOnceAndSubmitPerformsTheSelection) {
  control("a", {200, 300});
  control("b", {400, 300});
  control("c", {600, 300});
  focus();
  select("a");
  for (int i = 0; i < 10; ++i) {
    navigator->addNavigationInput({1, 0}, false);
    step();
  }
  EXPECT_EQ(selected(), "b") << "one step per push";
  step();
  EXPECT_EQ(push({1, 0}, false), "c") << "released and pushed again";
  EXPECT_EQ(events->selected(), &controls["c"]->sceneObject()) << "under the controller the UI selection follows";

  // Return is Submit in the menu maps.
  app().input().keyDown(Key::Return);
  step();
  app().input().keyUp(Key::Return);
  step();
  EXPECT_EQ(clicks["c"], 1);

  // A control that stops being usable is dropped and another chosen in the same pass.
  controls["c"]->Selectable()->setInteractable(false);
  step();
  drain();
  EXPECT_EQ(selected(), "a");

  // Under touch nothing is adopted, chosen or moved.
  manager().setLastPointerType(PointerType::TOUCH);
  EXPECT_EQ(push({1, 0}, true), "a");
}

}  // namespace
}  // namespace remaptest

namespace remaptest {
namespace {

using Vt::GameSDK::PlayerInput::Remap::RemapSlider;

// A slider's row has its label on the left: left and right belong to the slider's value, up and
// down walk on.
TEST_F(NavigatorTest, ASliderKeepsLeftAndRightUpAndDownWalkOn) {
  for (const auto& [name, at] : std::vector<std::pair<std::string, Vec2>>{
           {"left", {300, 300}}, {"right", {700, 300}}, {"above", {500, 450}}, {"below", {500, 150}}})
    control(name, at);
  SceneObject& o = SceneObject::create("slider", &canvas->transform());
  o.setActive(false);
  RectTransform& rt = o.addRectTransform();
  rt.setAnchorMin({0, 0});
  rt.setAnchorMax({0, 0});
  rt.setAnchoredPosition({500, 300});
  rt.setSizeDelta({200, 30});
  auto& s = o.addComponent<ui::Slider>();
  s.navigation.mode = ui::NavigationMode::Off;
  auto& r = o.addComponent<RemapSlider>();
  r.useInjectedInputFocusStack = false;
  r.inputFocusStacksNames = {"Screen"};
  r._handling = Handling::Navigateable;
  r.selectablesNavigatorName = "Navigator";
  o.setActive(true);
  focus();
  struct Case {
    Vec2 dir;
    const char* to;
  };
  for (const Case& c : {Case{{-1, 0}, "slider"}, Case{{1, 0}, "slider"}, Case{{0, 1}, "above"}, Case{{0, -1}, "below"}}) {
    drain();
    selection->setImmediate(&r);
    drain();
    step();
    EXPECT_EQ(push(c.dir, true), c.to) << "(" << c.dir.x << ", " << c.dir.y << ")";
  }
}

}  // namespace
}  // namespace remaptest
