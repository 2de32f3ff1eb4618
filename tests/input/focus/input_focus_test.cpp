/*
 * Exercises the stack of focus entries that decides which category of key maps is on. Enabling an
 * entry puts it on top, gives it the focus and requests its category from the map handler;
 * disabling the top entry hands both back to the one below. Checkers follow the name of the
 * focused entry and turn it into Activate and DeActivate calls. The handler also keeps a list of
 * switched-off actions that holds across category changes and newly connected pads. The active
 * entry and the requested category are static, so a category can be requested before a handler
 * exists, but it is applied only once one has started.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/cheats/cheat_gui_cursor.h"
#include "engine/scene/instantiate.h"
#include "input/focus/input_focus_stack.h"
#include "input/focus/remap_controller_map_handler.h"
#include "tests/input/remap_test_support.h"

namespace remaptest {
namespace {

using Vt::GameSDK::PlayerInput::Remap::InputFocusStack;
using Vt::GameSDK::PlayerInput::Remap::InputFocusStackChecker;
using Vt::GameSDK::PlayerInput::Remap::RemapControllerMapHandler;

// Writes down both hooks in the order of their calls, so that a surplus call shows up as well as a
// missing one.
class JournalChecker : public InputFocusStackChecker {
  ENGINE_TYPE(JournalChecker, "Tests.JournalChecker", InputFocusStackChecker)
 public:
  std::vector<std::string> calls;

 protected:
  void Activate() override { calls.push_back("Activate"); }
  void DeActivate() override { calls.push_back("DeActivate"); }
};

class InputFocusTest : public RemapInputTest {
 protected:
  void SetUp() override {
    RemapInputTest::SetUp();
    app().types().add<JournalChecker>();
  }
  // Creates the handler on first use, which lets a test request a category before there is one.
  // Changes made while it starts may already be counted, so tests compare mapChanges with a saved
  // value and not with a fixed number.
  RemapControllerMapHandler& handler() {
    if (!handler_) {
      handler_ = &make<RemapControllerMapHandler>("MapHandler");
      handler_->ControllerMapChanged.add([this] { ++mapChanges; });
      step();
    }
    return *handler_;
  }
  InputFocusStack& entry(const std::string& name, const std::string& category, bool enabled = true) {
    auto& e = add<InputFocusStack>(name);
    e._focuserName = name;
    e.setRemapControllerMap(category);
    e.setEnabled(enabled);
    // The object is switched on only after name, category and enabled flag are set, so the entry
    // joins the stack with its final values.
    e.sceneObject().setActive(true);
    step();
    return e;
  }
  // Names of the categories whose maps are on for player 0.
  std::vector<std::string> enabledCategories() {
    std::vector<std::string> out;
    // Several maps can share a category, for example one for the keyboard and one for a joystick.
    // Each category is listed once, in the order of the player's maps.
    for (const auto& m : player().maps())
      if (m.enabled && std::find(out.begin(), out.end(), m.category) == out.end()) out.push_back(m.category);
    return out;
  }
  // Looks through all maps of the player, including those that are off. False therefore means that
  // the action is switched off everywhere, not just in the active category.
  bool elementsOn(const std::string& action) {
    const int id = actions().actionId(action);
    bool any = false;
    for (const auto& m : player().maps())
      for (const auto& e : m.elements)
        if (e.actionId == id) any |= e.enabled;
    return any;
  }
  int mapChanges = 0;

 private:
  RemapControllerMapHandler* handler_ = nullptr;
};

TEST_F(InputFocusTest, TopEntryHoldsTheFocusAndItsCategory) {
  handler();
  auto& a = entry("A", "Menu");
  EXPECT_EQ(InputFocusStack::ActiveStack(), &a);
  EXPECT_EQ(enabledCategories(), std::vector<std::string>{"Menu"});
  // B comes later and so lands on top. A stays enabled and in the list, but loses the focus.
  auto& b = entry("B", "Construction");
  EXPECT_EQ(InputFocusStack::ActiveStack(), &b);
  EXPECT_TRUE(b.HasFocus());
  EXPECT_FALSE(a.HasFocus());
  EXPECT_EQ(enabledCategories(), std::vector<std::string>{"Construction"});
  b.setEnabled(false);
  EXPECT_EQ(InputFocusStack::ActiveStack(), &a);
  EXPECT_EQ(enabledCategories(), std::vector<std::string>{"Menu"});
  // Emptying the stack clears the active entry and leaves the last category on, so the player
  // still has working maps.
  a.setEnabled(false);
  EXPECT_EQ(InputFocusStack::ActiveStack(), nullptr);
  EXPECT_EQ(enabledCategories(), std::vector<std::string>{"Menu"}) << "no category is restored";
  EXPECT_TRUE(InputFocusStack::inputFocuser().empty());
}

TEST_F(InputFocusTest, CategoriesDecideWhatTheKeysDo) {
  handler();
  entry("Menu", "Menu");
  // W stays down for the whole test, so the category alone decides what it does: Up under Menu,
  // and 1.0 on ScrollVertical under Construction.
  app().input().keyDown(Key::W);
  step();
  EXPECT_TRUE(player().getButton("Up"));
  EXPECT_FLOAT_EQ(player().getAxis("ScrollVertical"), 0.0f);
  auto& build = entry("Build", "Construction");
  step();
  EXPECT_FALSE(player().getButton("Up"));
  EXPECT_FLOAT_EQ(player().getAxis("ScrollVertical"), 1.0f);
  build.setEnabled(false);
  step();
  EXPECT_TRUE(player().getButton("Up"));
}

TEST_F(InputFocusTest, DisablingBelowTheTopChangesOnlyTheList) {
  handler();
  auto& a = entry("A", "Menu");
  auto& b = entry("B", "Construction");
  // A saved count is enough here: if removing A from below B applied any category,
  // ControllerMapChanged would raise it.
  const int changes = mapChanges;
  a.setEnabled(false);
  EXPECT_EQ(InputFocusStack::ActiveStack(), &b);
  EXPECT_EQ(mapChanges, changes);
  a.setEnabled(true);  // appended anew: takes the focus
  EXPECT_EQ(InputFocusStack::ActiveStack(), &a);
  EXPECT_EQ(InputFocusStack::inputFocuser().back(), &a);
  EXPECT_EQ(enabledCategories(), std::vector<std::string>{"Menu"});
}

TEST_F(InputFocusTest, SameCategoryIsNotAppliedTwice) {
  handler();
  entry("A", "Menu");
  const int changes = mapChanges;
  auto& b = entry("B", "Menu");
  EXPECT_EQ(InputFocusStack::ActiveStack(), &b);
  // The focus moves to B, but its category is already the active one, so no map change is raised.
  EXPECT_EQ(mapChanges, changes);
}

TEST_F(InputFocusTest, CheckerFollowsTheFocusedName) {
  handler();
  auto& p = entry("P", "Menu");
  auto& c = add<JournalChecker>("Checker");
  // With injection off, the checker compares the focused name with the names listed here. Both are
  // set while its object is still inactive.
  c.useInjectedInputFocusStack = false;
  c.inputFocusStacksNames = {"P"};
  c.sceneObject().setActive(true);
  step();
  EXPECT_EQ(c.calls, std::vector<std::string>{"Activate"});
  // Q asks for the same category as P, but the checker goes by name, so losing the top place is
  // enough for a DeActivate.
  auto& q = entry("Q", "Menu");
  EXPECT_EQ(c.calls, (std::vector<std::string>{"Activate", "DeActivate"}));
  q.setEnabled(false);
  EXPECT_EQ(c.calls, (std::vector<std::string>{"Activate", "DeActivate", "Activate"}));
  InputFocusStack::setActiveStack(&p);  // the same state again: nothing
  // With P gone no entry is focused at all, which counts as losing the focus.
  p.setEnabled(false);
  EXPECT_EQ(c.calls, (std::vector<std::string>{"Activate", "DeActivate", "Activate", "DeActivate"}));
  // The checker is already deactivated, so disabling it adds no second DeActivate and the count
  // stays at 4.
  c.setEnabled(false);
  EXPECT_EQ(c.calls.size(), 4u);
}

TEST_F(InputFocusTest, CheckerTakesTheNameOfItsInjectedEntry) {
  handler();
  auto& p = entry("Screen", "Menu");
  // The checker is made a child of the entry and keeps its default settings, so the name list is
  // filled from the entry it finds and not by the test.
  auto& c = add<JournalChecker>("Checker", &p.transform());
  c.sceneObject().setActive(true);
  step(2);
  EXPECT_EQ(c.inputFocusStacksNames, std::vector<std::string>{"Screen"});
  EXPECT_EQ(c.calls, std::vector<std::string>{"Activate"});
}

TEST_F(InputFocusTest, SwitchedOffActionsStaySwitchedOff) {
  RemapControllerMapHandler& h = handler();
  entry("A", "Menu");
  h.DisableActionMap("Submit");
  // A repeated call must not list the action twice.
  h.DisableActionMap("Submit");
  EXPECT_EQ(h.disabledActionMaps, std::vector<std::string>{"Submit"});
  EXPECT_FALSE(h.ActionEnabled("Submit"));
  EXPECT_TRUE(h.ActionEnabled("Cancel"));
  EXPECT_FALSE(elementsOn("Submit"));
  h.EnableActionMap("Cancel");  // not listed: nothing
  EXPECT_EQ(h.disabledActionMaps.size(), 1u);
  entry("B", "Construction");
  EXPECT_FALSE(elementsOn("Submit")) << "kept off in the newly enabled maps";
  // Return stays down from here on. Submit reads false while it is listed and turns true one frame
  // after EnableAllAction, without a new key press.
  app().input().keyDown(Key::Return);
  step();
  EXPECT_FALSE(player().getButton("Submit"));
  h.EnableAllAction();
  EXPECT_TRUE(h.disabledActionMaps.empty());
  step();
  EXPECT_TRUE(player().getButton("Submit"));
}

TEST_F(InputFocusTest, ANewJoystickGetsTheActiveCategoryAndSwitchedOffActions) {
  RemapControllerMapHandler& h = handler();
  entry("B", "Construction");
  // Build is switched off before the pad exists, so the list has to be applied again to the maps
  // that come with the pad.
  h.DisableActionMap("Build");
  app().input().padConnect(0);
  step();
  EXPECT_TRUE(log().contains("[RemapControllerMapHandler] New Controller connected: Joystick - 0"));
  bool padConstruction = false, padMenu = false;
  for (const auto& m : player().maps()) {
    // Keyboard maps would satisfy the check on their own, so only enabled joystick maps are
    // counted.
    if (m.controllerKind != actions::ControllerKind::Joystick || !m.enabled) continue;
    padConstruction |= m.category == "Construction";
    padMenu |= m.category == "Menu";
  }
  EXPECT_TRUE(padConstruction);
  EXPECT_FALSE(padMenu);
  // Button A is bound to both Build and Move in the Construction maps. Move shows that the press
  // arrived, so only the list can be holding Build back.
  app().input().padButton(0, static_cast<int>(GamepadButton::A), true);
  step();
  EXPECT_FALSE(player().getButton("Build"));
  EXPECT_TRUE(player().getButton("Move"));
}

TEST_F(InputFocusTest, CategoryRequestedBeforeTheHandlerIsAppliedAtItsStart) {
  // With no handler there is nothing to apply the category. The request is only kept, and Menu
  // stays on until the handler starts.
  RemapControllerMapHandler::SetControllerMaps("Construction");
  EXPECT_EQ(enabledCategories(), std::vector<std::string>{"Menu"});
  handler();
  EXPECT_EQ(enabledCategories(), std::vector<std::string>{"Construction"});
  EXPECT_EQ(RemapControllerMapHandler::activeMappingCategory(), std::optional<std::string>("Construction"));
}

TEST_F(InputFocusTest, DestroyingTheHandlerSwitchesEveryMapOff) {
  RemapControllerMapHandler& h = handler();
  h.logUpdateControllerMap = true;
  entry("A", "Menu");
  EXPECT_TRUE(log().contains("[RemapControllerMapHandler] Setting all players controller maps categories to \"Menu\""));
  EXPECT_TRUE(log().contains("[RemapControllerMapHandler] Finished Setting all players controller maps categories to \"Menu\""));
  // Removing the handler leaves no map on, unlike emptying the stack, which keeps the last
  // category.
  engine::destroy(h.sceneObject());
  step();
  EXPECT_TRUE(enabledCategories().empty());
  EXPECT_EQ(RemapControllerMapHandler::activeMappingCategory(), std::optional<std::string>(""));
}

TEST_F(InputFocusTest, DebugSectionDrawsATitleAndOneLinePerAction) {
  RemapControllerMapHandler& h = handler();
  h.DisableActionMap("Submit");
  h.DisableActionMap("Cancel");
  Vt::Essentials::CheatGui::Cursor c{10.0f, 5.0f, 300.0f};
  // The title and the two listed actions take three lines, so y grows from 5 by three line heights
  // while x stays at the left edge.
  const auto after = h.DrawDisabledActionMaps(c);
  EXPECT_FLOAT_EQ(after.y, 5.0f + 3.0f * Vt::Essentials::CheatGui::lineHeight());
  EXPECT_FLOAT_EQ(after.x, 10.0f);
}

}  // namespace
}  // namespace remaptest
