// The music director in the main menu: the opening theme once, the menu loop after it ends by
// itself, custom music from a sequence and its restoring, and the machine's Graphviz form.
#include <gtest/gtest.h>

#include "audio/music/music_player.h"
#include "audio/sonbox/audio_controller.h"
#include "engine/scene/scene_registry.h"
#include "tests/audio/audio_fixture.h"

namespace audiotest {
namespace {

using Vt::GameSDK::Audio::MusicPlayer;
using Vt::Sonbox::AudioController;

// Runs the music director in the main menu scene, where it begins with the opening theme and goes
// on to the menu loop once that theme has ended. Custom music interrupts either of them, and
// RestoreMusic always leads to the menu loop, since the theme is not played a second time. SetUp
// starts the director and runs one frame, so every test begins with the theme playing.
class MusicPlayerTest : public AudioFixture {
 protected:
  void registerScenes() override { app().scenes().add("MainMenu", 0, [](engine::SceneBuilder&) {}); }
  void SetUp() override {
    AudioFixture::SetUp();
    auto& music = category("Music");
    // Not looped, because its natural end is what moves the director on to the menu loop.
    item(music, "MenuMusicMorn", 1, 0.5f);
    item(music, "MenuMusic01", 1, 3.0f).Loop = Vt::Sonbox::AudioItem::LoopMode::LoopSubitem;
    item(music, "Sting", 1, 3.0f);
    startController();
    director = &engine::SceneObject::create("Music").addComponent<MusicPlayer>();
    step(1);
  }
  static std::string current() {
    auto* m = AudioController::GetCurrentMusic();
    return m ? m->audioID : std::string("<none>");
  }
  MusicPlayer* director = nullptr;
};

TEST_F(MusicPlayerTest, TheOpeningThemePlaysOnceThenTheMenuLoopFollowsFromTheStart) {
  EXPECT_EQ(director->state(), MusicPlayer::State::MainMenu_Morn);
  EXPECT_EQ(current(), "MenuMusicMorn");
  step(40);  // the 0.5 s theme ends by itself
  EXPECT_EQ(director->state(), MusicPlayer::State::MainMenu);
  EXPECT_EQ(current(), "MenuMusic01");
  // After 40 frames, 0.8 s have passed and the theme took 0.5 of them, so about 0.3 s of the loop
  // has played. A position below 0.4 shows that it began at its start.
  EXPECT_LT(AudioController::GetCurrentMusic()->audioTime(), 0.4f);
}

TEST_F(MusicPlayerTest, CustomMusicDuringTheThemeRestoresToTheMenuLoop) {
  director->PlayCustomMusic("Sting");
  EXPECT_EQ(director->state(), MusicPlayer::State::CustomMusic_MainMenu_Morn);
  EXPECT_EQ(current(), "Sting");
  step(5);
  director->RestoreMusic();
  EXPECT_EQ(director->state(), MusicPlayer::State::MainMenu);
  EXPECT_EQ(current(), "MenuMusic01");
}

TEST_F(MusicPlayerTest, CustomMusicInTheMenuLoopResumesItWhereItWas) {
  step(40);
  ASSERT_EQ(current(), "MenuMusic01");
  // Moves the loop about another second on, so that resuming can be told apart from restarting,
  // yet stays short of its 3 s end.
  step(50);
  const float at = AudioController::GetCurrentMusic()->audioTime();
  director->PlayCustomMusic("Sting");
  // The sting plays for 0.2 s. Had the loop kept running underneath, it would be that far ahead,
  // beyond the tolerance of 0.05.
  step(10);
  director->RestoreMusic();
  EXPECT_EQ(current(), "MenuMusic01");
  EXPECT_NEAR(AudioController::GetCurrentMusic()->audioTime(), at, 0.05f);
  // Events of the level have no transition here: logged, nothing changes.
  director->RestoreMusic();
  EXPECT_LOGGED(log(), "No transition from state MainMenu with event StopCustomMusic found!");
}

TEST_F(MusicPlayerTest, TheMachineExportsAsGraphviz) {
  const std::string dot = director->ToDot();
  // rfind limited to position 0 tests whether the text starts with this header.
  EXPECT_EQ(dot.rfind("digraph G \n{\n", 0), 0u);
  EXPECT_NE(dot.find("    _initial -> \"MainMenu_Morn\"\n"), std::string::npos) << dot;
  EXPECT_NE(dot.find("    \"Simulate_SimulateMusic\" -> \"Tactic_SimulateMusicWithMixer\" [ label = \"TacticMode\" ]\n"),
            std::string::npos);
}

}  // namespace
}  // namespace audiotest
