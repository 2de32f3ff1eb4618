// The slot's survivor as a binding, and where the selected slot's widget is: registered by the
// slot row as it builds, re-read at once when the selected slot's widget arrives, zero while the
// selected slot has no live widget.
#include <gtest/gtest.h>

#include "engine/core/rect_transform.h"
#include "engine/scene/instantiate.h"
#include "framework/queue/dependency_synchronizer.h"
#include "tactics/characters/character_root_binding.h"
#include "tactics/selection/decision_slot_bindings.h"
#include "tactics/widgets/character_decisions_slots_list_creator.h"
#include "tactics/widgets/decision_slot_to_character_binding.h"
#include "tactics/widgets/selected_decision_slot_to_slot_rect_position_binding.h"
#include "tests/tactics/support/decisions_test.h"

namespace decisiontest {
namespace {

// Builds a waypoint with a move and a throw, two survivors and the three selection bindings the
// widgets look up by name. The bindings start empty; a test sets what it needs and drains before
// reading.
class SlotBindingsTest : public DecisionsTest {
 protected:
  void SetUp() override {
    DecisionsTest::SetUp();
    crossing = &waypointWith("Crossing", 2.0f, [this](engine::Transform& t) {
      right = &move(t, Direction::Right, 12);
      grenade = &action<WaypointActionInteractable_Throw>(t, "Grenade", 13);
    });
    ui = &engine::SceneObject::create("TacticUi", level);
    selectedCharacter = &add<CharacterRootBinding>("SelectedSurvivor");
    selectedWaypoint = &add<WaypointRootBinding>("SelectedWaypoint");
    selectedSlot = &add<DecisionSlotRootBinding>("SelectedSlot");
    survivor(anna);
    survivor(ben);
    drain();
  }

  // Naming and configuring happen while the object is inactive, so a binding has its inject name
  // and sourceName before it goes active.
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
  // Bindings that follow another binding are read after this; the queue is run by hand once the
  // two steps are done.
  void drain() {
    step(2);
    Vt::Essentials::Dependency::DependencySynchronizer::runQueue();
  }
  // A bare widget with no slot binding on it: the position test passes it to
  // RegisterDecisionSlot() itself, with no slot row involved.
  engine::RectTransform& rectAt(const char* name, engine::Vec3 position) {
    engine::SceneObject& o = engine::SceneObject::create(name, &ui->transform());
    engine::RectTransform& rt = o.addRectTransform();
    rt.setPosition(position);
    return rt;
  }

  Waypoint* crossing = nullptr;
  WaypointActionDirection* right = nullptr;
  WaypointActionInteractable_Throw* grenade = nullptr;
  engine::SceneObject* ui = nullptr;
  CharacterRootBinding* selectedCharacter = nullptr;
  WaypointRootBinding* selectedWaypoint = nullptr;
  DecisionSlotRootBinding* selectedSlot = nullptr;
};

TEST_F(SlotBindingsTest, SlotCharacterIsTheSurvivorOfTheSlot) {
  auto& owner = add<DecisionSlotToCharacterBinding>("SlotOwner", [](auto& b) { b.sourceName = "SelectedSlot"; });
  drain();
  // The null case comes last because owner is bound to anna by then, so it must drop back to null
  // and unbound, not just start that way. The extra slot resolves to its survivor like a regular
  // one.
  const struct {
    WaypointDecisionSlot* slot;
    const Character* expected;
  } cases[] = {
      {&slot(anna, *crossing, 0), &anna},
      {&slot(ben, *crossing, 3), &ben},
      {&slot(anna, *crossing, WaypointDecisionSlot::kExtraSlotIdx), &anna},
      {nullptr, nullptr},
  };
  for (const auto& c : cases) {
    selectedSlot->setImmediate(c.slot);
    drain();
    // -1 labels the null case, which has no slotIdx() to read.
    EXPECT_EQ(owner.data(), c.expected) << (c.slot != nullptr ? c.slot->slotIdx() : -1);
    EXPECT_EQ(owner.isBound(), c.expected != nullptr);
  }
}

TEST_F(SlotBindingsTest, PositionIsTheSelectedSlotsRegisteredWidget) {
  auto& position = add<SelectedDecisionSlotToSlotRectPositionBinding>("SlotPosition", [](auto& b) { b.sourceName = "SelectedSlot"; });
  drain();
  WaypointDecisionSlot& first = slot(anna, *crossing, 0);
  WaypointDecisionSlot& second = slot(anna, *crossing, 1);
  EXPECT_EQ(position.data(), engine::Vec3{}) << "nothing selected";

  selectedSlot->setImmediate(&first);
  drain();
  EXPECT_EQ(position.data(), engine::Vec3{}) << "selected, but no widget registered";

  // The second slot's place is stored but must not show in the value, since the first slot is
  // selected. It is read later, when the selection moves to the second.
  position.RegisterDecisionSlot(&second, &rectAt("SecondWidget", {5.0f, 1.0f, 0.0f}));
  EXPECT_EQ(position.data(), engine::Vec3{}) << "another slot's widget";
  engine::RectTransform& firstWidget = rectAt("FirstWidget", {2.0f, 3.0f, 0.0f});
  // No drain() between this call and the check: registering the selected slot's widget has to
  // refresh the value itself.
  position.RegisterDecisionSlot(&first, &firstWidget);
  EXPECT_EQ(position.data(), (engine::Vec3{2.0f, 3.0f, 0.0f})) << "the selected slot's widget is read at once";
  position.RegisterDecisionSlot(&first, &rectAt("Duplicate", {9.0f, 9.0f, 0.0f}));
  // Two slots are registered, so the repeated call adds no third entry. Whether the place was kept
  // too shows further down, when the first slot is selected again and reads 2, 3 rather than 9, 9.
  EXPECT_EQ(position.registeredCount(), 2u) << "a slot registered twice keeps its first widget";

  selectedSlot->setImmediate(&second);
  drain();
  EXPECT_EQ(position.data(), (engine::Vec3{5.0f, 1.0f, 0.0f}));
  selectedSlot->setImmediate(&first);
  drain();
  EXPECT_EQ(position.data(), (engine::Vec3{2.0f, 3.0f, 0.0f})) << "not the duplicate's place";

  engine::destroyImmediate(firstWidget.sceneObject());
  // The re-read is asked for here, so the check covers what the binding computes for a dead
  // widget, not whether destruction triggers an update.
  position.updateBindingImmediate();
  EXPECT_EQ(position.data(), engine::Vec3{}) << "a destroyed widget reads as none";
  position.ClearRegisteredSlots();
  // The second slot's widget is still alive at 5, 1, so zero here comes from the cleared
  // registration and not from a lost widget.
  selectedSlot->setImmediate(&second);
  drain();
  EXPECT_EQ(position.data(), engine::Vec3{}) << "cleared";
}

TEST_F(SlotBindingsTest, SlotRowRegistersItsWidgetsAndClearsThemOnRebuild) {
  auto& position = add<SelectedDecisionSlotToSlotRectPositionBinding>("SlotPosition", [](auto& b) { b.sourceName = "SelectedSlot"; });
  // Templates stay inactive and outside the UI tree. A slot template carries a rect transform,
  // whose place is read through the registration, and a slot binding, by which the test finds the
  // widget again.
  auto templ = [&](const char* name, bool slotWidget) {
    engine::SceneObject& o = engine::SceneObject::create(name);
    o.setActive(false);
    if (slotWidget) {
      o.addRectTransform();
      o.addComponent<DecisionSlotRootBinding>();
    }
    return engine::Ref<engine::SceneObject>(&o);
  };
  auto& row = add<CharacterDecisionsSlotsListCreator>("SlotRow", [&](CharacterDecisionsSlotsListCreator& c) {
    c.actionsParentPrefab = templ("Row", false);
    c.actionsParentPrefab_ExtraSlot = templ("ExtraRow", false);
    c.actionGroupPrefab = templ("Group", false);
    c.decisionSlotPrefab = templ("Slot", true);
    c.characterBindingName = "SelectedSurvivor";
    c.waypointBindingName = "SelectedWaypoint";
    // Nothing has been decided, so without this flag the regular slots would have no widgets to
    // count.
    c.createAllEmptyPrefabs = true;
  });
  selectedCharacter->setImmediate(&anna);
  selectedWaypoint->setImmediate(WaypointRef(crossing));
  drain();
  // Slots 0 to 4 make five; the extra slot adds none here.
  EXPECT_EQ(position.registeredCount(), 5u) << "every regular slot has a widget";

  // The widget of slot 2, found through its slot binding.
  engine::Transform* widget = nullptr;
  for (auto* b : row.sceneObject().getComponentsInChildren<DecisionSlotRootBinding>(true))
    if (b->data() == &slot(anna, *crossing, 2)) widget = &b->transform();
  ASSERT_NE(widget, nullptr);
  // Moved after the row has registered it: the value must come from where the widget is when the
  // slot is selected, not from a place stored at registration.
  widget->setPosition({7.0f, -1.0f, 0.0f});
  selectedSlot->setImmediate(&slot(anna, *crossing, 2));
  drain();
  EXPECT_EQ(position.data(), (engine::Vec3{7.0f, -1.0f, 0.0f}));

  // Anna's slot 2 stays selected while the row changes over to ben. Five entries rather than ten
  // show that the old row's widgets were cleared.
  selectedCharacter->setImmediate(&ben);
  drain();
  EXPECT_EQ(position.registeredCount(), 5u) << "ben's row replaced anna's";
  position.updateBindingImmediate();
  EXPECT_EQ(position.data(), engine::Vec3{}) << "anna's slot has no widget in ben's row";
  selectedCharacter->setImmediate(nullptr);
  drain();
  EXPECT_EQ(position.registeredCount(), 0u) << "no row, nothing registered";
}

}  // namespace
}  // namespace decisiontest
