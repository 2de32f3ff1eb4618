// The menus with a game controller alone, and with the keys: the hints and back, the episode
// and level screens (B goes back one screen) and a level started from its screen.
#include <gtest/gtest.h>

#include <filesystem>

#include "app/game_scenes.h"
#include "app/level_select_screens.h"
#include "engine/input/input_script.h"
#include "engine/input/input_devices.h"
#include "engine/loop/application.h"
#include "input/pointer/pointer_type_manager.h"
#include "input/selectables/remap_button_confirmation_pattern.h"
#include "scenes/service/scene_deserializer.h"
#include "tests/app/support/level_scene_test.h"
#include "tests/app/support/pad_walking.h"

namespace {

namespace fs = std::filesystem;

class PadMenuFlowTest : public app::testing::PadWalking<app::testing::LevelSceneTest> {
 protected:
  // The pad is SDL's virtual controller, read back as a plugged-in one is.
  engine::HeadlessConfig config() const override {
    engine::HeadlessConfig c;
    c.virtualPads = true;
    return c;
  }
  void SetUp() override {
    EngineTest::SetUp();
    fs::create_directories(dataDir() / "Resources" / "Levels");
    fs::copy_file(sourceDir() + "/content/Resources/Levels/LevelTable.csv",
                  dataDir() / "Resources" / "Levels" / "LevelTable.csv", fs::copy_options::overwrite_existing);
    bootToMainMenu({.allContentLevels = true});
    ASSERT_TRUE(reach(app::kMainMenuSceneName)) << log().dump();
    step(5);
  }
  void connectPad() {
    const long long f = app().engine().timeState().frameCount + 1;
    app().input().append(engine::parseInputScript(std::to_string(f) + " pad connect 0\n", "pad"));
    step(2);
  }
  static engine::SceneObject& named(const char* name) {
    engine::SceneObject* o = engine::SceneObject::find(name);
    EXPECT_NE(o, nullptr) << name;
    return *o;
  }
  // A mouse move over a moment, as a hand does (the game takes it for a mouse after a finger
  // only once it has moved for half a second).
  void moveMouse(float x, float y) {
    app().setInputScript([x, y, n = 0](std::int64_t) mutable {
      engine::InputDevices::current().mouse().moveTo({x + static_cast<float>(n), y});
      ++n;
    });
    step(40);
    app().setInputScript(nullptr);
    step(2);
  }
  static bool frameShown() {
    engine::SceneObject* o = engine::SceneObject::find("ControllerHighlight");
    engine::Transform* frame = o ? o->transform().find("Frame") : nullptr;
    return frame && frame->sceneObject().activeSelf();
  }
  engine::SceneObject& levelItem(int index) {
    return engine::SceneObject::find("LevelGrid")->transform().child(index).sceneObject();
  }
};

TEST_F(PadMenuFlowTest, ThePadWalksEveryMenuScreenToALevel) {
  connectPad();
  press(Button::DPadDown);
  EXPECT_EQ(selectedName(), "Play") << "the first press picks the first control, it does not move";

  // The hints: a page on, and B back to the main screen.
  ASSERT_NO_FATAL_FAILURE(choose(named("Hints")));
  ASSERT_TRUE(shown("HintsScreen"));
  const std::string page = text("HintPageCount");
  ASSERT_NO_FATAL_FAILURE(choose(named("HintNext")));
  EXPECT_NE(text("HintPageCount"), page);
  press(Button::B);
  EXPECT_FALSE(shown("HintsScreen")) << "B goes back";

  // The episode screen and B back; then again, on to the level screen.
  ASSERT_NO_FATAL_FAILURE(choose(named("Levels")));
  ASSERT_TRUE(shown("EpisodesScreen"));
  press(Button::B);
  EXPECT_FALSE(shown("EpisodesScreen"));
  ASSERT_NO_FATAL_FAILURE(choose(named("Levels")));
  ASSERT_TRUE(shown("EpisodesScreen"));
  ASSERT_NO_FATAL_FAILURE(choose(named("Episode1")));
  ASSERT_TRUE(shown("LevelsScreen"));
  ASSERT_NO_FATAL_FAILURE(choose(levelItem(6)));
  EXPECT_EQ(text("LevelHeading"), "1-7  Island Hop");
  press(Button::B);
  EXPECT_TRUE(shown("EpisodesScreen")) << "B from the levels goes to the episodes";
  ASSERT_NO_FATAL_FAILURE(choose(named("Episode1")));
  ASSERT_NO_FATAL_FAILURE(choose(levelItem(6)));
  ASSERT_NO_FATAL_FAILURE(choose(named("PlayLevel")));
  ASSERT_TRUE(reach(app::kLevelSceneName)) << log().dump();
  ASSERT_TRUE(app().stepUntil([] { return Vt::GameSDK::SceneDeserializer::deSerialized(); }, 120)) << log().dump();
  step(5);
  EXPECT_EQ(text("LevelStatus").rfind("1-7 Island Hop", 0), 0u) << text("LevelStatus");
}

TEST_F(PadMenuFlowTest, QuittingAsksForThePatternOfPadDirections) {
  connectPad();
  press(Button::DPadDown);
  ASSERT_NO_FATAL_FAILURE(choose(named("Quit")));
  ASSERT_TRUE(shown("QuitConfirmScreen"));
  auto* pattern = named("QuitConfirm").getComponent<Vt::GameSDK::PlayerInput::Remap::RemapButton_ConfirmationPattern>();
  ASSERT_NE(pattern, nullptr);
  auto expected = [&] {
    const std::string& a = pattern->Action();
    return a == "Up" ? Button::DPadUp : a == "Down" ? Button::DPadDown : a == "Left" ? Button::DPadLeft : Button::DPadRight;
  };
  press(expected());
  press(expected());
  EXPECT_EQ(pattern->ControllerPatternPerformedCount(), 2);
  EXPECT_TRUE(shown("PatternCount2")) << "two presses counted";
  EXPECT_FALSE(app().quitting());
  // A presses "Back", the one control to walk; the pattern starts over next time.
  press(Button::A);
  EXPECT_FALSE(shown("QuitConfirmScreen"));
  ASSERT_NO_FATAL_FAILURE(choose(named("Quit")));
  EXPECT_EQ(pattern->ControllerPatternPerformedCount(), 0);
  for (int i = 0; i < 3; ++i) press(expected());
  step(2);
  EXPECT_TRUE(app().quitting()) << "the third correct press quits";
}

TEST_F(PadMenuFlowTest, TheKeysWalkTheSameWay) {
  // A desktop run starts on the mouse's pointer type, which the keys share.
  engine::Application::setPlatform(engine::RuntimePlatform::LinuxPlayer);
  Vt::GameSDK::PlayerInput::PointerTypeManager::applyPlatformStartPointerType();
  ASSERT_EQ(Vt::GameSDK::PlayerInput::PointerTypeManager::LastPointerType(), Vt::GameSDK::PlayerInput::PointerType::MOUSE);
  step();
  ASSERT_EQ(Vt::GameSDK::PlayerInput::PointerTypeManager::LastPointerType(), Vt::GameSDK::PlayerInput::PointerType::MOUSE);
  // Down and Tab move, Return confirms, Backspace and Escape go back.
  key(engine::Key::Down);
  ASSERT_EQ(Vt::GameSDK::PlayerInput::PointerTypeManager::LastPointerType(), Vt::GameSDK::PlayerInput::PointerType::MOUSE);
  EXPECT_EQ(selectedName(), "Play");
  key(engine::Key::Tab);
  EXPECT_EQ(selectedName(), "Levels");
  key(engine::Key::Return);
  ASSERT_TRUE(shown("EpisodesScreen"));
  key(engine::Key::Backspace);
  EXPECT_FALSE(shown("EpisodesScreen"));
  ASSERT_TRUE(walkTo(named("Levels"), true)) << selectedName();
  key(engine::Key::Return);
  ASSERT_TRUE(shown("EpisodesScreen"));
  key(engine::Key::Escape);
  EXPECT_FALSE(shown("EpisodesScreen"));
}

// A window starts on the mouse's pointer type: the first control is selected at once but not
// shown, so the pad's (or the keys') first press shows it where it is and the next one moves.
TEST_F(PadMenuFlowTest, AfterTheMouseTheFirstPressOnlyShowsTheSelection) {
  using Vt::GameSDK::PlayerInput::PointerType;
  using Vt::GameSDK::PlayerInput::PointerTypeManager;
  engine::Application::setPlatform(engine::RuntimePlatform::LinuxPlayer);
  PointerTypeManager::applyPlatformStartPointerType();
  step(10);
  ASSERT_EQ(PointerTypeManager::LastPointerType(), PointerType::MOUSE);
  ASSERT_EQ(selectedName(), "Play") << "chosen while nothing shows it";
  connectPad();
  press(Button::DPadDown);
  EXPECT_EQ(selectedName(), "Play") << "the first press shows the selection";
  EXPECT_TRUE(frameShown());
  press(Button::DPadDown);
  EXPECT_EQ(selectedName(), "Levels") << "the next press moves";

  // The mouse takes over again: the frame hides, and neither A nor a direction acts on what
  // the player does not see.
  moveMouse(20, 20);
  ASSERT_EQ(PointerTypeManager::LastPointerType(), PointerType::MOUSE);
  EXPECT_FALSE(frameShown());
  press(Button::A);
  EXPECT_FALSE(shown("EpisodesScreen")) << "A only showed the selection";
  press(Button::A);
  EXPECT_TRUE(shown("EpisodesScreen")) << "now A presses it";
  press(Button::B);
  ASSERT_FALSE(shown("EpisodesScreen"));

  moveMouse(30, 30);
  const std::string before = selectedName();
  key(engine::Key::Down);
  EXPECT_EQ(selectedName(), before) << "the keys' first press after the mouse only shows it too";
  key(engine::Key::Down);
  EXPECT_NE(selectedName(), before);
}

}  // namespace
