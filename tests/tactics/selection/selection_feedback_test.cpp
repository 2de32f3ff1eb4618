/*
 * Tests the components that connect selection bindings to what the player sees: buttons that copy
 * one binding into another, a snapper that puts the cursor on the selected waypoint, and a label
 * showing remaining ammunition. Components sit under one services object and find each other by
 * inject name. Data goes in through setImmediate or a click, settle() lets the dependents react,
 * and then the far end is checked. The snapper's answers are read directly, without settling.
 */
#include <gtest/gtest.h>

#include "engine/core/scene_object.h"
#include "engine/render/camera.h"
#include "engine/scene/instantiate.h"
#include "engine/testing/engine_test.h"
#include "engine/ui/graphic.h"
#include "framework/framework_types.h"
#include "framework/lookup/top_down_services_provider.h"
#include "framework/queue/dependency_synchronizer.h"
#include "framework/states/state_manager.h"
#include "input/cursor/cursor_position.h"
#include "input/cursor/selectable_element_root_binding.h"
#include "input/input_types.h"
#include "simulation/simulation_types.h"
#include "tactics/ammunition/level_ammunition_config_entry.h"
#include "tactics/characters/character_root_binding.h"
#include "tactics/selection/level_ammunition_remaining_text.h"
#include "tactics/selection/select_buttons.h"
#include "tactics/selection/selected_waypoint_cursor_snapper.h"
#include "tactics/selection/waypoint_root_binding.h"
#include "tactics/tactics_types.h"

namespace {

using namespace Morn::Tactics;
using Vt::Essentials::RootBinding;

// The entry binding of a survivor's weapon, set from the test.
class EntryRootBinding : public RootBinding<const LevelAmmunitionConfigEntry*> {
  ENGINE_TYPE(EntryRootBinding, "Tests.EntryRootBinding", RootBinding<const LevelAmmunitionConfigEntry*>)
};

class SelectionFeedbackTest : public engine::testing::EngineTest {
 protected:
  void SetUp() override {
    EngineTest::SetUp();
    Vt::Essentials::registerFrameworkTypes(app().types());
    registerSimulationTypes(app().types());
    Vt::GameSDK::PlayerInput::registerInputTypes(app().types());
    registerTacticsTypes(app().types());
    app().types().add<EntryRootBinding>();
    startEmpty();
    services = &engine::SceneObject::create("Services");
    services->addComponent<Vt::Essentials::HierarchyServicesProvider>();
  }

  // Adds a component on its own inactive object below the services, gives it its inject name, runs
  // `configure` and only then activates it. Names and fields must be in place by then, as
  // components may read them when they are enabled.
  template <class T, class F = void (*)(T&)>
  T& add(const char* name, F configure = [](T&) {}) {
    engine::SceneObject& o = engine::SceneObject::create(name, &services->transform());
    o.setActive(false);
    T& c = o.addComponent<T>();
    c.setInjectName(name);
    configure(c);
    o.setActive(true);
    return c;
  }
  // Steps the scene and then runs the dependency queue, so that changes to a binding have reached
  // the components depending on it before a test looks.
  void settle() {
    step(2);
    Vt::Essentials::Dependency::DependencySynchronizer::runQueue();
  }
  Waypoint& waypointAt(const char* name, engine::Vec3 p) {
    // Never started: only its place is read.
    engine::SceneObject& o = engine::SceneObject::create(name);
    o.setActive(false);
    o.transform().setPosition(p);
    return o.addComponent<Waypoint>();
  }

  engine::SceneObject* services = nullptr;
  // Outlives the scene, whose bindings let go of it at tear-down.
  LevelAmmunitionConfigEntry grenade{WaypointActionType::Throw_Grenade, 0};
};

TEST_F(SelectionFeedbackTest, SelectButtonsCopyTheEntryIntoTheSelection) {
  const Character a("a", "A"), b("b", "B");
  auto& selected = add<CharacterRootBinding>("Selected");
  auto& entry = add<CharacterRootBinding>("Entry");
  // Reads from the binding named by SourceName and writes to the one named by Source2Name.
  auto& button = add<SelectCharacterButton>("Button", [](SelectCharacterButton& s) {
    s.SourceName = "Entry";
    s.Source2Name = "Selected";
    // Makes a click on the entry already selected clear the selection.
    s.unsetBySelf = true;
  });
  settle();
  button.click();
  EXPECT_EQ(selected.data(), nullptr) << "an unbound entry selects nothing";

  entry.setImmediate(&a);
  // Another character is selected beforehand, to show that the click replaces a selection and does
  // not just fill an empty one.
  selected.setImmediate(&b);
  settle();
  button.click();
  settle();
  EXPECT_EQ(selected.data(), &a);
  button.click();
  settle();
  EXPECT_EQ(selected.data(), nullptr) << "a second click on the selected entry clears it";

  Waypoint& w = waypointAt("W", {3, 4, 0});
  auto& selectedWaypoint = add<WaypointRootBinding>("SelectedWaypoint");
  // The waypoint is set as a field before activation, so the binding has to publish it as its data
  // without any call to setImmediate.
  auto& marker = add<WaypointRootBinding>("Marker", [&](WaypointRootBinding& m) { m.waypoint = WaypointRef(&w); });
  auto& markerButton = add<SelectWaypointButton>("MarkerButton", [](SelectWaypointButton& s) {
    s.SourceName = "Marker";
    s.Source2Name = "SelectedWaypoint";
  });
  settle();
  EXPECT_EQ(marker.data().get(), &w) << "the marker binds its authored waypoint";
  markerButton.click();
  settle();
  EXPECT_EQ(selectedWaypoint.data().get(), &w);
  EXPECT_EQ(selectedWaypoint.waypoint.get(), &w) << "the field follows the data";
  // An empty reference clears the binding, and the field must follow it to null as well.
  selectedWaypoint.setImmediate({});
  settle();
  EXPECT_EQ(selectedWaypoint.waypoint.get(), nullptr);
}

TEST_F(SelectionFeedbackTest, CursorSnapsToTheSelectedWaypointOnlyInTheListedStates) {
  // The layer is defined with "Simulation", which is not in the snapper's list below, so the test
  // has to switch to "TacticMode" itself.
  auto& states = add<Vt::Essentials::StateManager>("StateManager", [](Vt::Essentials::StateManager& m) {
    Vt::Essentials::LayerDefinitionSettings ingame;
    ingame.layer = "Ingame";
    ingame.state = "Simulation";
    m.layerDefinitions = {Vt::Essentials::LayerDefinition(ingame)};
  });
  add<Vt::GameSDK::SelectableElementRootBinding>("Selection");
  add<Vt::GameSDK::Cursor::CursorPosition>("CursorPosition");
  add<Vt::GameSDK::Cursor::CursorPositionSnapper>("CursorSnapper");
  auto& selected = add<WaypointRootBinding>("SelectedWaypoint");
  auto& snapper = add<SelectedWaypointCursorSnapper>("Snapper", [](SelectedWaypointCursorSnapper& s) {
    s.selectedWaypointBindingName = "SelectedWaypoint";
    // Pairs of layer and state; the snapper is active only in a listed pair, and only with a
    // waypoint selected.
    s.activeInLayerStates = {{"Ingame", "TacticMode"}};
  });
  settle();
  states.set("Ingame", "TacticMode");
  EXPECT_FALSE(snapper.Active()) << "no waypoint selected";

  Waypoint& w = waypointAt("W", {3, 4, 0});
  selected.setImmediate(WaypointRef(&w));
  // Read with no settle() in between: the answer has to come from the binding as it is now.
  EXPECT_TRUE(snapper.Active());
  states.set("Ingame", "Simulation");
  EXPECT_FALSE(snapper.Active());

  engine::SceneObject& cameraObject = engine::SceneObject::create("Camera");
  const engine::Camera& camera = cameraObject.addComponent<engine::Camera>();
  engine::Vec2 snapped{-1, -1};
  // A pointer to the wrong kind of object, there only to be non-null and never dereferenced. It
  // proves that a successful snap overwrites the element with null.
  Vt::GameSDK::ISelectableElement* element = reinterpret_cast<Vt::GameSDK::ISelectableElement*>(&snapper);
  // The snap succeeds although Active() has just returned false: the layer state decides only
  // Active(), while snapping needs just the waypoint.
  EXPECT_TRUE(snapper.TrySnapToElement(camera, {900, 900}, {50, 50}, 0.0f, snapped, element));
  EXPECT_EQ(snapped, engine::Vec2(3, 4)) << "wherever the cursor is";
  EXPECT_EQ(element, nullptr);

  // A selected waypoint that goes away leaves the cursor to the other snappers instead of
  // pulling it to the origin.
  states.set("Ingame", "TacticMode");
  // The layer is back in a listed state, so the lost waypoint is the only thing that can make the
  // snapper inactive.
  engine::destroyImmediate(w.sceneObject());
  EXPECT_FALSE(snapper.Active());
  // A marker value, to show that a failed snap leaves the output position as it was.
  snapped = {-1, -1};
  EXPECT_FALSE(snapper.TrySnapToElement(camera, {900, 900}, {50, 50}, 0.0f, snapped, element));
  EXPECT_EQ(snapped, engine::Vec2(-1, -1));
}

TEST_F(SelectionFeedbackTest, RemainingAmmunitionTextFollowsTheEntry) {
  auto& entryBinding = add<EntryRootBinding>("Entry");
  // Built by hand instead of with add(), because the label and the component that writes to it
  // must share one object and both exist before it is activated.
  engine::SceneObject& o = engine::SceneObject::create("Text", &services->transform());
  o.setActive(false);
  auto& label = o.addComponent<engine::ui::Text>();
  auto& text = o.addComponent<LevelAmmunitionRemainingText>();
  text.SourceName = "Entry";
  o.setActive(true);
  settle();
  // Without an entry there is no amount to show, which reads as unlimited and not as zero.
  EXPECT_EQ(text.getText(), "inf") << "no entry";

  // The entry starts with an amount of 0, so a bound entry that is empty must look different from
  // no entry.
  entryBinding.setImmediate(&grenade);
  settle();
  EXPECT_EQ(label.text(), "0");
  // The amount changes inside the entry while the binding keeps the same pointer, so the text has
  // to follow the entry itself and not only a rebinding.
  grenade.setAmmunition(-1);
  settle();
  EXPECT_EQ(label.text(), "-1") << "a changed amount shows, below zero too";
}

}  // namespace
