// The tactic screen's aim path through scripted input: the auto-selected slot, saving a throw
// (the slot stays selected), the handle placed in the middle of the range, drags written into
// the slot as the launch velocity and on into the trajectory preview, a shot aimed beside it,
// a move saved (the slot deselected), a decision removed.
#include <gtest/gtest.h>

#include <cmath>

#include "engine/core/rect_transform.h"
#include "engine/ui/canvas.h"
#include "framework/queue/dependency_synchronizer.h"
#include "input/delegators/cursor_input_delegator_remap.h"
#include "input/pointer/pointer_type_manager.h"
#include "tactics/characters/character_root_binding.h"
#include "tactics/pivot/moveable_pivot.h"
#include "tactics/selection/aim_meta.h"
#include "tactics/selection/aim_meta_setters.h"
#include "tactics/selection/decision_slot_bindings.h"
#include "tactics/trajectory/trajectory_calculator.h"
#include "tactics/trajectory/trajectory_data_root_binding.h"
#include "tactics/widgets/aim_widget_setters.h"
#include "tactics/widgets/character_decisions_slots_list_creator.h"
#include "tactics/widgets/decision_slot_widgets.h"
#include "tactics/widgets/tactic_mode_widgets.h"
#include "tests/tactics/support/decisions_test.h"

namespace decisiontest {
namespace {

// Degrees away from straight up, positive to the left: (0, 1) gives 0, (-1, 0) gives 90 and (1, 0)
// gives -90. It undoes directionOfAngle() as dragTo() uses it, so a drag to 30 can be checked as
// 30.
float angleOf(engine::Vec2 d) { return std::atan2(-d.x, d.y) * 180.0f / 3.14159265f; }

// Wires the aim path by inject name. SelectedSlot feeds SlotAction, then SlotTimed, then SlotThrow
// and SlotShoot; the trajectory setter reads SelectedSlot and fills Trajectory, which the
// calculator turns into points. The save and remove buttons act on the same SelectedSlot. The
// handle is missing until showAimWidget() runs, so tests without aiming do without it.
class TacticAimFlowTest : public DecisionsTest {
 protected:
  void SetUp() override {
    DecisionsTest::SetUp();
    crossing = &waypointWith("Crossing", 2.0f, [this](engine::Transform& t) {
      right = &move(t, Direction::Right, 12);
      grenade = &action<WaypointActionInteractable_Throw>(t, "Grenade", 13);
      // These limits fix the numbers the aim test expects: the middle is 45 degrees, and half
      // strength is 5 + 0.5 * (15 - 5) = 10. The 30 degrees dragged later lie outside the
      // crossbow's range, so an aim carried over from the throw would stand out.
      grenade->_minAngle = 0;
      grenade->_maxAngle = 90;
      grenade->_minSpeed = 5;
      grenade->_maxSpeed = 15;
      crossbow = &action<WaypointActionInteractable_Shoot>(t, "Crossbow", 14);
      crossbow->_minAngle = -45;
      crossbow->_maxAngle = 0;
    });
    ui = &engine::SceneObject::create("TacticUi", level);
    selectedCharacter = &add<CharacterRootBinding>("SelectedSurvivor");
    selectedWaypoint = &add<WaypointRootBinding>("SelectedWaypoint");
    selectedSlot = &add<DecisionSlotRootBinding_Extended>("SelectedSlot", [](DecisionSlotRootBinding_Extended& b) {
      b.selectedCharacterBindingName = "SelectedSurvivor";
      b.selectedWaypointBindingName = "SelectedWaypoint";
    });
    // With a waiting survivor and a waypoint set, this fills SelectedSlot, so the aim test sets
    // those two and finds its slot already selected.
    add<CharacterWaypointSlotAutoSelector>("AutoSlot", [](CharacterWaypointSlotAutoSelector& s) {
      s.characterBindingName = "SelectedSurvivor";
      s.waypointBindingName = "SelectedWaypoint";
      s.selectedDecisionSlotBindingName = "SelectedSlot";
    });
    // Each binding narrows the one before it, so a sourceName must be the inject name of the
    // previous link.
    add<DecisionSlotToWaypointActionBinding>("SlotAction", [](auto& b) { b.sourceName = "SelectedSlot"; });
    add<WaypointActionToWaypointActionInteractableBinding>("SlotTimed", [](auto& b) { b.sourceName = "SlotAction"; });
    add<WaypointActionInteractableToThrowActionBinding>("SlotThrow", [](auto& b) { b.sourceName = "SlotTimed"; });
    add<WaypointActionInteractableToShootActionBinding>("SlotShoot", [](auto& b) { b.sourceName = "SlotTimed"; });
    // Gives the binding a data object from the start; the tests read trajectory->data() without
    // setting one.
    trajectory = &add<Morn::Trajectory::TrajectoryDataRootBinding>("Trajectory", [](auto& b) { b.bindNewDataOnAwake = true; });
    calculator = &add<Morn::Trajectory::TrajectoryCalculator>("Calculator", [](auto& c) { c.trajectoryDataRootBindingName = "Trajectory"; });
    add<WaypointActionInteractableTrajectoryDataSetter>("TrajectorySetter", [](auto& s) {
      s.trajectoryBindingName = "Trajectory";
      s.waypointSlotBindingName = "SelectedSlot";
    });
    // One option entry per action.
    for (AWaypointAction* a : std::initializer_list<AWaypointAction*>{right, grenade, crossbow}) {
      // The object's name ties entry and button together: a name X gives an entry injected as
      // OptionX and a button whose second source is OptionX. The two strings have to stay the
      // same.
      const std::string name = a->sceneObject().name();
      auto& entry = add<WaypointActionRootBinding>(("Option" + name).c_str());
      entry.setImmediate(a);
      // Capturing name by reference holds because add() calls the lambda before it returns.
      saveButtons.push_back(&add<SaveDecisionAndDeselectSlotButton>(("Save" + name).c_str(), [&](auto& b) {
        b.SourceName = "SelectedSlot";
        b.Source2Name = "Option" + name;
      }));
    }
    remove = &add<RemoveDecisionAndDeselectSlotButton>("Remove", [](auto& b) { b.SourceName = "SelectedSlot"; });
    drain();
  }

  void TearDown() override {
    // Pointer state is static and would outlive the fixture, so it is reset before the base class
    // tears down.
    Vt::GameSDK::PlayerInput::PointerTypeManager::resetStatics();
    DecisionsTest::TearDown();
  }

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
  // The aim widget: canvas > frame > holder > handle with the placing component and both setters.
  void showAimWidget() {
    // Call this after an action is saved: enabling the handle is what places it and, for a slot
    // with no aim yet, writes the first aim.
    add<Vt::GameSDK::PlayerInput::PointerTypeManager>("PointerTypes");
    add<Vt::GameSDK::PlayerInput::Remap::CursorInputDelegator_Remap>("Cursor", [](auto& c) { c.registerOnEnable = false; });
    engine::SceneObject& canvas = engine::SceneObject::create("AimCanvas", &ui->transform());
    canvas.addRectTransform();
    canvas.addComponent<engine::ui::Canvas>();
    engine::SceneObject& frame = engine::SceneObject::create("Frame", &canvas.transform());
    frameRt = &frame.addRectTransform();
    engine::SceneObject& holder = engine::SceneObject::create("Holder", &frame.transform());
    holder.addRectTransform();
    engine::SceneObject& handle = engine::SceneObject::create("Handle", &holder.transform());
    handle.addRectTransform();
    // Stays inactive until the pivot, the placer and both setters are on it with their binding
    // names, so they start from a complete setup.
    handle.setActive(false);
    pivot = &handle.addComponent<Morn::Tactics::MoveablePivot>();
    auto& placer = handle.addComponent<WaypointActionMoveablePivotDataSetter>();
    placer.interactableWaypointActionName = "SlotTimed";
    placer.waypointSlotBindingName = "SelectedSlot";
    auto& throwSetter = handle.addComponent<ThrowActionWaypointSlotMetaDataSetter>();
    throwSetter.waypointSlotBindingName = "SelectedSlot";
    throwSetter.actionBindingName = "SlotThrow";
    // The throw and shoot setters share one handle and one slot; they differ in the action binding
    // they watch, which is how an aim ends up under the right action.
    auto& shootSetter = handle.addComponent<ShootActionWaypointSlotMetaDataSetter>();
    shootSetter.waypointSlotBindingName = "SelectedSlot";
    shootSetter.actionBindingName = "SlotShoot";
    handle.setActive(true);
    drain();
  }
  void drain() {
    step(2);
    Vt::Essentials::Dependency::DependencySynchronizer::runQueue();
  }
  // distance is a fraction of the pivot's scale, so 1.0 means full strength. The point is built in
  // the frame's space, turned with transformPoint() and used as the pointer position; down, drag
  // and up happen there, then drain() lets the aim reach slot and preview. Needs showAimWidget()
  // first, as frameRt and pivot are null until then.
  void dragTo(float degrees, float distance) {
    engine::ui::PointerData e;
    const engine::Vec2 local = Morn::Tactics::directionOfAngle(degrees) * (distance * pivot->scale);
    const engine::Vec3 screen = frameRt->transformPoint({local.x, local.y, 0});
    e.position = {screen.x, screen.y};
    pivot->onPointerDown(e);
    pivot->onDrag(e);
    pivot->onPointerUp(e);
    drain();
  }

  Waypoint* crossing = nullptr;
  WaypointActionDirection* right = nullptr;
  WaypointActionInteractable_Throw* grenade = nullptr;
  WaypointActionInteractable_Shoot* crossbow = nullptr;
  engine::SceneObject* ui = nullptr;
  CharacterRootBinding* selectedCharacter = nullptr;
  WaypointRootBinding* selectedWaypoint = nullptr;
  DecisionSlotRootBinding_Extended* selectedSlot = nullptr;
  Morn::Trajectory::TrajectoryDataRootBinding* trajectory = nullptr;
  Morn::Trajectory::TrajectoryCalculator* calculator = nullptr;
  std::vector<SaveDecisionAndDeselectSlotButton*> saveButtons;  // right, grenade, crossbow
  RemoveDecisionAndDeselectSlotButton* remove = nullptr;
  engine::RectTransform* frameRt = nullptr;
  Morn::Tactics::MoveablePivot* pivot = nullptr;
};

TEST_F(TacticAimFlowTest, ThrowIsAimedThroughTheHandleIntoTheSlotAndThePreview) {
  TestSurvivor& a = survivor(anna);
  // Registered before the selection, so the survivor is already waiting when the auto-selector
  // runs.
  handler->addOutstandingDecision(anna, a, *crossing);
  selectedCharacter->setImmediate(&anna);
  selectedWaypoint->setImmediate(WaypointRef(crossing));
  drain();
  WaypointDecisionSlot& first = slot(anna, *crossing, 0);
  ASSERT_EQ(selectedSlot->data(), &first) << "the waiting survivor's next slot is selected";

  saveButtons[1]->click();
  drain();
  EXPECT_EQ(first.selectedAction(), grenade);
  EXPECT_EQ(selectedSlot->data(), &first) << "a throw keeps its slot for aiming";

  showAimWidget();
  // Placed in the middle of 0..90 at half strength; the empty slot takes what it shows.
  EXPECT_NEAR(angleOf(pivot->Direction), 45.0f, 1e-3f);
  EXPECT_NEAR(pivot->DistanceFract, 0.5f, 1e-5f);
  ASSERT_TRUE(first.getActionMeta(grenade).has_value());
  EXPECT_NEAR(first.getActionMeta(grenade)->magnitude(), 10.0f, 1e-3f);

  // Full strength gives 5 + 1.0 * (15 - 5) = 15, and 30 degrees left of straight up makes the
  // vector about (-7.5, 13.0).
  dragTo(30, 1.0f);
  const engine::Vec2 v = *first.getActionMeta(grenade);
  EXPECT_NEAR(angleOf(v), 30.0f, 1e-3f);
  EXPECT_NEAR(v.magnitude(), 15.0f, 1e-3f) << "full distance: the top speed";
  EXPECT_NEAR(angleOf(pivot->Direction), 30.0f, 1e-3f) << "dragging never re-places the handle";

  Morn::Trajectory::TrajectoryData* data = trajectory->data();
  ASSERT_NE(data, nullptr);
  // Compared exactly, not nearly: the preview takes the slot's stored vector as it is. Gravity has
  // to pull down for a throw, while the shot further on has none.
  EXPECT_EQ(data->Force, v);
  EXPECT_LT(data->Gravity.y, 0.0f);
  const engine::Vec3 p = grenade->transform().position();
  // The throw starts at the action's interaction offset, added in x and y; z stays the action's
  // own.
  EXPECT_EQ(data->Origin, engine::Vec3(p.x + grenade->interactionOffset().x, p.y + grenade->interactionOffset().y, p.z));
  ASSERT_GT(calculator->TrajectoryPoints().size(), 2u) << "the preview followed";
  const float dt = Vt::GameSDK::ConsistentPhysics::PhysicsStepper::deltaTime();
  // Point 1 is one physics step into the flight. The sideways speed does not change, so x is speed
  // times step, about -7.5 * dt with no origin added; the step length comes from the physics
  // stepper.
  EXPECT_NEAR(calculator->TrajectoryPoints()[1].x, v.x * dt, 1e-5f);

  // The crossbow in the same slot: its own aim beside the throw's, a straight preview.
  saveButtons[2]->click();
  drain();
  EXPECT_EQ(first.selectedAction(), crossbow);
  // The handle is placed on enable, so it is switched off and on to pick up the newly saved
  // action, with a drain() between so that the disable is processed first.
  pivot->sceneObject().setActive(false);
  drain();
  pivot->sceneObject().setActive(true);
  drain();
  EXPECT_NEAR(angleOf(pivot->Direction), -25.0f, 1e-3f) << "middle of -45..0 (-23, truncated) on the 5-degree step";
  ASSERT_TRUE(first.getActionMeta(crossbow).has_value());
  EXPECT_EQ(data->Gravity, engine::Vec2::zero());
  // The length of a shot's vector is the crossbow's maxDistance(). With zero gravity the path is a
  // straight line, so its two ends are enough and the list has two points.
  EXPECT_NEAR(data->Force.magnitude(), static_cast<float>(crossbow->maxDistance()), 1e-2f);
  // Aims are kept per action within the slot, so aiming the crossbow must leave the throw's vector
  // untouched, to the exact value.
  EXPECT_EQ(*first.getActionMeta(grenade), v) << "the throw's aim stays";
  EXPECT_EQ(calculator->TrajectoryPoints().size(), 2u);

  // Back to the grenade: the handle comes back to its saved aim.
  saveButtons[1]->click();
  drain();
  pivot->sceneObject().setActive(false);
  drain();
  pivot->sceneObject().setActive(true);
  drain();
  EXPECT_NEAR(angleOf(pivot->Direction), 30.0f, 1e-3f);
  EXPECT_NEAR(pivot->DistanceFract, 1.0f, 1e-5f);
  EXPECT_EQ(*first.getActionMeta(grenade), v) << "not overwritten on enable";
  EXPECT_TRUE(handler->allOutstandingDecisionsHandled());
}

TEST_F(TacticAimFlowTest, AMoveDeselectsTheSlotAndRemovingClearsTheDecision) {
  TestSurvivor& a = survivor(anna);
  handler->addOutstandingDecision(anna, a, *crossing);
  selectedCharacter->setImmediate(&anna);
  selectedWaypoint->setImmediate(WaypointRef(crossing));
  drain();
  WaypointDecisionSlot& first = slot(anna, *crossing, 0);
  ASSERT_EQ(selectedSlot->data(), &first);
  // A copy, not the pointer: the data object is written in place, so a pointer would compare the
  // value with itself.
  const Morn::Trajectory::TrajectoryData before = *trajectory->data();

  saveButtons[0]->click();
  drain();
  EXPECT_EQ(first.selectedAction(), right);
  EXPECT_EQ(selectedSlot->data(), nullptr);
  EXPECT_EQ(trajectory->data()->Force, before.Force) << "a move leaves the preview data";
  EXPECT_TRUE(handler->allOutstandingDecisionsHandled());

  // The move has emptied SelectedSlot, and the remove button acts on that binding, so the slot is
  // selected again first.
  selectedSlot->SetImmediateUpdateCharacterAndWaypointBinding(&first);
  drain();
  remove->click();
  drain();
  EXPECT_EQ(first.selectedAction(), nullptr);
  EXPECT_EQ(selectedSlot->data(), nullptr);
  // Anna is still waiting, so taking her decision away reopens it: an outstanding decision stays
  // on record after it has been handled.
  EXPECT_FALSE(handler->allOutstandingDecisionsHandled());
}

TEST_F(TacticAimFlowTest, EnteringTheTacticStateSelectsTheFirstOpenDecisionAndResumeWaitsForAll) {
  TestSurvivor& a = survivor(anna);
  TestSurvivor& b = survivor(ben);
  add<CriticalDecisionCharacterAndWaypointSetter>("Critical", [](auto& s) {
    s.tacticMode = {"Ingame", "TacticMode"};
    s.selectedCharacterBindingName = "SelectedSurvivor";
    s.selectedWaypointBindingName = "SelectedWaypoint";
  });
  auto& resume = add<AllCriticalDecisionsHandeledLayerButton>("Resume", [](auto& r) {
    r.layer = "Ingame";
    r.state = "SimulateMode";
    r.tacticState = {"Ingame", "TacticMode"};
  });
  drain();
  // Ben arrived first but is decided; anna (three options, no automatic choice) is open.
  handler->setWaypointDecision(slot(ben, *crossing, 0), right, false);
  // The order matters: ben is first in line and is also the one selected before the state change,
  // so ending on anna shows that a decided survivor is skipped.
  handler->addOutstandingDecision(ben, b, *crossing);
  handler->addOutstandingDecision(anna, a, *crossing);
  selectedCharacter->setImmediate(&ben);
  drain();
  // Entering the state is the trigger. SelectedWaypoint has not been set up to here, so the setter
  // must fill it together with the character; the auto-selector from SetUp() then picks anna's
  // slot.
  stateManager->set("Ingame", "TacticMode");
  drain();
  EXPECT_EQ(selectedCharacter->data(), &anna);
  EXPECT_EQ(selectedWaypoint->data().get(), crossing);
  EXPECT_EQ(selectedSlot->data(), &slot(anna, *crossing, 0)) << "and her open slot is selected";

  // A refused click leaves the state as it was. Saving the move decides anna's slot, and with ben
  // decided before, the next click goes through.
  resume.click();
  EXPECT_EQ(ingame(), "TacticMode") << "not while anna's decision is open";
  saveButtons[0]->click();
  drain();
  resume.click();
  EXPECT_EQ(ingame(), "SimulateMode");
}

TEST_F(TacticAimFlowTest, TheSelectedSlotListsItsActionsOnceAndARemoveEntryWhenNotWaitedFor) {
  // Entry templates, kept out of the list.
  auto templ = [&](const char* name) {
    engine::SceneObject& o = engine::SceneObject::create(name);
    o.setActive(false);
    o.addComponent<WaypointActionRootBinding>();
    return engine::Ref<engine::SceneObject>(&o);
  };
  auto moveEntry = templ("MoveEntry"), throwEntry = templ("ThrowEntry"), shootEntry = templ("ShootEntry");
  engine::SceneObject& removeEntry = engine::SceneObject::create("RemoveEntry");
  removeEntry.setActive(false);
  auto& list = add<SlotDecisionsListCreator>("Options", [&](SlotDecisionsListCreator& l) {
    l.selectedSlotBindingName = "SelectedSlot";
    // Move is mapped twice, with two different templates. The names expected below hold one entry
    // for the move, so the second pair must not add another.
    l.decisionActionPrefabsMapping = {{WaypointActionType::Move, moveEntry},
                                      {WaypointActionType::Throw_Grenade, throwEntry},
                                      {WaypointActionType::Shoot_Crossbow, shootEntry},
                                      {WaypointActionType::Move, throwEntry}};
    l.deleteSlotDecisionPrefab = engine::Ref<engine::SceneObject>(&removeEntry);
  });
  drain();
  auto names = [&] {
    std::vector<std::string> out;
    for (int i = 0; i < list.transform().childCount(); ++i) out.push_back(list.transform().child(i).sceneObject().name());
    return out;
  };
  EXPECT_TRUE(names().empty()) << "no slot selected";

  survivor(anna);
  WaypointDecisionSlot& later = slot(anna, *crossing, 2);  // nobody waits for it
  selectedSlot->setImmediate(&later);
  drain();
  // The action entries do not carry the names of their templates, while the remove entry further
  // down keeps its clone name. The slot is still undecided here, so it has no remove entry yet.
  EXPECT_EQ(names(), (std::vector<std::string>{"Move_Right", "Throw_Grenade", "Shoot_Crossbow"}));
  // Kept to compare addresses after the save: a rebuild would put a new object at index 0 even if
  // the names came out the same.
  auto* firstEntry = &list.transform().child(0).sceneObject();
  EXPECT_EQ(firstEntry->getComponent<WaypointActionRootBinding>()->data(), right);

  saveButtons[1]->click();
  drain();
  EXPECT_EQ(&list.transform().child(0).sceneObject(), firstEntry) << "the same slot is not rebuilt";
  // Saving alone left the list as it was, so the remove entry appears with the rebuild on the next
  // enable.
  list.sceneObject().setActive(false);
  drain();
  list.sceneObject().setActive(true);
  drain();
  EXPECT_EQ(names(), (std::vector<std::string>{"Move_Right", "Throw_Grenade", "Shoot_Crossbow", "RemoveEntry(Clone)"}))
      << "rebuilt after a disable, with the remove entry for a decided slot";
}

TEST_F(TacticAimFlowTest, SlotRowGroupsDecidedSlotsUntilAMoveOrAnOpenSlot) {
  // A group template gets a DecisionParent child, under which the row puts the slot widgets; a
  // widget template gets the slot binding that groups() reads the index from.
  auto templ = [&](const char* name, bool withSlotBinding, bool withParent) {
    engine::SceneObject& o = engine::SceneObject::create(name);
    o.setActive(false);
    if (withSlotBinding) o.addComponent<DecisionSlotRootBinding>();
    if (withParent) engine::SceneObject::create("DecisionParent", &o.transform());
    return engine::Ref<engine::SceneObject>(&o);
  };
  auto container = templ("Row", false, false), extra = templ("ExtraRow", false, false);
  auto group = templ("Group", false, true), widget = templ("Slot", true, false);
  auto& row = add<CharacterDecisionsSlotsListCreator>("SlotRow", [&](CharacterDecisionsSlotsListCreator& c) {
    c.actionsParentPrefab = container;
    c.actionsParentPrefab_ExtraSlot = extra;
    c.actionGroupPrefab = group;
    c.decisionSlotPrefab = widget;
    c.characterBindingName = "SelectedSurvivor";
    c.waypointBindingName = "SelectedWaypoint";
  });
  survivor(anna);
  // The groups of the row, each as the slot indexes of its widgets.
  auto groups = [&] {
    std::vector<std::vector<int>> out;
    engine::Transform& t = row.transform();
    // No container gives an empty result, which differs from {{}}: there the container has one
    // group with no widgets in it.
    if (t.childCount() == 0) return out;
    engine::Transform& r = t.child(0);
    for (int g = 0; g < r.childCount(); ++g) {
      std::vector<int> ids;
      // A group without a DecisionParent is still listed, as an empty one.
      engine::Transform* p = r.child(g).find("DecisionParent");
      for (int w = 0; p != nullptr && w < p->childCount(); ++w)
        ids.push_back(p->child(w).sceneObject().getComponent<DecisionSlotRootBinding>()->data()->slotIdx());
      out.push_back(ids);
    }
    return out;
  };
  auto decide = [&](std::vector<AWaypointAction*> actions) {
    // Writes the five regular slots on each call, null past the end of the list, so no decision
    // from the case before is left over.
    for (int i = 0; i < 5; ++i)
      handler->setWaypointDecision(slot(anna, *crossing, i), i < static_cast<int>(actions.size()) ? actions[i] : nullptr, false);
  };
  selectedCharacter->setImmediate(&anna);
  selectedWaypoint->setImmediate(WaypointRef(crossing));
  drain();
  EXPECT_TRUE(groups().empty()) << "nothing decided, nobody waiting: no groups";

  // A throw keeps its group open and a move closes it, so grenade, grenade, right share one group.
  // An open slot also ends a group. With createAllEmptyPrefabs the remaining open slots each get a
  // group with their own widget, hence {3} and {4}. Without it, slots after the last decision add
  // nothing, and an open slot before a decided one leaves an empty group: null, grenade gives {}
  // and then {1}.
  const struct {
    std::vector<AWaypointAction*> decisions;
    bool all;
    std::vector<std::vector<int>> expected;
  } cases[] = {
      {{grenade, grenade, right}, false, {{0, 1, 2}}},
      {{grenade, grenade, right}, true, {{0, 1, 2}, {3}, {4}}},
      {{right, right}, false, {{0}, {1}}},
      {{nullptr, grenade}, true, {{0}, {1}, {2}, {3}, {4}}},
      {{nullptr, grenade}, false, {{}, {1}}},
  };
  for (const auto& c : cases) {
    row.createAllEmptyPrefabs = c.all;
    decide(c.decisions);
    drain();
    // Called after the drain, so the row is built from both the new flag and the new decisions.
    row.Recreate();
    EXPECT_EQ(groups(), c.expected) << c.decisions.size() << " decisions, all " << c.all;
  }

  // A waiting survivor's open slot gets an empty group; the extra slot shows only while waited for.
  decide({});
  // The survivor made at the start is fetched back by id, as its reference was not kept. The cast
  // relies on survivor() having made a TestSurvivor.
  TestSurvivor& a = *static_cast<TestSurvivor*>(characters->getCharacterEntityById("anna"));
  handler->addOutstandingDecision(anna, a, *crossing);
  row.createAllEmptyPrefabs = false;
  row.Recreate();
  // Slot 0 is open and waited for, so it gets a group but no widget. The wait is for a regular
  // slot, so the row's one child is the regular container.
  EXPECT_EQ(groups(), (std::vector<std::vector<int>>{{}}));
  EXPECT_EQ(row.transform().childCount(), 1) << "no extra container";
}

TEST_F(TacticAimFlowTest, SlotMarksAndTheWaypointsSlotPreview) {
  survivor(anna);
  selectedCharacter->setImmediate(&anna);
  selectedWaypoint->setImmediate(WaypointRef(crossing));
  auto& preview = add<ShowWaypointSlotsPreviewVisibility>("Preview", [](auto& v) {
    v.SourceName = "SelectedSurvivor";
    v.Source2Name = "SelectedWaypoint";
  });
  // Both sources are bound here, so inverting turns hidden into shown.
  auto& previewInverted = add<ShowWaypointSlotsPreviewVisibility>("PreviewInverted", [](auto& v) {
    v.SourceName = "SelectedSurvivor";
    v.Source2Name = "SelectedWaypoint";
    v.invert = true;
  });
  auto& own = add<DecisionSlotRootBinding>("OwnSlot");
  auto& number = add<WaypointDecisionSlotToSlotIndexBinding>("Number", [](auto& b) { b.sourceName = "OwnSlot"; });
  auto& mark = add<SelectedDecisionSlotVisibility>("Mark", [](auto& v) {
    v.SourceName = "OwnSlot";
    v.Source2Name = "SelectedSlot";
  });
  drain();
  EXPECT_EQ(preview.isVisible(), false) << "nothing handled, decided or waited for";
  EXPECT_EQ(previewInverted.isVisible(), true);
  // Zero means no slot: the number is the index plus one, so the third slot, index 2, reads 3
  // below.
  EXPECT_EQ(number.data(), 0);
  EXPECT_EQ(mark.isVisible(), false);

  WaypointDecisionSlot& third = slot(anna, *crossing, 2);
  handler->setWaypointDecision(third, right, false);
  own.setImmediate(&third);
  selectedSlot->setImmediate(&third);
  drain();
  EXPECT_EQ(preview.isVisible(), true);
  EXPECT_EQ(number.data(), 3);
  EXPECT_EQ(mark.isVisible(), true);
  // OwnSlot stays on the third slot; the mark goes because the two bindings now hold different
  // slots.
  selectedSlot->setImmediate(&slot(anna, *crossing, 0));
  drain();
  EXPECT_EQ(mark.isVisible(), false);
}

}  // namespace
}  // namespace decisiontest
