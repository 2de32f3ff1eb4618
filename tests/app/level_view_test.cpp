// The playable level screen, headless: the sandbox level drawn through the construction view,
// a bridge built by dragging from an anchor (raw mouse input and the plane-position form),
// Simulate runs the stepper with the bridge kept, Build stops it; the drawn link and joint
// checked in the rendered pixels.
#include "app/level_view.h"

#include <gtest/gtest.h>

#include "tests/app/support/level_scene_test.h"

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <sstream>
#include <thread>
#include <algorithm>
#include <chrono>

#include "app/game_scenes.h"
#include "core/core_types.h"
#include "core/localisation/configurable_localizer.h"
#include "engine/core/scene_object.h"
#include "engine/input/input_script.h"
#include "engine/loop/engine.h"
#include "engine/platform/screen.h"
#include "engine/render/camera.h"
#include "engine/render/texture_2d.h"
#include "engine/scene/scene_manager.h"
#include "engine/testing/engine_test.h"
#include "engine/ui/canvas.h"
#include "engine/ui/event_system.h"
#include "engine/ui/graphic.h"
#include "engine/ui/ui_module.h"
#include "framework/framework_types.h"
#include "framework/states/state_manager.h"
#include "framework/states/state_manager.h"
#include "input/plane/construction_plane.h"
#include "persistence/persistence_types.h"
#include "scenes/authoring/level_source.h"
#include "scenes/loading/scene_data_provider.h"
#include "scenes/scenes_types.h"
#include "scenes/service/scene_deserializer.h"
#include "simulation/simulation_types.h"
#include "simulation/stepper/physics_stepper.h"
#include "vidade/budget/construction_budget_handler.h"
#include "vidade/catalog/construction_elements_availability_handler.h"
#include "vidade/elements/vidade_joint.h"
#include "vidade/elements/vidade_link_component.h"
#include "vidade/history/change_history.h"
#include "vidade/registries/vidade_joint_registry.h"
#include "vidade/registries/vidade_link_registry.h"
#include "vidade/vidade_types.h"
#include "input/pointer/pointer_type_manager.h"
#include "input/cursor/cursor_position.h"
#include "input/manipulation/element_manipulation_lock.h"
#include "vidade/mover/vidade_construction_element_mover.h"
#include "vidade/input/cursor_position_manipulator_y_offset_touch.h"
#include "framework/ui/scaling/screen_dimension.h"
#include "vidade/input/joint_input_delegator_remap.h"
#include "input/cursor/selectable_element_root_binding.h"
#include "input/manipulation/element_manipulation_lock.h"
#include "vidade/builder/vidade_builder.h"
#include "vidade/input/joint_input_delegator_remap.h"
#include "input/manipulation/element_manipulation_lock.h"
#include "vidade/builder/vidade_builder.h"
#include "input/cursor/selectable_element_root_binding.h"
#include "input/cursor/cursor_position.h"
#include "scenes/constructions/level_constructions_service.h"
#include "scenes/constructions/scene_construction.h"
#include "vidade/visuals/vidade_bridge_renderer.h"
#include "vidade/visuals/vidade_link_dissolver.h"

namespace {

namespace fs = std::filesystem;
namespace V = Vt::VavaveReriRIZ;
using Vt::GameSDK::ConsistentPhysics::PhysicsStepper;

constexpr int kTestBudget = 1200;

class LevelViewTest : public app::testing::LevelSceneTest {
 protected:
  // A test may add objects to its copy of the level before it is compiled.
  virtual std::string patchLevel(std::string text) { return text; }
  void SetUp() override {
    EngineTest::SetUp();
    app::testing::LevelSceneOptions options;
    options.patchLevel = [this](std::string text) {
      text = patchLevel(std::move(text));
      // These tests build past the shipped level's tight budget: they get a roomier one.
      const std::string key = "\"budget\": ";
      if (const std::size_t at = text.find(key); at != std::string::npos) {
        const std::size_t digits = text.find_first_not_of("0123456789", at + key.size());
        text.replace(at + key.size(), digits - at - key.size(), std::to_string(kTestBudget));
      }
      return text;
    };
    bootToMainMenu(options);
    enterLevelFromMenu();
    camera = engine::Camera::main();
    ASSERT_NE(camera, nullptr);
  }
  engine::Vec2 screenOf(engine::Vec2 plane) const {
    const engine::Vec3 s = Vt::GameSDK::Cursor::ConstructionPlane::PlaneToScreenPosition(camera, plane);
    return {s.x, s.y};
  }
  // A raw mouse drag (screen pixels, origin bottom-left) played through the input script.
  void mouseDrag(engine::Vec2 from, engine::Vec2 to) {
    // The UI pointer leaves the HUD too (a scripted game run feeds it from the mouse).
    engine::ui::PointerInput::current().mouseMove(from);
    const long long f = app().engine().timeState().frameCount + 1;
    std::string s;
    auto line = [&](long long at, const std::string& what) { s += std::to_string(f + at) + " mouse " + what + "\n"; };
    auto xy = [](engine::Vec2 p) { return std::to_string(p.x) + " " + std::to_string(p.y); };
    line(0, "move " + xy(from));
    line(1, "down 0");
    for (int i = 1; i <= 4; ++i) line(1 + i, "move " + xy(from + (to - from) * (static_cast<float>(i) / 4.0f)));
    line(7, "up 0");
    app().input().append(engine::parseInputScript(s, "drag"));
    step(10);
  }
  // Two quick left clicks with the raw mouse (the "DeleteTap" double tap).
  void mouseDoubleClick(engine::Vec2 at) {
    engine::ui::PointerInput::current().mouseMove(at);
    const long long f = app().engine().timeState().frameCount + 1;
    std::string s = std::to_string(f) + " mouse move " + std::to_string(at.x) + " " + std::to_string(at.y) + "\n";
    for (int i : {2, 4, 6, 8}) s += std::to_string(f + i) + (i % 4 == 2 ? " mouse down 0\n" : " mouse up 0\n");
    app().input().append(engine::parseInputScript(s, "double"));
    step(14);
  }
  static std::string jointList() {
    std::ostringstream s;
    for (auto* j : V::VidadeJoint::jointsRegistry().elements) s << "(" << j->buildPosition().x << "," << j->buildPosition().y << ") ";
    return s.str();
  }
  static std::vector<V::VidadeLinkComponent*>& links() { return V::VidadeLinkComponent::linksRegistry().elements; }
  // The four-link span between the anchors, dragged with the raw mouse.
  void buildSpan() {
    for (float x : {-4.0f, -2.0f, 0.0f, 2.0f}) mouseDrag(screenOf({x, 0}), screenOf({x + 2, 0}));
  }
  static std::vector<int32_t> linkIds() {
    std::vector<int32_t> ids;
    for (auto* l : links()) ids.push_back(l->elementId());
    std::sort(ids.begin(), ids.end());
    return ids;
  }
  bool inBuildMode() {
    auto* states = engine::findObjectOfType<Vt::Essentials::StateManager>();
    return states && states->isSet(app::kIngameLayer, app::kBuildMode);
  }
  // Back to the menu and Play again: the level scene is built anew and reads "auto".
  void reenterLevel() {
    click({app::kLevelBackX, app::kLevelBackY});
    ASSERT_TRUE(reach(app::kMainMenuSceneName)) << log().dump();
    step(5);
    enterLevelFromMenu();
    camera = engine::Camera::main();
    ASSERT_NE(camera, nullptr);
  }
  engine::Camera* camera = nullptr;
};

TEST_F(LevelViewTest, TheLevelIsDrawnWithItsAnchorsAndTheBudget) {
  auto* terrain = engine::findObjectOfType<app::LevelTerrainView>();
  ASSERT_NE(terrain, nullptr);
  EXPECT_EQ(terrain->shownShapes(), 6);  // two banks, the far wall, the rock, two areas
  auto* bridge = engine::findObjectOfType<V::VidadeBridgeRenderer>();
  ASSERT_NE(bridge, nullptr);
  EXPECT_EQ(bridge->drawnJoints(), 3);  // the banks' anchors and the rock's
  EXPECT_EQ(text("BudgetLeft"), "Budget left: 1200 of 1200");
  EXPECT_EQ(text("Caption"), "Menu");  // the way back to the menu ends the top bar
}

TEST_F(LevelViewTest, ADragFromAnAnchorBuildsAndSimulateKeepsTheBridge) {
  // Raw mouse: press on the left anchor, drag two units right, release; the camera stays.
  const engine::Vec2 origin = screenOf({0, 0});
  mouseDrag(screenOf({-4, 0}), screenOf({-2, 0}));
  ASSERT_EQ(links().size(), 1u) << log().dump();
  EXPECT_NEAR(screenOf({0, 0}).x, origin.x, 0.5f);
  EXPECT_TRUE(V::VidadeLinkComponent::previewLinksRegistry().elements.empty());
  EXPECT_TRUE(Vt::Undo::ChangeHistory::canUndo());
  // A press away from any joint builds nothing (it pans the camera instead).
  mouseDrag(screenOf({0, 3}), screenOf({1, 3}));
  EXPECT_EQ(links().size(), 1u);
  // The rest of the span to the right anchor.
  for (float x : {-2.0f, 0.0f, 2.0f}) mouseDrag(screenOf({x, 0}), screenOf({x + 2, 0}));
  ASSERT_EQ(links().size(), 4u);
  step(2);
  EXPECT_EQ(text("BudgetLeft"), "Budget left: " +
                                    std::to_string(V::ConstructionBudgetHandler::instance()->remainingBudget()) +
                                    " of 1200");
  EXPECT_LT(V::ConstructionBudgetHandler::instance()->remainingBudget(), 1200);

  click({app::kModeButtonX, app::kHudY});
  ASSERT_TRUE(app().stepUntil([] { return PhysicsStepper::step() > 30; }, 200)) << log().dump();
  // The run rebuilt the bridge after its wipe; it sags a little and holds.
  ASSERT_EQ(links().size(), 4u);
  V::VidadeJoint* middle = V::VidadeJointRegistry::getVidadeJointAtPosition(V::VidadeJoint::jointsRegistry().elements,
                                                                           engine::Vec2{0, 0});
  ASSERT_NE(middle, nullptr);
  EXPECT_LT(middle->getBodyPosition().y, 0.0f);
  EXPECT_GT(middle->getBodyPosition().y, -1.0f);
  for (auto* l : links()) EXPECT_FALSE(l->isBroken());
  if (const char* out = std::getenv("LEVEL_VIEW_RUN_SHOT"))
    if (auto shot = engine::ui::renderCanvases(1280, 720)) shot->savePng(out);
  // Broken links are taken out of the run by the level's dissolve service.
  EXPECT_TRUE(std::find(PhysicsStepper::instance()->consistentServices().begin(),
                        PhysicsStepper::instance()->consistentServices().end(),
                        static_cast<Vt::GameSDK::ConsistentPhysics::IConsistentPhysicsService*>(
                            engine::findObjectOfType<V::VidadeLinkDissolveService>())) !=
              PhysicsStepper::instance()->consistentServices().end());
  EXPECT_EQ(text("Caption"), "Menu");

  click({app::kModeButtonX, app::kHudY});
  step(5);
  EXPECT_FALSE(PhysicsStepper::simulationStarted());
  EXPECT_EQ(links().size(), 4u);
  // Building goes on after a run, and undo takes back the newest link.
  mouseDrag(screenOf({4, 0}), screenOf({4, 2}));
  ASSERT_EQ(links().size(), 5u);
  click({app::kUndoX, app::kHudY});
  step(2);
  EXPECT_EQ(links().size(), 4u);
}

TEST_F(LevelViewTest, TheDrawnLinkAndJointShowInThePixels) {
  mouseDrag(screenOf({-4, 0}), screenOf({-1, 0}));
  ASSERT_EQ(links().size(), 1u);
  auto shot = engine::ui::renderCanvases(1280, 720);
  ASSERT_TRUE(shot);
  if (const char* out = std::getenv("LEVEL_VIEW_SHOT")) shot->savePng(out);
  auto at = [&](engine::Vec2 plane) {
    const engine::Vec2 s = screenOf(plane);
    return shot->pixel(static_cast<int>(s.x), 720 - static_cast<int>(s.y));
  };
  // The link: wood brown (red over blue); the free joint: a light disc; the anchor: red.
  const engine::Color32 link = at({-2.5f, 0}), joint = at({-1, 0}), anchor = at({-4, 0}), sky = at({0, 6});
  EXPECT_GT(link.r, link.b + 40) << int(link.r) << "," << int(link.g) << "," << int(link.b);
  EXPECT_GT(joint.r, 180);
  EXPECT_GT(joint.g, 180);
  EXPECT_GT(anchor.r, anchor.g + 60);
  EXPECT_GT(sky.b, sky.r);
}

// ---- the player's construction across runs and visits ----------------------------------------

TEST_F(LevelViewTest, ARunAndItsResetGiveBackTheBridgeWithItsElementIds) {
  buildSpan();
  ASSERT_EQ(links().size(), 4u) << jointList();
  const std::vector<int32_t> before = linkIds();
  click({app::kModeButtonX, app::kHudY});
  ASSERT_TRUE(app().stepUntil([] { return PhysicsStepper::step() > 20; }, 200)) << log().dump();
  EXPECT_EQ(linkIds(), before);  // rebuilt after the run's wipe, from the bytes stored on entry
  click({app::kModeButtonX, app::kHudY});
  step(3);
  EXPECT_FALSE(PhysicsStepper::simulationStarted());
  EXPECT_EQ(linkIds(), before);
  // The middle joint is back at its build position, not where the run left it.
  auto* middle = V::VidadeJointRegistry::getVidadeJointAtPosition(V::VidadeJoint::jointsRegistry().elements,
                                                                 engine::Vec2{0, 0});
  ASSERT_NE(middle, nullptr);
  EXPECT_NEAR(middle->getBodyPosition().y, 0.0f, 1e-4f);
}

TEST_F(LevelViewTest, LeavingTheLevelSavesAutoAndTheNextVisitRestoresIt) {
  auto* service = engine::findObjectOfType<Vt::GameSDK::SceneConstruction::LevelConstructionsService>();
  ASSERT_NE(service, nullptr);
  ASSERT_NE(service->autoSave(), nullptr);
  EXPECT_TRUE(service->autoSave()->autosaveLoaded());
  EXPECT_EQ(service->levelConstructions()->levelIdentifier(), std::optional<std::string>("Sandbox_01"));
  buildSpan();
  ASSERT_EQ(links().size(), 4u);
  const std::vector<int32_t> built = linkIds();

  reenterLevel();
  EXPECT_NE(log().dump().find("\"auto\" of Sandbox_01 saved"), std::string::npos);
  EXPECT_EQ(linkIds(), built) << log().dump();
  EXPECT_FALSE(Vt::Undo::ChangeHistory::canUndo());  // loading "auto" starts a fresh history
  // New links get fresh ids, past the restored ones.
  mouseDrag(screenOf({4, 0}), screenOf({4, 2}));
  ASSERT_EQ(links().size(), 5u);
  EXPECT_GT(linkIds().back(), built.back());
}

TEST_F(LevelViewTest, ARunInProgressSavesTheBridgeAsItWasBuiltNotAsItSags) {
  buildSpan();
  click({app::kModeButtonX, app::kHudY});
  ASSERT_TRUE(app().stepUntil([] { return PhysicsStepper::step() > 30; }, 200));
  reenterLevel();
  ASSERT_EQ(links().size(), 4u) << log().dump();
  auto* middle = V::VidadeJointRegistry::getVidadeJointAtPosition(V::VidadeJoint::jointsRegistry().elements,
                                                                 engine::Vec2{0, 0});
  ASSERT_NE(middle, nullptr) << jointList();
}

TEST_F(LevelViewTest, PauseAndQuitWriteAutoAtOnce) {
  buildSpan();
  ASSERT_EQ(links().size(), 4u);
  const auto stamp = [] {
    auto* s = engine::findObjectOfType<Vt::GameSDK::SceneConstruction::LevelConstructionsService>();
    return s ? s->levelConstructions()->getConstructionTimeStamp("auto") : -2;
  };
  EXPECT_EQ(stamp(), -1);  // nothing stored yet for a first visit
  app().focus(false);
  step(3);
  const int64_t paused = stamp();
  EXPECT_GT(paused, 0) << log().dump();
  app().focus(true);
  step(3);
  mouseDrag(screenOf({4, 0}), screenOf({4, 2}));
  app().requestQuit();
  step(3);
  EXPECT_GT(stamp(), paused) << log().dump();
  EXPECT_NE(log().dump().find("\"auto\" of Sandbox_01 saved"), std::string::npos);
}

// ---- the bridge's own input ----------------------------------------------------------------

TEST_F(LevelViewTest, ADoubleTapDeletesALinkDeleteAJointAndUndoRedoStepThroughIt) {
  buildSpan();
  ASSERT_EQ(links().size(), 4u);
  // A double tap on the middle of the first link deletes that link only.
  mouseDoubleClick(screenOf({-3, 0}));
  EXPECT_EQ(links().size(), 3u) << log().dump();
  for (auto* l : links()) EXPECT_NE(l->getJoint(0)->buildPosition().x, -4.0f) << "the link off the left anchor is gone";
  // "Delete" (Backspace) over a free joint: the joint goes, with the links that end at it.
  auto pressDeleteOver = [this](engine::Vec2 plane) {
    const engine::Vec2 at = screenOf(plane);
    engine::ui::PointerInput::current().mouseMove(at);
    const long long f = app().engine().timeState().frameCount + 1;
    app().input().append(engine::parseInputScript(std::to_string(f) + " mouse move " + std::to_string(at.x) + " " +
                                                      std::to_string(at.y) + "\n" + std::to_string(f + 2) +
                                                      " key down Backspace\n" + std::to_string(f + 3) + " key up Backspace\n",
                                                  "delete"));
    step(6);
  };
  pressDeleteOver({0, 0});
  EXPECT_EQ(links().size(), 1u) << log().dump();
  EXPECT_EQ(V::VidadeJointRegistry::getVidadeJointAtPosition(V::VidadeJoint::jointsRegistry().elements, engine::Vec2{0, 0}),
            nullptr);
  // An anchor is never deleted.
  const std::size_t joints = V::VidadeJoint::jointsRegistry().elements.size();
  pressDeleteOver({4, 0});
  EXPECT_EQ(V::VidadeJoint::jointsRegistry().elements.size(), joints);

  click({app::kUndoX, app::kHudY});
  step(2);
  EXPECT_EQ(links().size(), 3u) << "undo brings the joint back with its two links";
  click({app::kUndoX, app::kHudY});
  step(2);
  EXPECT_EQ(links().size(), 4u);
  click({app::kRedoX, app::kHudY});
  step(2);
  EXPECT_EQ(links().size(), 3u);
}

TEST_F(LevelViewTest, ALongPressOnAFreeJointDragsItAndUndoPutsItBack) {
  buildSpan();
  ASSERT_EQ(links().size(), 4u);
  // Hold still on the middle joint past the long press, then drag it one unit up and release.
  const engine::Vec2 from = screenOf({0, 0}), to = screenOf({0, 1});
  engine::ui::PointerInput::current().mouseMove(from);
  const long long f = app().engine().timeState().frameCount + 1;
  std::string s = std::to_string(f) + " mouse move " + std::to_string(from.x) + " " + std::to_string(from.y) + "\n" +
                  std::to_string(f + 1) + " mouse down 0\n";
  for (int i = 1; i <= 4; ++i) {
    const engine::Vec2 p = from + (to - from) * (static_cast<float>(i) / 4.0f);
    s += std::to_string(f + 30 + i) + " mouse move " + std::to_string(p.x) + " " + std::to_string(p.y) + "\n";
  }
  s += std::to_string(f + 40) + " mouse up 0\n";
  app().input().append(engine::parseInputScript(s, "move"));
  step(46);
  auto* moved = V::VidadeJointRegistry::getVidadeJointAtPosition(V::VidadeJoint::jointsRegistry().elements, engine::Vec2{0, 1});
  ASSERT_NE(moved, nullptr) << jointList() << log().dump();
  EXPECT_EQ(V::VidadeJointRegistry::getVidadeJointAtPosition(V::VidadeJoint::jointsRegistry().elements, engine::Vec2{0, 0}),
            nullptr);
  EXPECT_EQ(links().size(), 4u) << "the links follow the joint";
  auto* mover = engine::findObjectOfType<V::VidadeConstructionElementMover>();
  ASSERT_NE(mover, nullptr);
  EXPECT_FALSE(mover->IsMoving());

  click({app::kUndoX, app::kHudY});
  step(2);
  EXPECT_NE(V::VidadeJointRegistry::getVidadeJointAtPosition(V::VidadeJoint::jointsRegistry().elements, engine::Vec2{0, 0}),
            nullptr)
      << jointList();
  // An anchor does not move.
  const engine::Vec2 anchor = screenOf({-4, 0});
  mouseDrag(anchor, screenOf({-4, 2}));
  EXPECT_NE(V::VidadeJointRegistry::getVidadeJointAtPosition(V::VidadeJoint::jointsRegistry().elements, engine::Vec2{-4, 0}),
            nullptr);
}

TEST_F(LevelViewTest, AFingerAndAControllerBuildThroughTheSameInput) {
  // The stick's cursor moves in screen pixels: the timings below are those of an 800x600 screen.
  engine::Screen::setSize(800, 600);
  step(2);
  auto xy = [](engine::Vec2 p) { return std::to_string(p.x) + " " + std::to_string(p.y); };
  // A finger: down on the anchor, swipe two units, lift. While it drags, the cursor sits 0.7 cm
  // above the finger (so the finger does not hide the link's end): the finger stops that far
  // below the spot it builds to.
  {
    const float lift = Vt::VavaveReriRIZ::Cursor::CursorPositionManipulator_YOffsetTouch::offsetPixels(
        Vt::Essentials::ScreenDimension::getDotsPerCentimeter());
    ASSERT_GT(lift, 20.0f);
    const engine::Vec2 from = screenOf({-4, 0}), to = screenOf({-2, 0}) - engine::Vec2{0, lift};
    const long long f = app().engine().timeState().frameCount + 1;
    std::string s = std::to_string(f) + " touch begin 1 " + xy(from) + "\n";
    for (int i = 1; i <= 6; ++i)
      s += std::to_string(f + 2 + i) + " touch move 1 " + xy(from + (to - from) * (static_cast<float>(i) / 6.0f)) + "\n";
    s += std::to_string(f + 12) + " touch end 1\n";
    app().input().append(engine::parseInputScript(s, "finger"));
    step(20);
  }
  ASSERT_EQ(links().size(), 1u) << jointList() << log().dump();
  EXPECT_NE(V::VidadeJointRegistry::getVidadeJointAtPosition(V::VidadeJoint::jointsRegistry().elements, engine::Vec2{-2, 0}),
            nullptr);
  EXPECT_EQ(engine::findObjectOfType<V::VidadeBuilder>()->buildState(), V::VidadeBuilder::BuildState::ReadyToBuild)
      << "a finger builds one link per swipe";

  // A controller: the cursor starts in the middle of the screen; the stick takes it to the
  // right anchor, A starts a link, the stick pulls it out to the left, A places it.
  {
    const long long f = app().engine().timeState().frameCount + 1;
    std::string s = std::to_string(f) + " pad connect 0\n" + std::to_string(f + 2) + " pad axis 0 LeftX 1\n" +
                    std::to_string(f + 20) + " pad axis 0 LeftX 0\n" + std::to_string(f + 24) + " pad down 0 A\n" +
                    std::to_string(f + 26) + " pad up 0 A\n" + std::to_string(f + 30) + " pad axis 0 LeftX -1\n" +
                    std::to_string(f + 42) + " pad axis 0 LeftX 0\n" + std::to_string(f + 46) + " pad down 0 A\n" +
                    std::to_string(f + 48) + " pad up 0 A\n";
    app().input().append(engine::parseInputScript(s, "pad"));
    step(54);
  }
  ASSERT_EQ(links().size(), 2u) << jointList() << log().dump();
  const V::VidadeLinkComponent* pulled = links().back();
  EXPECT_EQ(pulled->getJoint(1)->buildPosition(), (engine::Vec2{4, 0})) << "it starts at the right anchor";
}

}  // namespace

// ---- materials: the build menu, cycling and toggling -----------------------------------------

namespace {

const app::LevelMaterials& levelMaterials() {
  static const app::LevelMaterials none;
  const auto* m = engine::findObjectOfType<app::LevelMaterials>();
  return m ? *m : none;
}

// The menu's entries top down, each as "name price", marked "> " while it is the selected one.
std::vector<engine::SceneObject*> menuEntries() {
  std::vector<engine::SceneObject*> entries;
  auto* holder = engine::SceneObject::find("Entries");
  if (!holder) return entries;
  for (engine::Transform* child : holder->transform().children()) entries.push_back(&child->sceneObject());
  return entries;
}

std::string textOf(engine::SceneObject& entry, const char* part) {
  engine::Transform* t = entry.transform().find(part);
  auto* text = t ? t->sceneObject().getComponent<engine::ui::Text>() : nullptr;
  return text ? text->text() : "<no " + std::string(part) + ">";
}

std::vector<std::string> menuCaptions() {
  std::vector<std::string> captions;
  for (engine::SceneObject* entry : menuEntries()) {
    engine::Transform* mark = entry->transform().find("Selected/Face");
    const bool marked = mark && mark->sceneObject().activeInHierarchy();
    captions.push_back((marked ? "> " : "") + textOf(*entry, "Name") + " " + textOf(*entry, "Price"));
  }
  return captions;
}

// The k-th entry's centre in pixels from the screen centre, as the fixture's click takes it.
engine::Vec2 menuEntry(std::size_t k) {
  const std::vector<engine::SceneObject*> entries = menuEntries();
  if (k >= entries.size() || !entries[k]->rectTransform()) return {1e4f, 1e4f};
  const engine::Rect r = engine::ui::screenRect(*entries[k]->rectTransform());
  return {r.x + r.width * 0.5f - static_cast<float>(engine::Screen::width()) * 0.5f,
          r.y + r.height * 0.5f - static_cast<float>(engine::Screen::height()) * 0.5f};
}

std::int32_t selectedId() {
  const auto& m = levelMaterials();
  const auto* c = m.selected ? m.selected->storedData() : nullptr;
  return c ? c->id : -1;
}

std::int32_t materialOfLinkAt(float x) {
  for (auto* l : V::VidadeLinkComponent::linksRegistry().elements)
    if (l->getJoint(0)->buildPosition().x == x && l->linkElementConfig()) return l->linkElementConfig()->id;
  return -1;
}

}  // namespace

TEST_F(LevelViewTest, TheBuildMenuListsTheMaterialsAndAClickSelectsWhatIsBuilt) {
  EXPECT_EQ(menuCaptions(), (std::vector<std::string>{"> Wood 100 per metre", "Steel 250 per metre",
                                                      "Cable 60 per metre"}))
      << log().dump();
  EXPECT_EQ(selectedId(), 2) << "wood is picked first";
  // Each entry shows its own picture.
  std::vector<const engine::Sprite*> pictures;
  for (engine::SceneObject* entry : menuEntries()) {
    engine::Transform* icon = entry->transform().find("Icon");
    auto* image = icon ? icon->sceneObject().getComponent<engine::ui::Image>() : nullptr;
    pictures.push_back(image ? image->sprite.get() : nullptr);
  }
  ASSERT_EQ(pictures.size(), 3u);
  for (const engine::Sprite* p : pictures) EXPECT_NE(p, nullptr);
  EXPECT_NE(pictures[0], pictures[1]);
  EXPECT_NE(pictures[1], pictures[2]);
  // The second entry: steel, and the next link is built in steel.
  click(menuEntry(1));
  EXPECT_EQ(selectedId(), 3);
  EXPECT_EQ(menuCaptions(), (std::vector<std::string>{"Wood 100 per metre", "> Steel 250 per metre",
                                                      "Cable 60 per metre"}));
  mouseDrag(screenOf({-4, 0}), screenOf({-2, 0}));
  ASSERT_EQ(links().size(), 1u);
  EXPECT_EQ(materialOfLinkAt(-4), 3);
  auto* budget = engine::findObjectOfType<V::ConstructionBudgetHandler>();
  ASSERT_NE(budget, nullptr);
  EXPECT_EQ(budget->currentCosts(), 2 * 250 + 10);

  // A cable: cheaper, reaches further, and draws as a cable (no deck to walk on).
  click(menuEntry(2));
  EXPECT_EQ(selectedId(), 4);
  mouseDrag(screenOf({-2, 0}), screenOf({2, 0}));
  ASSERT_EQ(links().size(), 2u) << "a four-unit cable is within its reach";
  EXPECT_EQ(materialOfLinkAt(-2), 4);

  // The saved bridge keeps each link's material over a visit.
  reenterLevel();
  ASSERT_EQ(links().size(), 2u) << log().dump();
  EXPECT_EQ(materialOfLinkAt(-4), 3);
  EXPECT_EQ(materialOfLinkAt(-2), 4);
}

TEST_F(LevelViewTest, TheCycleKeyWalksTheMenuAndARestrictedListReplacesTheSelection) {
  auto pressTab = [this] {
    const long long f = app().engine().timeState().frameCount + 1;
    app().input().append(engine::parseInputScript(
        std::to_string(f) + " key down Tab\n" + std::to_string(f + 1) + " key up Tab\n", "tab"));
    step(3);
  };
  pressTab();
  EXPECT_EQ(selectedId(), 3);
  pressTab();
  EXPECT_EQ(selectedId(), 4);
  pressTab();
  EXPECT_EQ(selectedId(), 2) << "after the last material the first again";

  // A level that allows steel and cable only: the menu shows those two and wood, not allowed
  // here, gives way to the first that is.
  const auto& m = levelMaterials();
  auto* availability = engine::findObjectOfType<V::ConstructionElementsAvailabilityHandler>();
  ASSERT_NE(availability, nullptr);
  availability->SetOverrideAvailability({m.byName("Steel"), m.byName("Cable")});
  step(2);
  EXPECT_EQ(selectedId(), 3);
  EXPECT_EQ(menuCaptions(), (std::vector<std::string>{"> Steel 250 per metre", "Cable 60 per metre"}));
  // The same length again, other materials: the menu follows.
  availability->SetOverrideAvailability({m.byName("Cable"), m.byName("Wood")});
  step(2);
  EXPECT_EQ(selectedId(), 4);
  EXPECT_EQ(menuCaptions(), (std::vector<std::string>{"> Cable 60 per metre", "Wood 100 per metre"}));
  pressTab();
  EXPECT_EQ(selectedId(), 2);
  pressTab();
  EXPECT_EQ(selectedId(), 4) << "cycling stays within the level's materials";
}

TEST_F(LevelViewTest, TheMenuNamesTheMaterialsInThePlayersLanguage) {
  using Vt::Essentials::ConfigurableLocalizer;
  using Vt::Essentials::LanguageId;
  auto* loc = engine::findObjectOfType<ConfigurableLocalizer>();
  ASSERT_NE(loc, nullptr);
  // The tables of the languages the game does not offer yet, loaded as a later release will.
  for (const ConfigurableLocalizer::LanguageConfig& l : ConfigurableLocalizer::builtinLocalisations())
    if (!loc->getLanguageImplementation(l.languageId)) loc->addLanguageImplementation(l.loadLanguage(*loc));
  struct Case {
    LanguageId language;
    std::vector<std::string> captions;
  };
  const Case cases[] = {
      {LanguageId::German, {"> Holz 100 pro Meter", "Stahl 250 pro Meter", "Seil 60 pro Meter"}},
      {LanguageId::French, {"> Bois 100 par mètre", "Acier 250 par mètre", "Câble 60 par mètre"}},
      {LanguageId::Spanish, {"> Madera 100 por metro", "Acero 250 por metro", "Cable 60 por metro"}},
      {LanguageId::Italian, {"> Wood 100 per metre", "Steel 250 per metre", "Cable 60 per metre"}},
      {LanguageId::English, {"> Wood 100 per metre", "Steel 250 per metre", "Cable 60 per metre"}},
  };
  for (const Case& c : cases) {
    ASSERT_TRUE(loc->setLanguage(c.language));
    step(2);
    EXPECT_EQ(menuCaptions(), c.captions) << static_cast<int>(c.language);
  }
  // A material whose key the tables lack (one added to the material table) keeps its own name.
  const auto& m = levelMaterials();
  const std::string key = m.links.front()->displayNameKey;
  m.links.front()->displayNameKey = "LC_MATERIAL_NOT_IN_ANY_TABLE";
  ASSERT_TRUE(loc->setLanguage(LanguageId::German));
  step(2);
  EXPECT_EQ(menuCaptions().front(), "> Wood 100 pro Meter");
  m.links.front()->displayNameKey = key;
  ASSERT_TRUE(loc->setLanguage(LanguageId::English));
}

TEST_F(LevelViewTest, AClickOnALinkTogglesItToTheNextMaterialItCanAfford) {
  buildSpan();  // four wood links of two units: 830 of 1200 spent
  ASSERT_EQ(links().size(), 4u);
  auto* budget = engine::findObjectOfType<V::ConstructionBudgetHandler>();
  ASSERT_NE(budget, nullptr);
  auto tapLink = [this](float x) {
    // Apart from the last tap on the same link, in real and frame time, so no double tap (a
    // delete) is read.
    std::this_thread::sleep_for(std::chrono::milliseconds(300));
    step(30);
    const engine::Vec2 at = screenOf({x + 1, 0});
    engine::ui::PointerInput::current().mouseMove(at);
    const long long f = app().engine().timeState().frameCount + 1;
    app().input().append(engine::parseInputScript(std::to_string(f) + " mouse move " + std::to_string(at.x) + " " +
                                                      std::to_string(at.y) + "\n" + std::to_string(f + 2) +
                                                      " mouse down 0\n" + std::to_string(f + 3) + " mouse up 0\n",
                                                  "tap"));
    step(6);
  };
  tapLink(-4);
  EXPECT_EQ(materialOfLinkAt(-4), 3) << "wood to steel: 300 more, 370 left";
  EXPECT_EQ(budget->currentCosts(), 830 + 300);
  EXPECT_EQ(selectedId(), 2) << "a tap changes the link, not the material new links are built in";
  EXPECT_EQ(menuCaptions().front(), "> Wood 100 per metre");
  tapLink(-2);
  EXPECT_EQ(materialOfLinkAt(-2), 4) << "steel is out of reach now (70 left): wood goes on to cable";
  EXPECT_EQ(budget->currentCosts(), 1130 - 200 + 120);
  tapLink(-4);
  EXPECT_EQ(materialOfLinkAt(-4), 4) << "steel to cable";
  tapLink(-4);
  EXPECT_EQ(materialOfLinkAt(-4), 2) << "the chain wraps: cable to wood";
  EXPECT_EQ(links().size(), 4u);
  // Undo takes back one toggle at a time.
  click({app::kUndoX, app::kHudY});
  step(2);
  EXPECT_EQ(materialOfLinkAt(-4), 4);
}

// A level that offers wood and steel only (as the rapids level does): a tap toggles between
// those two and never reaches the table's cable.
TEST_F(LevelViewTest, AClickOnALinkTogglesOnlyAmongTheMaterialsTheLevelOffers) {
  const auto& m = levelMaterials();
  auto* availability = engine::findObjectOfType<V::ConstructionElementsAvailabilityHandler>();
  ASSERT_NE(availability, nullptr);
  availability->SetOverrideAvailability({m.byName("Wood"), m.byName("Steel")});
  step(2);
  buildSpan();  // four wood links of two units: 830 of 1200 spent
  ASSERT_EQ(links().size(), 4u);
  auto tapLink = [this](float x) {
    std::this_thread::sleep_for(std::chrono::milliseconds(300));
    step(30);
    const engine::Vec2 at = screenOf({x + 1, 0});
    engine::ui::PointerInput::current().mouseMove(at);
    const long long f = app().engine().timeState().frameCount + 1;
    app().input().append(engine::parseInputScript(std::to_string(f) + " mouse move " + std::to_string(at.x) + " " +
                                                      std::to_string(at.y) + "\n" + std::to_string(f + 2) +
                                                      " mouse down 0\n" + std::to_string(f + 3) + " mouse up 0\n",
                                                  "tap"));
    step(6);
  };
  tapLink(-4);
  EXPECT_EQ(materialOfLinkAt(-4), 3) << "wood to steel";
  tapLink(-4);
  EXPECT_EQ(materialOfLinkAt(-4), 2) << "steel back to wood, past the cable the level leaves out";
  tapLink(-2);
  EXPECT_EQ(materialOfLinkAt(-2), 3);
  tapLink(-4);
  EXPECT_EQ(materialOfLinkAt(-4), 2) << "steel is out of budget for a second link (70 left): wood stays";
  EXPECT_EQ(links().size(), 4u);
}

TEST_F(LevelViewTest, AQuickDoubleTapOnAFreeJointDeletesItButNeverAnAnchor) {
  buildSpan();
  ASSERT_EQ(links().size(), 4u);
  auto joints = [] { return V::VidadeJoint::jointsRegistry().elements.size(); };
  const std::size_t before = joints();
  mouseDoubleClick(screenOf({0, 0}));
  EXPECT_EQ(V::VidadeJointRegistry::getVidadeJointAtPosition(V::VidadeJoint::jointsRegistry().elements, engine::Vec2{0, 0}),
            nullptr)
      << jointList() << log().dump();
  EXPECT_EQ(joints(), before - 1);
  EXPECT_EQ(links().size(), 2u) << "the joint's two links go with it";
  auto* builder = V::VidadeBuilder::instance();
  ASSERT_NE(builder, nullptr);
  EXPECT_EQ(builder->buildState(), V::VidadeBuilder::BuildState::ReadyToBuild) << "no link is left half built";

  // An anchor stays, and a single tap on it still starts a link.
  step(30);
  mouseDoubleClick(screenOf({4, 0}));
  EXPECT_EQ(joints(), before - 1);
  EXPECT_EQ(links().size(), 2u);
  step(30);
  mouseDrag(screenOf({-4, 0}), screenOf({-4, 2}));
  EXPECT_EQ(links().size(), 3u) << "building still works after the double taps";
}

TEST_F(LevelViewTest, ASteelDeckOnACableChordCarriesItsLoad) {
  auto* terrain = engine::findObjectOfType<app::LevelTerrainView>();
  ASSERT_TRUE(terrain && terrain->budgetProvider);
  terrain->budgetProvider->budget = 10000;  // more than the sandbox gives, for the look
  const auto& m = levelMaterials();
  auto buildIn = [&](const char* material, std::initializer_list<engine::Vec2> path) {
    m.selected->set(m.byName(material).get());
    step(2);
    const engine::Vec2* last = nullptr;
    for (const engine::Vec2& p : path) {
      if (last) mouseDrag(screenOf(*last), screenOf(p));
      last = &p;
    }
  };
  // A steel deck, a cable chord below it and steel posts between them.
  buildIn("Steel", {{-4, 0}, {-2, 0}, {0, 0}, {2, 0}, {4, 0}});
  buildIn("Cable", {{-4, 0}, {-2, -2}, {0, -2}, {2, -2}, {4, 0}});
  buildIn("Steel", {{-2, 0}, {-2, -2}});
  buildIn("Steel", {{0, 0}, {0, -2}});
  buildIn("Steel", {{2, 0}, {2, -2}});
  ASSERT_EQ(links().size(), 11u) << jointList() << log().dump();
  int cables = 0;
  for (auto* l : links()) cables += l->linkElementConfig()->id == 4 ? 1 : 0;
  EXPECT_EQ(cables, 4);

  // Steel is drawn grey-blue, not in the wood's brown (seen as built: under load every link
  // shades towards red).
  {
    auto built = engine::ui::renderCanvases(1280, 720);
    ASSERT_TRUE(built);
    const engine::Vec2 deck = screenOf({-3, 0});
    const engine::Color32 steel = built->pixel(static_cast<int>(deck.x), 720 - static_cast<int>(deck.y));
    EXPECT_GE(steel.b, steel.r) << int(steel.r) << "," << int(steel.g) << "," << int(steel.b);
  }

  click({app::kModeButtonX, app::kHudY});
  step(150);
  EXPECT_EQ(links().size(), 11u) << "nothing breaks";
  auto* middle = V::VidadeJointRegistry::getVidadeJointAtPosition(V::VidadeJoint::jointsRegistry().elements, engine::Vec2{0, 0});
  ASSERT_NE(middle, nullptr);
  EXPECT_GT(middle->getBodyPosition().y, -0.3f) << "the chord holds the deck up";
  auto shot = engine::ui::renderCanvases(1280, 720);
  ASSERT_TRUE(shot);
  if (const char* out = std::getenv("LEVEL_MIXED_SHOT")) shot->savePng(out);
  // The menu is away while the run goes.
  const engine::SceneObject* entries = engine::SceneObject::find("Entries");
  EXPECT_TRUE(!entries || !entries->activeInHierarchy());
  click({app::kModeButtonX, app::kHudY});
  step(3);
  EXPECT_EQ(menuCaptions().size(), 3u);
}

namespace {

// A level file that chooses its materials: cable and wood (in that order) and a material it
// does not have, which is left out with a log line.
class LevelViewChosenMaterialsTest : public LevelViewTest {
 protected:
  std::string patchLevel(std::string text) override {
    const std::string objects = "\"objects\": [";
    const std::size_t at = text.find(objects);
    if (at == std::string::npos) return text;
    text.insert(at + objects.size(), R"(
    {"template": "BuildableElements", "name": "Materials", "position": [0, 0, 0],
     "components": [{"type": "Vt.VavaveReriRIZ.SetBuildableElementsOverrideOnSceneLoad",
                     "fields": {"constructionElementsIdxs": [2, 0, 7]}}]},)");
    return text;
  }
};

TEST_F(LevelViewChosenMaterialsTest, TheLevelFileChoosesItsMaterials) {
  auto* availability = engine::findObjectOfType<V::ConstructionElementsAvailabilityHandler>();
  ASSERT_NE(availability, nullptr);
  std::vector<std::string> names;
  for (const auto& c : availability->AvailabilityList()) names.push_back(c ? c->displayName : "<none>");
  EXPECT_EQ(names, (std::vector<std::string>{"Cable", "Wood"}));
  EXPECT_LOGGED(log(), "The level names material 7 of 3; it is left out.");
}

}  // namespace
