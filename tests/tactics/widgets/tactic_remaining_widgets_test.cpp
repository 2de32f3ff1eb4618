// The tactic screen's remaining widgets: the list of slots that keep the run waiting (with their
// reason, and a button that jumps to the slot), the selected action claimed as the cursor's
// element in the tactic state and its delegator's cursor relay, the character data widgets and
// the tactic-mode availability.
#include <gtest/gtest.h>

#include <cmath>

#include "framework/queue/dependency_synchronizer.h"
#include "framework/ui/interactability/interactability_handler.h"
#include "input/cursor/cursor_position.h"
#include "input/cursor/selectable_element_root_binding.h"
#include "input/delegators/selected_element_input_delegator_binder.h"
#include "scenes/serialization/vt_scene_serialization.h"
#include "tactics/ammunition/level_ammunition_binding.h"
#include "tactics/characters/all_characters_lookup.h"
#include "tactics/characters/character_root_binding.h"
#include "tactics/selection/decision_slot_bindings.h"
#include "tactics/widgets/character_data_widgets.h"
#include "tactics/widgets/decision_invalidity_widgets.h"
#include "tactics/widgets/tactic_mode_available_interactability.h"
#include "tactics/widgets/waypoint_action_element_selection.h"
#include "tactics/widgets/waypoint_action_layout_widgets.h"
#include "tactics/widgets/waypoint_action_preview_image_setter.h"
#include "tactics/widgets/character_color_setters.h"
#include "engine/render/renderer.h"
#include "engine/ui/graphic.h"
#include "engine/core/rect_transform.h"
#include "engine/render/camera.h"
#include "engine/ui/canvas.h"
#include "tests/tactics/support/decisions_test.h"

namespace decisiontest {
namespace {

using Vt::Essentials::RootBinding;

// Gives a test a root whose ammunition entry it can set by hand. The weapon and icon widgets find
// it by inject name, and the type is registered in SetUp before a test adds the component.
class EntryRoot : public RootBinding<const LevelAmmunitionConfigEntry*> {
  ENGINE_TYPE(EntryRoot, "Tests.RemainingEntryRoot", RootBinding<const LevelAmmunitionConfigEntry*>)
};

// Shares one scene between the tests: a waypoint with two moves and a throw, and three UI roots
// for the selected character, waypoint and slot. The characters, the decision handler and the
// state manager are inherited, and no survivor is placed here, so a test decides who is in the
// level.
class TacticRemainingWidgetsTest : public DecisionsTest {
 protected:
  void SetUp() override {
    DecisionsTest::SetUp();
    app().types().add<EntryRoot>();
    // Two moves lead away from here, so a survivor's first slot has no automatic choice and stays
    // open until a test decides it.
    crossing = &waypointWith("Crossing", 2.0f, [this](engine::Transform& t) {
      left = &move(t, Direction::Left, 11);
      right = &move(t, Direction::Right, 12);
      grenade = &action<WaypointActionInteractable_Throw>(t, "Grenade", 13);
    });
    ui = &engine::SceneObject::create("TacticUi", level);
    selectedCharacter = &add<CharacterRootBinding>("SelectedSurvivor");
    selectedWaypoint = &add<WaypointRootBinding>("SelectedWaypoint");
    // Both names must match the roots added just above, because the jump test expects one slot
    // selection to fill the character and the waypoint too.
    selectedSlot = &add<DecisionSlotRootBinding_Extended>("SelectedSlot", [](DecisionSlotRootBinding_Extended& b) {
      b.selectedCharacterBindingName = "SelectedSurvivor";
      b.selectedWaypointBindingName = "SelectedWaypoint";
    });
    // Lets the new roots settle, so a test starts with the bindings already connected.
    drain();
  }

  // Adds a component on its own object under the UI root and names it for injection. The object
  // stays inactive while the component is added and configured, so source names and settings are
  // in place before it wakes. Fields set on the returned reference come after activation. The
  // scene object owns the component.
  template <class T, class F = void (*)(T&)>
  T& add(const char* name, F configure = [](T&) {}) {
    engine::SceneObject& o = engine::SceneObject::create(name, &ui->transform());
    o.setActive(false);
    T& c = o.addComponent<T>();
    c.setInjectName(name);
    configure(c);
    o.setActive(true);
    return c;
  }
  // Steps the engine twice and then runs the dependency queue by hand. Tests call it after a
  // change whose effect travels through bindings; a check without it expects the result at once.
  void drain() {
    step(2);
    Vt::Essentials::Dependency::DependencySynchronizer::runQueue();
  }

  // These pointers own nothing: the scene objects hold the components, and SetUp fills the
  // pointers again for each test.
  Waypoint* crossing = nullptr;
  WaypointActionDirection* left = nullptr;
  WaypointActionDirection* right = nullptr;
  WaypointActionInteractable_Throw* grenade = nullptr;
  engine::SceneObject* ui = nullptr;
  CharacterRootBinding* selectedCharacter = nullptr;
  WaypointRootBinding* selectedWaypoint = nullptr;
  DecisionSlotRootBinding_Extended* selectedSlot = nullptr;
};

// Follows the list from empty to two entries, then to one and back to none, with the jump button
// tried while both slots are still open.
TEST_F(TacticRemainingWidgetsTest, InvalidSlotsAreListedWithTheirReasonAndAnEntryJumpsToItsSlot) {
  engine::SceneObject& templ = engine::SceneObject::create("InvalidEntry");
  // The template stays inactive, so it never acts as an entry itself. The copies are expected to
  // be active, which means the list has to switch them on.
  templ.setActive(false);
  templ.addComponent<DecisionSlotInvalidityRootBinding>();
  templ.addComponent<DecisionSlotRootBinding>();
  // Capturing by reference is fine here because add calls the lambda before it returns.
  auto& list = add<DecisionSlotInvalidityListCreator>("InvalidList", [&](DecisionSlotInvalidityListCreator& l) {
    l.prefab = engine::Ref<engine::SceneObject>(&templ);
  });
  drain();
  // With no outstanding decision the list has to stay empty even though its prefab is set.
  EXPECT_EQ(list.instanceCount(), 0);

  TestSurvivor& a = survivor(anna);
  TestSurvivor& b = survivor(ben);
  // Adding a decision and checking it are two steps; the list is read after both and a drain.
  handler->addOutstandingDecision(anna, a, *crossing);
  handler->addOutstandingDecision(ben, b, *crossing);
  handler->checkOutstandingDecisions();
  drain();
  ASSERT_EQ(list.instanceCount(), 2) << "both next slots are open (two moves, no automatic choice)";
  ASSERT_EQ(list.transform().childCount(), 2);
  // The slots are collected and then searched, so the test does not depend on the order in which
  // the list creates its entries.
  std::vector<WaypointDecisionSlot*> listed;
  for (int i = 0; i < 2; ++i) {
    engine::SceneObject& entry = list.transform().child(i).sceneObject();
    EXPECT_TRUE(entry.activeSelf());
    EXPECT_EQ(entry.getComponent<DecisionSlotInvalidityRootBinding>()->data(), DecisionValidity::NotSet);
    listed.push_back(entry.getComponent<DecisionSlotRootBinding>()->data());
  }
  EXPECT_NE(std::find(listed.begin(), listed.end(), &slot(anna, *crossing, 0)), listed.end());
  EXPECT_NE(std::find(listed.begin(), listed.end(), &slot(ben, *crossing, 0)), listed.end());

  // The entry's jump: its slot with survivor and waypoint becomes the selection.
  auto& entrySlot = add<DecisionSlotRootBinding>("EntrySlot");
  // The button reads the slot from SourceName and writes it to the root named by Source2Name, here
  // the fixture's selected slot.
  auto& jump = add<CharacterWaypointSlotSelectorButton>("Jump", [](CharacterWaypointSlotSelectorButton& j) {
    j.SourceName = "EntrySlot";
    j.Source2Name = "SelectedSlot";
  });
  drain();
  entrySlot.setImmediate(&slot(ben, *crossing, 0));
  // There is no drain between the click and the checks, so the slot, its survivor and its waypoint
  // must all be selected synchronously.
  jump.click();
  EXPECT_EQ(selectedSlot->data(), &slot(ben, *crossing, 0));
  EXPECT_EQ(selectedCharacter->data(), &ben);
  EXPECT_EQ(selectedWaypoint->data().get(), crossing);

  // Ben's slot is decided first, so the one entry left must be Anna's. This catches a list that
  // drops the wrong entry while its count still looks right.
  handler->setWaypointDecision(slot(ben, *crossing, 0), right, false);
  handler->checkOutstandingDecisions();
  drain();
  EXPECT_EQ(list.instanceCount(), 1) << "a decided slot leaves the list";
  EXPECT_EQ(list.transform().child(0).sceneObject().getComponent<DecisionSlotRootBinding>()->data(), &slot(anna, *crossing, 0));
  handler->setWaypointDecision(slot(anna, *crossing, 0), left, false);
  handler->checkOutstandingDecisions();
  drain();
  EXPECT_EQ(list.instanceCount(), 0);
  // The child count is checked beside the instance count, since a removed entry must also leave
  // the hierarchy and not just the list's own bookkeeping.
  EXPECT_EQ(list.transform().childCount(), 0);
}

// Runs two icons on one reason, a plain one listing two reasons and an inverted one listing a
// single reason, to show that each goes by its own list.
TEST_F(TacticRemainingWidgetsTest, InvalidityVisibilityShowsTheListedReasons) {
  auto& reason = add<DecisionSlotInvalidityRootBinding>("Reason");
  auto& ammo = add<DecisionSlotInvalidityVisibility>("NoAmmoIcon", [](DecisionSlotInvalidityVisibility& v) {
    v.SourceName = "Reason";
    v.visibleOn = {DecisionValidity::NoAmmunition, DecisionValidity::NoUsesLeft};
  });
  auto& inverted = add<DecisionSlotInvalidityVisibility>("NotAmmoIcon", [](DecisionSlotInvalidityVisibility& v) {
    v.SourceName = "Reason";
    v.visibleOn = {DecisionValidity::NoAmmunition};
    v.invert = true;
  });
  drain();
  struct Case {
    DecisionValidity validity;
    bool shown, invertedShown;
  };
  // The last row tells the two icons apart. NoUsesLeft is in the first list, so that icon shows;
  // it is missing from the inverted icon's list, so inversion shows that one as well. For
  // NoAmmunition both lists match and the two answers are opposite.
  for (const Case& c : {Case{DecisionValidity::Valid, false, true}, Case{DecisionValidity::NotSet, false, true}, Case{DecisionValidity::NoAmmunition, true, false},
                        Case{DecisionValidity::NoUsesLeft, true, true}}) {
    reason.setImmediate(c.validity);
    drain();
    // Comparing with a filled optional also fails when the widget has not decided yet, which a
    // plain test for false could miss.
    EXPECT_EQ(ammo.isVisible(), std::optional<bool>(c.shown)) << static_cast<int>(c.validity);
    EXPECT_EQ(inverted.isVisible(), std::optional<bool>(c.invertedShown)) << static_cast<int>(c.validity);
  }
}

// Goes through three parts in order: the delegator's registration by type, the claim on the
// cursor's element as slot and state change, and the relay of cursor positions between Register
// and UnRegister.
TEST_F(TacticRemainingWidgetsTest, SelectedActionIsTheCursorElementInTheTacticStateAndItsDelegatorRelaysTheCursor) {
  auto& selection = add<Vt::GameSDK::SelectableElementRootBinding>("Selection");
  auto& cursor = add<Vt::GameSDK::Cursor::CursorPosition>("CursorPosition");
  auto& selector = add<WaypointActionDataElementSelector>("ElementSelector", [](WaypointActionDataElementSelector& s) {
    s.decisionSlotBindingName = "SelectedSlot";
    // The selector may claim the cursor only while this layer is in this state, so both the state
    // and a slot with an action are needed.
    s.activeLayerStates = {{"Ingame", "TacticMode"}};
  });
  auto& delegator = add<WaypointActionInputDelegator_Remap>("ActionDelegator");
  drain();
  EXPECT_EQ(selector.Priority(), 1u);
  // The action names its delegator by type, and the binder maps that same type to the live
  // component. The two checks together show that the grenade leads to this delegator.
  EXPECT_TRUE(grenade->InputDelegatorType() == typeid(WaypointActionInputDelegator_Remap));
  EXPECT_EQ(Vt::GameSDK::PlayerInput::SelectedElementInputDelegatorBinder::mappedDelegator(typeid(WaypointActionInputDelegator_Remap)),
            &delegator)
      << "the delegator offers itself to the selected-element binder";

  survivor(anna);
  WaypointDecisionSlot& first = slot(anna, *crossing, 0);
  handler->setWaypointDecision(first, grenade, false);
  // The slot is chosen before the tactic state is set, so the next checks prove that a selection
  // alone is not enough.
  selectedSlot->setImmediate(&first);
  drain();
  EXPECT_FALSE(selector.Active()) << "not in the tactic state";
  EXPECT_EQ(selection.data(), nullptr);

  stateManager->set("Ingame", "TacticMode");
  drain();
  EXPECT_TRUE(selector.Active());
  EXPECT_EQ(selection.data(), static_cast<Vt::GameSDK::ISelectableElement*>(grenade));
  // The root also remembers who set the element, which shows that this selector made the claim.
  EXPECT_EQ(selection.lastElementSelector(), &selector);

  selectedSlot->setImmediate(nullptr);
  drain();
  EXPECT_FALSE(selector.Active());
  EXPECT_EQ(selection.data(), nullptr) << "its own selection is cleared";
  // The slot is chosen again before the state changes, so the final check covers leaving the state
  // and does not pass merely because no slot is selected.
  selectedSlot->setImmediate(&first);
  drain();
  stateManager->set("Ingame", "SimulateMode");
  drain();
  EXPECT_FALSE(selector.Active());
  EXPECT_EQ(selection.data(), nullptr) << "leaving the tactic state clears it";

  std::vector<engine::Vec2> relayed;
  // The listener is added before Register, so the first, silent update proves that the delegator
  // holds back positions and not that nobody was listening.
  delegator.CursorPositionChanged.add([&](engine::Vec2 p) { relayed.push_back(p); });
  cursor.UpdatePosition({10, 20}, false);
  EXPECT_TRUE(relayed.empty()) << "silent until registered";
  delegator.Register();
  cursor.UpdatePosition({30, 40}, false);
  // Passing true makes the pair a step from the last position. After (30, 40) the cursor moves on
  // by (5, 5), so the first relayed value equals the final position minus (5, 5), and the second
  // equals the final position itself.
  cursor.UpdatePosition({5, 5}, true);
  ASSERT_EQ(relayed.size(), 2u);
  EXPECT_EQ(relayed[0], cursor.CursorPosition_SS() - engine::Vec2(5, 5)) << "the position, not the delta";
  EXPECT_EQ(relayed[1], cursor.CursorPosition_SS());
  delegator.UnRegister();
  cursor.UpdatePosition({1, 1}, false);
  EXPECT_EQ(relayed.size(), 2u);

  // Deactivation must take the delegator out of the binder's map, or the binder would go on
  // handing out an inactive component. It comes last because the steps above need the delegator
  // active.
  delegator.sceneObject().setActive(false);
  EXPECT_EQ(Vt::GameSDK::PlayerInput::SelectedElementInputDelegatorBinder::mappedDelegator(typeid(WaypointActionInputDelegator_Remap)),
            nullptr);
}

// Covers widgets that turn an ammunition entry into visibility or a picture, and then the binding
// that turns a character into the entity playing it.
TEST_F(TacticRemainingWidgetsTest, CharacterDataWidgets) {
  // Weapon with ammunition: bound and starting above 0; `invert` turns the unbound case too.
  auto& entry = add<EntryRoot>("Entry");
  auto& weapon = add<CharacterHasWeaponAndAmmunitionVisibility>("Weapon", [](auto& v) { v.SourceName = "Entry"; });
  auto& noWeapon = add<CharacterHasWeaponAndAmmunitionVisibility>("NoWeapon", [](auto& v) {
    v.SourceName = "Entry";
    v.invert = true;
  });
  auto& icon = add<LevelAmmunitionToSpriteBinding>("AmmoIcon", [](LevelAmmunitionToSpriteBinding& b) { b.sourceName = "Entry"; });
  auto grenadeIcon = std::make_shared<engine::Sprite>();
  // The crossbow is left out on purpose for a later check, in which a bound entry has no matching
  // picture.
  icon.icons = {{WaypointActionType::Throw_Grenade, grenadeIcon}};
  drain();
  EXPECT_EQ(weapon.isVisible(), std::optional<bool>(false));
  EXPECT_EQ(noWeapon.isVisible(), std::optional<bool>(true)) << "no entry, inverted: visible";
  EXPECT_EQ(icon.data(), nullptr);
  // The entry root holds plain pointers to these locals, so they have to stay alive for as long as
  // they are bound.
  LevelAmmunitionConfigEntry empty(WaypointActionType::Throw_Grenade, 0), full(WaypointActionType::Throw_Grenade, 3),
      bolts(WaypointActionType::Shoot_Crossbow, 4);
  // An entry with 0 hides the weapon but still gives the grenade picture: the icon goes by the
  // action type, the visibility by the amount as well.
  entry.setImmediate(&empty);
  drain();
  EXPECT_EQ(weapon.isVisible(), std::optional<bool>(false));
  EXPECT_EQ(icon.data(), grenadeIcon);
  entry.setImmediate(&full);
  drain();
  EXPECT_EQ(weapon.isVisible(), std::optional<bool>(true));
  EXPECT_EQ(noWeapon.isVisible(), std::optional<bool>(false));
  // Switching from an entry with a picture to one without must clear the old sprite instead of
  // leaving the grenade on show.
  entry.setImmediate(&bolts);
  drain();
  EXPECT_EQ(icon.data(), nullptr) << "no icon for the crossbow";
  // Unbinds the local entries, since the root lives on until the fixture is torn down, after the
  // locals are gone.
  entry.setImmediate(nullptr);
  drain();

  // The entity that plays the character, followed through the registry.
  auto& entity = add<CharacterToIPhysicsEntityBinding>("Entity", [](auto& b) { b.sourceName = "SelectedSurvivor"; });
  drain();
  selectedCharacter->setImmediate(&anna);
  drain();
  EXPECT_EQ(entity.data(), nullptr) << "anna is not in the level yet";
  // The survivor appears after its character was selected. The binding must pick it up without a
  // new selection, so it has to follow the registry as well as its source.
  TestSurvivor& a = survivor(anna);
  drain();
  EXPECT_EQ(entity.data(), static_cast<IPhysicsEntity*>(&a));
  // Ben has no survivor in this test, so the binding must drop Anna's entity and not keep the last
  // one found.
  selectedCharacter->setImmediate(&ben);
  drain();
  EXPECT_EQ(entity.data(), nullptr);
}

// Checks the default id against a lookup holding one character: a known id, an unknown one and one
// made of spaces.
TEST_F(TacticRemainingWidgetsTest, CharacterRootBindingHoldsItsDefaultCharacter) {
  engine::SceneObject& lookupObject = engine::SceneObject::create("AllCharacters", level);
  // The lookup stays inactive until its characters are set, and it is drained before the roots are
  // added so that they can resolve their ids.
  lookupObject.setActive(false);
  lookupObject.addComponent<AllCharactersLookup>().characters = {Character("cleo", "Cleo")};
  lookupObject.setActive(true);
  drain();
  const Character* cleo = AllCharactersLookup::instance()->getCharacter("cleo");
  ASSERT_NE(cleo, nullptr);
  auto& found = add<CharacterRootBinding>("Found", [](CharacterRootBinding& b) { b.defaultCharacterId = "cleo"; });
  auto& unknown = add<CharacterRootBinding>("Unknown", [](CharacterRootBinding& b) { b.defaultCharacterId = "nobody"; });
  auto& blank = add<CharacterRootBinding>("Blank", [](CharacterRootBinding& b) { b.defaultCharacterId = "  "; });
  drain();
  // The root must hold the lookup's own object, which is why the pointers are compared and not the
  // ids. An unknown or blank id ends in null.
  EXPECT_EQ(found.data(), cleo);
  EXPECT_EQ(unknown.data(), nullptr);
  EXPECT_EQ(blank.data(), nullptr);
}

// Adds the conditions one at a time, first the survivor and then the waypoint, and takes the
// waypoint away again, so each refusal has one clear cause.
TEST_F(TacticRemainingWidgetsTest, TacticModeIsAvailableWithASurvivorAndAnActiveWaypointInTheLevelFile) {
  auto& available = add<TacticModeAvailableInteractability>("TacticButton");
  drain();
  // A missing handler counts as interactable. The checks for false therefore pass only when a
  // handler exists and refuses.
  auto interactable = [&] { return available.handler() == nullptr || available.handler()->interactable(); };
  engine::SceneObject* root = Vt::Serializer::VtSceneSerialization::getDeserializationRootObject(true);
  ASSERT_NE(root, nullptr);
  // Evaluate is called by hand after each change and read at once, so these checks do not rely on
  // an event to refresh the button.
  available.Evaluate();
  EXPECT_FALSE(interactable()) << "no survivor, no waypoint in the file";

  survivor(anna);
  available.Evaluate();
  EXPECT_FALSE(interactable()) << "the level's waypoints lie outside the file's root";

  engine::SceneObject& w = engine::SceneObject::create("FileWaypoint", &root->transform());
  w.addComponent<Waypoint>();
  drain();
  available.Evaluate();
  EXPECT_TRUE(interactable());
  // The survivor is still there, so the refusal that follows can come only from the inactive
  // waypoint.
  w.setActive(false);
  available.Evaluate();
  EXPECT_FALSE(interactable()) << "an inactive waypoint does not count";
}

// Checks the bar first through its bindings and then through barWidth directly, where row widths
// can be varied without a new layout.
TEST_F(TacticRemainingWidgetsTest, TimeBarSpansThePerformedRegularSlots) {
  engine::SceneObject& rowObject = engine::SceneObject::create("SlotRow", &ui->transform());
  engine::RectTransform& row = rowObject.addRectTransform();
  row.setSizeDelta({400, 60});
  engine::SceneObject& barObject = engine::SceneObject::create("TimeBar", &rowObject.transform());
  barObject.setActive(false);
  engine::RectTransform& bar = barObject.addRectTransform();
  // The odd width of 123 is a marker: if it is still there after the drain, the bar was not
  // touched.
  bar.setSizeDelta({123, 20});
  auto& time = barObject.addComponent<WaypointActionsTimeProgressRectTransformer>();
  time.parentLayoutGroup = engine::Ref<engine::RectTransform>(&row);
  time.layoutPaddingLeft = 10;
  time.layoutSpacing = 5;
  time.selectedCharacterBindingName = "SelectedSurvivor";
  time.selectedWaypointBindingName = "SelectedWaypoint";
  barObject.setActive(true);
  drain();
  EXPECT_EQ(bar.sizeDelta().x, 123) << "nothing selected: the bar stays";

  survivor(anna);
  selectedCharacter->setImmediate(&anna);
  selectedWaypoint->setImmediate(WaypointRef(crossing));
  drain();
  EXPECT_EQ(bar.sizeDelta().x, 0) << "no performed slot";
  EXPECT_EQ(bar.sizeDelta().y, 20) << "the height stays";

  // The flags are set straight on the slots. Clearing and choosing the waypoint again afterwards
  // gives the bar a binding change to react to.
  slot(anna, *crossing, 0).setHandled(true);
  slot(anna, *crossing, 1).setHandled(true);
  slot(anna, *crossing, 5).setHandled(true);  // the extra slot never counts
  selectedWaypoint->setImmediate({});
  drain();
  selectedWaypoint->setImmediate(WaypointRef(crossing));
  drain();
  EXPECT_FLOAT_EQ(bar.sizeDelta().x, 157.5f) << "2 x 70 + 10 + 1.5 x 5";

  struct Case {
    int performed;
    float rowWidth, width;
  };
  // The expected widths fit a bar that takes the whole row once less than one slot of 70 is left.
  // Four slots need 307.5: a row of 400 leaves 92.5 and keeps that width, while a row of 370
  // leaves 62.5 and is filled. With no slot performed, a row of 60 is filled and a row of 70 gives
  // 0.
  for (const Case& c : {Case{0, 60, 60}, Case{0, 70, 0}, Case{5, 400, 400}, Case{4, 400, 307.5f}, Case{4, 370, 370}, Case{3, 400, 232.5f}}) {
    EXPECT_FLOAT_EQ(time.barWidth(c.performed, c.rowWidth), c.width) << c.performed << " in " << c.rowWidth;
  }
}

// Places the widget for two actions of the same waypoint, so a difference in height can come only
// from the offset of the action.
TEST_F(TacticRemainingWidgetsTest, AimWidgetFollowsItsActionsWaypointOnTheCanvas) {
  engine::SceneObject& cameraObject = engine::SceneObject::create("UiCamera", &ui->transform());
  auto& camera = cameraObject.addComponent<engine::Camera>();
  camera.orthographic = true;
  // An orthographic size of 5 is half the visible height, so the view spans 10 units. The camera
  // stands at (2, 1.2), which puts the throw's aim point in the centre.
  camera.orthographicSize = 5;
  cameraObject.transform().setPosition({2, 1.2f, -10});
  engine::SceneObject& canvasObject = engine::SceneObject::create("Canvas", &ui->transform());
  canvasObject.addRectTransform().setSizeDelta({800, 600});
  canvasObject.addComponent<engine::ui::Canvas>().worldCamera = engine::Ref<engine::Camera>(&camera);
  auto& shown = add<WaypointActionRootBinding>("AimedAction");
  engine::SceneObject& widget = engine::SceneObject::create("AimWidget", &canvasObject.transform());
  widget.setActive(false);
  engine::RectTransform& rt = widget.addRectTransform();
  auto& positioner = widget.addComponent<WaypointActionUIPositioner>();
  positioner.waypointActionBindingName = "AimedAction";
  widget.setActive(true);
  drain();
  // A position the placement would not produce here, so an unwanted move is noticed.
  rt.setAnchoredPosition({-1, -1});
  positioner.Place();
  EXPECT_EQ(rt.anchoredPosition(), engine::Vec2(-1, -1)) << "unbound: it stays";

  const engine::Rect area = canvasObject.rectTransform()->rect();
  shown.setImmediate(grenade);  // its waypoint (2, 0) plus the offset (0, 1.2) lies in the view's centre
  drain();
  positioner.Place();
  EXPECT_NEAR(rt.anchoredPosition().x, area.width / 2, 1e-3);
  EXPECT_NEAR(rt.anchoredPosition().y, area.height / 2, 1e-3);
  shown.setImmediate(right);  // a move has no offset: 1.2 of the 10 visible units lower
  drain();
  positioner.Place();
  EXPECT_NEAR(rt.anchoredPosition().x, area.width / 2, 1e-3);
  // 1.2 of 10 units is 0.12 of the height, so the widget lands at 0.38 of it, or 228 on a canvas
  // 600 high.
  EXPECT_NEAR(rt.anchoredPosition().y, area.height * (0.5f - 1.2f / 10.0f), 1e-3);
}

// The vertical moves need a waypoint of their own, because the fixture's waypoint has moves to the
// left and right only.
TEST_F(TacticRemainingWidgetsTest, OptionPictureShowsTheActionsImageTurnedForAMovesDirection) {
  WaypointActionDirection* up = nullptr;
  WaypointActionDirection* down = nullptr;
  waypointWith("Ladder", 6.0f, [&](engine::Transform& t) {
    up = &move(t, Direction::Up);
    down = &move(t, Direction::Down);
  });
  // The three sprites are blank but separate objects, so comparing pointers tells which one is
  // shown.
  auto moveImage = std::make_shared<engine::Sprite>(), throwImage = std::make_shared<engine::Sprite>(),
       empty = std::make_shared<engine::Sprite>();
  auto& option = add<WaypointActionRootBinding>("OptionAction");
  engine::SceneObject& picture = engine::SceneObject::create("Picture", &ui->transform());
  picture.setActive(false);
  auto& image = picture.addComponent<engine::ui::Image>();
  auto& setter = picture.addComponent<WaypointActionPreviewImageSetter>();
  setter.waypointActionBindingName = "OptionAction";
  // Moves share one picture whatever their direction; the direction shows only in the rotation of
  // the object.
  setter.decisionSprites = {{WaypointActionType::Move, moveImage}, {WaypointActionType::Throw_Grenade, throwImage}};
  setter.emptyDecisionPlaceholderSprite = empty;
  picture.setActive(true);
  drain();
  EXPECT_EQ(image.sprite, empty) << "no action: the placeholder";

  struct Case {
    AWaypointAction* action;
    std::shared_ptr<engine::Sprite> sprite;
    float degrees;
  };
  // The grenade follows the downward move on purpose: its expected 0 degrees fails if the setter
  // leaves the last turn of -90 in place.
  for (const Case& c : {Case{right, moveImage, 0}, Case{up, moveImage, 90}, Case{left, moveImage, 180},
                        Case{down, moveImage, -90}, Case{grenade, throwImage, 0}}) {
    option.setImmediate(c.action);
    drain();
    EXPECT_EQ(image.sprite, c.sprite) << c.action->sceneObject().name();
    // Turning the x axis and comparing the result avoids comparing angles, where 180 and -180 mean
    // the same. Left gives (-1, 0) and down gives (0, -1).
    const engine::Vec3 turned = picture.transform().localRotation() * engine::Vec3(1, 0, 0);
    const float radians = c.degrees * 3.14159265f / 180.0f;
    EXPECT_NEAR(turned.x, std::cos(radians), 1e-4) << c.action->sceneObject().name();
    EXPECT_NEAR(turned.y, std::sin(radians), 1e-4) << c.action->sceneObject().name();
  }
  option.setImmediate(nullptr);
  drain();
  EXPECT_EQ(image.sprite, empty);
}

// Gives two figures one shared material, then changes the selection and the state to see which
// material copies change.
TEST_F(TacticRemainingWidgetsTest, FiguresTakeTheirCharactersColourAndOnlyTheSelectedOneIsHighlightedInTheTacticState) {
  anna._mainColor = {1.0f, 0.5f, 0.25f, 1.0f};
  ben._mainColor = {0.2f, 0.4f, 0.6f, 1.0f};
  auto shared = std::make_shared<engine::Material>();
  struct Figure {
    engine::SpriteRenderer* sprite;
    SelectedCharacterHighlightMaterialPropertySetter* highlight;
  };
  // Builds a figure with its own character root and three setters. They are configured while the
  // object is inactive, and two of them write to the renderer's material, which is what the check
  // for one common copy needs.
  auto figure = [&](const char* name, const Character& who) {
    auto& own = add<CharacterRootBinding>((std::string(name) + "Character").c_str());
    own.setImmediate(&who);
    engine::SceneObject& o = engine::SceneObject::create(name, &ui->transform());
    o.setActive(false);
    auto& sprite = o.addComponent<engine::SpriteRenderer>();
    sprite.sharedMaterial = shared;
    auto& tint = o.addComponent<CharacterMainColorSetter_Sprite>();
    tint.SourceName = std::string(name) + "Character";
    tint.multiplyColor = {0.5f, 1.0f, 1.0f, 0.5f};
    auto& highlight = o.addComponent<SelectedCharacterHighlightMaterialPropertySetter>();
    highlight.activeLayerStates = {{"Ingame", "TacticMode"}};
    highlight.selectedCharacterBindingName = "SelectedSurvivor";
    highlight.characterBindingName = std::string(name) + "Character";
    highlight.highlightColorMultiplier = {1.0f, 1.0f, 1.0f, 0.5f};
    auto& materialTint = o.addComponent<CharacterMainColorSetter_MaterialTintColor>();
    materialTint.SourceName = std::string(name) + "Character";
    o.setActive(true);
    return Figure{&sprite, &highlight};
  };
  Figure annas = figure("AnnaFigure", anna), bens = figure("BenFigure", ben);
  stateManager->set("Ingame", "TacticMode");
  selectedCharacter->setImmediate(&anna);
  drain();

  EXPECT_EQ(annas.sprite->color, engine::Color(0.5f, 0.5f, 0.25f, 0.5f)) << "main colour x multiplier, per component";
  ASSERT_NE(annas.highlight->material(), nullptr);
  EXPECT_NE(annas.highlight->material(), shared.get()) << "each figure works on its own copy";
  EXPECT_NE(annas.highlight->material(), bens.highlight->material());
  // Reads the material anew on each call, so the later checks see the current value.
  auto strength = [](const Figure& f) { return f.highlight->material()->getFloat("_HighlightStrength"); };
  EXPECT_EQ(strength(annas), 1.0f);
  EXPECT_EQ(strength(bens), 0.0f);
  // Ben is not selected, yet his colour is already in place: 0.6 x 1 for blue and 1 x 0.5 for
  // alpha. Selecting him then needs only the strength to change.
  EXPECT_EQ(bens.highlight->material()->getColor("_HighlightColor").b, 0.6f) << "the colour is set for every figure";
  EXPECT_EQ(bens.highlight->material()->getColor("_HighlightColor").a, 0.5f);
  EXPECT_FALSE(shared->hasFloat("_HighlightStrength")) << "the shared material is left alone";
  EXPECT_EQ(annas.sprite->sharedMaterial.get(), annas.highlight->material()) << "both setters share the renderer's one copy";
  EXPECT_EQ(annas.sprite->sharedMaterial->color, anna._mainColor) << "tinted";
  EXPECT_EQ(shared->color, engine::Color::white());

  selectedCharacter->setImmediate(&ben);
  drain();
  EXPECT_EQ(strength(annas), 0.0f);
  EXPECT_EQ(strength(bens), 1.0f);
  // Ben stays selected while the state changes, so his highlight has to go out because of the
  // state alone.
  stateManager->set("Ingame", "SimulateMode");
  drain();
  EXPECT_EQ(strength(annas), 0.0f) << "not a listed state";
  EXPECT_EQ(strength(bens), 0.0f);
}

}  // namespace
}  // namespace decisiontest
