// The first level's tutorial, headless: the sequences start the script when building begins,
// the pointer follows the "TutorialHighlight" layer (the left anchor, then Simulate), the ghost
// bridge shows until the span is built, and the advice line follows the script to the finish.
#include "app/level_script_view.h"

#include <gtest/gtest.h>

#include "tests/app/support/level_scene_test.h"

#include "entities/entities_types.h"
#include "tactics/tactics_types.h"

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <thread>

#include "app/game_scenes.h"
#include "app/level_finish_view.h"
#include "app/level_view.h"
#include "app/menu_components.h"
#include "core/core_types.h"
#include "engine/core/scene_object.h"
#include "engine/input/input_script.h"
#include "engine/loop/engine.h"
#include "engine/platform/screen.h"
#include "engine/render/camera.h"
#include "engine/scene/scene_manager.h"
#include "engine/testing/engine_test.h"
#include "engine/ui/event_system.h"
#include "engine/ui/graphic.h"
#include "engine/ui/ui_module.h"
#include "framework/framework_types.h"
#include "framework/states/state_manager.h"
#include "input/plane/construction_plane.h"
#include "levels/instruction_machine/instruction_machine_handler_csv.h"
#include "levels/finish/level_finish_handler.h"
#include "levels/levels_types.h"
#include "levels/instruction_machine/coroutine_instruction_dispatcher.h"
#include "levels/instruction_machine/handlers/construction_instruction_handlers.h"
#include "levels/instruction_machine/machine.h"
#include "engine/assets/builtin_resources.h"
#include "levels/tutorial/ghost_vidade_handler.h"
#include "levels/tutorial/tutorial_highlight_position.h"
#include "persistence/persistence_types.h"
#include "scenes/authoring/level_source.h"
#include "scenes/loading/scene_data_provider.h"
#include "scenes/scenes_types.h"
#include "scenes/service/scene_deserializer.h"
#include "simulation/simulation_types.h"
#include "simulation/spawning/global_entity_instantiator.h"
#include "vidade/elements/vidade_link_component.h"
#include "vidade/registries/vidade_link_registry.h"
#include "vidade/vidade_types.h"

namespace {

namespace fs = std::filesystem;
using Vt::GameSDK::Levels::GhostVidadeHandler;
using Vt::GameSDK::Levels::TutorialHighlightPosition;

// Plays the first level's tutorial with scripted mouse input and checks what the running script
// drives: the highlight layer, the ghost objects and the advice line. SetUp picks the resources,
// boots to the menu and enters the level, so every test begins with the level loaded and the
// camera set. Tests wait for a highlight state or an advice text before they go on, because the
// script advances over several frames. The broken-script class differs only in the text it leaves
// in appendToScript, which has to be there before SetUp runs. The last test drives a machine of
// its own beside the tutorial's.
class LevelScriptTest : public app::testing::LevelSceneTest {
 protected:
  void SetUp() override {
    EngineTest::SetUp();
    // The shipped resources, or a copy with records added for a broken-script case.
    const fs::path resources = dataDir() / "Resources";
    // The whole folder is copied, so the other resources are still found under the new root and
    // the shipped script is left untouched.
    if (!appendToScript.empty()) {
      fs::copy(fs::path(sourceDir()) / "content" / "Resources", resources,
               fs::copy_options::recursive | fs::copy_options::overwrite_existing);
      // The stream is a temporary: it is flushed and closed at the end of this statement, before
      // the game starts and reads the file.
      std::ofstream(resources / "InstructionScripts" / "Tutorial.csv", std::ios::app) << appendToScript;
    }
    app::testing::LevelSceneOptions options{.allContentLevels = true};
    // The root is switched during the boot, ahead of enterLevelFromMenu, so the level reads its
    // script from the copy.
    if (!appendToScript.empty()) options.afterStart = [resources] { engine::BuiltinResources::global().setRoot(resources); };
    bootToMainMenu(options);
    enterLevelFromMenu();
    camera = engine::Camera::main();
    ASSERT_NE(camera, nullptr);
  }
  // Turns a point on the construction plane into the screen position the mouse needs; the depth is
  // dropped.
  engine::Vec2 screenOf(engine::Vec2 plane) const {
    const engine::Vec3 s = Vt::GameSDK::Cursor::ConstructionPlane::PlaneToScreenPosition(camera, plane);
    return {s.x, s.y};
  }
  // Draws one plank by a press, four moves and a release, given as an input script with absolute
  // frame numbers. At frame count 100, f is 101: the move to the start comes at 101, the press at
  // 102, the quarter moves at 103 to 106 and the release at 108. Both points are screen positions,
  // so callers go through screenOf.
  void mouseDrag(engine::Vec2 from, engine::Vec2 to) {
    engine::ui::PointerInput::current().mouseMove(from);
    const long long f = app().engine().timeState().frameCount + 1;
    std::string s;
    auto line = [&](long long at, const std::string& what) { s += std::to_string(f + at) + " mouse " + what + "\n"; };
    auto xy = [](engine::Vec2 p) { return std::to_string(p.x) + " " + std::to_string(p.y); };
    line(0, "move " + xy(from));
    line(1, "down 0");
    // The last move has the factor 4/4 and lands on the end point, before the button is released
    // there.
    for (int i = 1; i <= 4; ++i) line(1 + i, "move " + xy(from + (to - from) * (static_cast<float>(i) / 4.0f)));
    line(7, "up 0");
    app().input().append(engine::parseInputScript(s, "drag"));
    // Must cover the release, which lies 8 frames ahead; with fewer steps the drag would still be
    // held when the caller checks.
    step(10);
  }
  // Without the line it returns a marker text, so a search for the advice fails and the failure
  // message shows why.
  std::string advice() {
    auto* o = engine::SceneObject::find("TutorialText");
    return o ? o->getComponent<engine::ui::Text>()->text() : "<no advice line>";
  }
  // Waits for an exact match of the layer's state and returns false when the limit runs out, so
  // callers assert on it.
  bool highlightIs(const std::string& path) {
    return app().stepUntil([&] { return states->getState(app::kTutorialHighlightLayer) == path; }, 600);
  }
  // Counts the direct children of the ghosts' parent, joints and links alike. No group yet, or a
  // group without a parent object, counts as 0.
  static std::size_t ghosts() {
    const auto& groups = Vt::GameSDK::ConsistentPhysics::GlobalEntityInstantiator::parentGroups();
    auto it = groups.find(GhostVidadeHandler::InstantiationParentName);
    return it == groups.end() || !it->second ? 0u : it->second->transform().children().size();
  }
  static bool arrowShown() {
    auto* arrow = engine::SceneObject::find("Arrow");
    return arrow && arrow->activeInHierarchy();
  }
  void screenshot(const char* name) {
    const char* keep = std::getenv("GAME_SCREENSHOT_DIR");
    // Goes to the folder named by the variable, or else to the test's own data folder, so the size
    // check below has a file either way.
    const fs::path file = (keep ? fs::path(keep) : dataDir()) / name;
    ASSERT_TRUE(engine::ui::saveScreenshot(file.string()));
    EXPECT_GT(fs::file_size(file), 1000u);
  }

  // Records added to the shipped script before the game starts.
  std::string appendToScript;
  engine::Camera* camera = nullptr;
};

class BrokenLevelScriptTest : public LevelScriptTest {
 protected:
  // Set in the constructor, which gtest runs before SetUp. The first record has a stray character
  // after its closing quote; the second is well formed.
  BrokenLevelScriptTest() { appendToScript = "Broken,,SetLayerState,\"TutorialText:closed too early\"x\n,,End,\n"; }
};

TEST_F(LevelScriptTest, TheFirstLevelTutorialPointsShowsTheGhostAndFollowsThePlayer) {
  auto* runner = InstructionMachineHandler_CSV::instance();
  ASSERT_NE(runner, nullptr);
  // The optional is read below only after this wait has found a running block.
  ASSERT_TRUE(app().stepUntil([&] { return runner->currentExecutingBlock().has_value(); }, 120)) << log().dump();
  EXPECT_EQ(*runner->currentExecutingBlock(), "Tutorial_FirstPlanks");
  EXPECT_NE(advice().find("Welcome"), std::string::npos) << advice();
  EXPECT_FALSE(arrowShown());

  // The pointer goes to the left anchor and the solution shows as ghosts: three free joints
  // and five links (four planks and the rock's post).
  ASSERT_TRUE(highlightIs("LeftAnchor")) << log().dump();
  // The highlight state changes first; these frames let the pointer and the ghosts follow it.
  step(2);
  auto* pointer = engine::findObjectOfType<TutorialHighlightPosition>();
  ASSERT_NE(pointer, nullptr);
  ASSERT_NE(pointer->CurrentGo(), nullptr);
  EXPECT_EQ(pointer->CurrentGo()->name(), "LeftAnchor");
  EXPECT_TRUE(arrowShown());
  EXPECT_EQ(ghosts(), 3u + 5u) << log().dump();
  EXPECT_NE(advice().find("left anchor"), std::string::npos) << advice();
  screenshot("tutorial_anchor.png");

  // The first plank hides the pointer; the ghost stays until the run starts.
  mouseDrag(screenOf({-4, 0}), screenOf({-2, 0}));
  ASSERT_TRUE(highlightIs("none"));
  step(2);
  EXPECT_FALSE(arrowShown());
  EXPECT_EQ(ghosts(), 8u);
  // From the third plank on the span may already reach across (longer planks than the
  // outline's): the pointer moves to Simulate while the outline stays for the rest.
  for (float x : {-2.0f, 0.0f}) mouseDrag(screenOf({x, 0}), screenOf({x + 2, 0}));
  ASSERT_TRUE(highlightIs("Canvas/Mode"));
  EXPECT_NE(advice().find("press Simulate"), std::string::npos) << advice();
  mouseDrag(screenOf({2, 0}), screenOf({4, 0}));
  // The span from -4 to 4 is 8 wide, so planks of 2 make four links. A drag that missed its joint
  // would show here.
  ASSERT_EQ(Vt::VavaveReriRIZ::VidadeLinkComponent::linksRegistry().elements.size(), 4u) << log().dump();
  step(2);
  // The layer holds the path Canvas/Mode, while the object found carries only its last part as a
  // name.
  ASSERT_NE(pointer->CurrentGo(), nullptr);
  EXPECT_EQ(pointer->CurrentGo()->name(), "Mode");
  EXPECT_TRUE(arrowShown());
  EXPECT_EQ(ghosts(), 8u);
  screenshot("tutorial_simulate.png");

  // Simulate: the pointer and the outline go, the run reaches the finish and the script
  // congratulates.
  click({app::kModeButtonX, app::kHudY});
  ASSERT_TRUE(highlightIs("none"));
  step(2);
  EXPECT_FALSE(arrowShown());
  EXPECT_EQ(ghosts(), 0u);
  EXPECT_NE(advice().find("Here they go"), std::string::npos) << advice();
  auto* finish = Vt::GameSDK::Levels::LevelFinishHandler::instance();
  ASSERT_NE(finish, nullptr);
  ASSERT_TRUE(app().stepUntil([&] { return finish->canFinishLevel(); }, 3000)) << "the survivors never arrived";
  step(2);
  click({0, app::kFinishButtonY});
  // An empty block means the script has run to its end, so the closing advice is read only then.
  ASSERT_TRUE(app().stepUntil([&] { return !runner->currentExecutingBlock().has_value(); }, 60)) << log().dump();
  EXPECT_NE(advice().find("Well done"), std::string::npos) << advice();
}

// A plank that breaks in the run gets its reason on the advice line; Build brings the outline
// back and the next run is watched the same way.
TEST_F(LevelScriptTest, APlankThatBreaksIsExplainedAndTheOutlineComesBack) {
  ASSERT_TRUE(highlightIs("LeftAnchor")) << log().dump();
  // Each plank starts where the one before ended: -4 to -2, -2 to 0, 0 to 2 and 2 to 4.
  for (float x : {-4.0f, -2.0f, 0.0f, 2.0f}) mouseDrag(screenOf({x, 0}), screenOf({x + 2, 0}));
  ASSERT_TRUE(highlightIs("Canvas/Mode"));
  click({app::kModeButtonX, app::kHudY});
  ASSERT_TRUE(app().stepUntil([&] { return advice().find("Here they go") != std::string::npos; }, 120)) << advice();
  EXPECT_EQ(ghosts(), 0u);
  auto& links = Vt::VavaveReriRIZ::VidadeLinkComponent::linksRegistry().elements;
  ASSERT_EQ(links.size(), 4u);
  // Broken by a direct call, so the test does not depend on the load of the run. Which link it is
  // does not matter.
  links.front()->breakLink({}, {});
  ASSERT_TRUE(app().stepUntil([&] { return advice().find("A plank broke") != std::string::npos; }, 60)) << advice();

  // The same button now leads back to build mode, and the next click starts the second run.
  click({app::kModeButtonX, app::kHudY});
  ASSERT_TRUE(app().stepUntil([&] { return advice().find("outline") != std::string::npos; }, 120)) << advice();
  EXPECT_EQ(ghosts(), 8u);
  click({app::kModeButtonX, app::kHudY});
  ASSERT_TRUE(app().stepUntil([&] { return advice().find("Here they go") != std::string::npos; }, 120)) << advice();
  EXPECT_EQ(ghosts(), 0u);
}

TEST_F(BrokenLevelScriptTest, AMalformedLineIsReportedWithItsPlaceAndTheTutorialStillRuns) {
  // Taken right after SetUp, so the report must have been written while the level was loading.
  const std::string logged = log().dump();
  // The number counts the lines of the shipped script ahead of the added record, so it shifts when
  // Tutorial.csv gains or loses lines.
  EXPECT_NE(logged.find("InstructionScripts/Tutorial line 27, column"), std::string::npos) << logged;
  auto* runner = InstructionMachineHandler_CSV::instance();
  ASSERT_NE(runner, nullptr);
  ASSERT_TRUE(app().stepUntil([&] { return runner->currentExecutingBlock().has_value(); }, 120));
  EXPECT_EQ(*runner->currentExecutingBlock(), "Tutorial_FirstPlanks");
  ASSERT_TRUE(highlightIs("LeftAnchor"));
  // The malformed record must be left out altogether, not loaded in part under its block name.
  for (const auto& line : runner->instructionLines()) EXPECT_NE(line.blockName, "Broken");
}

TEST_F(LevelScriptTest, ConstructionInstructionsLoadByNameAndClearThePlayersBridge) {
  namespace IM = Vt::GameSDK::InstructionMachine;
  mouseDrag(screenOf({-4, 0}), screenOf({-2, 0}));
  mouseDrag(screenOf({-2, 0}), screenOf({0, 0}));
  // A reference to the live registry, so later size checks see what the instructions did.
  auto& links = Vt::VavaveReriRIZ::VidadeLinkComponent::linksRegistry().elements;
  ASSERT_EQ(links.size(), 2u) << log().dump();
  // A machine of the test's own, so the tutorial's run is left alone.
  auto& o = engine::SceneObject::create("TestMachine");
  auto& machine = o.addComponent<IM::Machine>();
  auto& dispatcher = o.addComponent<IM::CoroutineInstructionDispatcher>();
  // The handlers are the level's own, borrowed from the scene; both are checked for null before
  // the dispatcher gets them.
  std::vector<IM::CoroutineInstructionHandler*> handlers{engine::findObjectOfType<IM::LoadConstructionCoroutineInstructionHandler>(),
                                                         engine::findObjectOfType<IM::ClearConstructionCoroutineInstructionHandler>()};
  ASSERT_NE(handlers[0], nullptr);
  ASSERT_NE(handlers[1], nullptr);
  step(2);
  int ended = 0;
  // Counts finished lists, which shows that a list ended even when it changed nothing.
  machine.Ended.add([&] { ++ended; });
  // An unknown construction changes nothing and the list goes on to the clear.
  std::vector<IM::Instruction> list{{2, "", "LoadConstruction", "NoSuchConstruction"}, {3, "", "ClearConstruction", ""}};
  // The unknown load runs alone first: the two links stay and ended becomes 1.
  auto loadOnly = std::vector<IM::Instruction>{list[0]};
  dispatcher.execute(&machine, loadOnly, &dispatcher, handlers, [](const IM::Instruction&) { return true; });
  step(2);
  EXPECT_EQ(links.size(), 2u);
  EXPECT_EQ(ended, 1);
  // Now both instructions run in order. Empty links and an ended of 2 show that the failed load
  // did not stop the list before the clear.
  dispatcher.execute(&machine, list, &dispatcher, handlers, [](const IM::Instruction&) { return true; });
  step(2);
  EXPECT_TRUE(links.empty());
  EXPECT_EQ(ended, 2);
}

}  // namespace
