// The game's sounds end to end through the null output: the menu plays its music, the option
// volume of music silences it, a level plays its build music and ambience and switches to the
// simulate track with the run, and the run's sounds pause and stop with it.
#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>

#include "tests/app/support/level_scene_test.h"

#include "app/game_scenes.h"
#include "audio/music/music_player.h"
#include "audio/simulation/sound_pauser_and_stopper.h"
#include "engine/scene/instantiate.h"
#include "simulation/stepper/physics_stepper.h"
#include "audio/sonbox/audio_controller.h"
#include "audio/volumes/audio_controller_volume_updater.h"
#include "scenes/options/options_manager.h"
#include "engine/audio/audio_clip.h"
#include "engine/audio/audio_system.h"
#include "framework/states/state_manager.h"
#include "levels/instruction_machine/handlers/game_audio.h"

namespace {

using Vt::GameSDK::Audio::MusicPlayer;
using Vt::Sonbox::AudioController;

class GameAudioTest : public app::testing::LevelSceneTest {
 protected:
  void record() { ASSERT_TRUE(engine::audio::AudioSystem::of(engine())->recordTo((dataDir() / "run.wav").string())); }
  // RMS in dBFS of the recording from `fromSeconds` on (both channels).
  double rmsDb(double fromSeconds) {
    engine::audio::AudioSystem::of(engine())->stopRecording();
    std::string error;
    auto data = engine::audio::decodeFile((dataDir() / "run.wav").string(), error);
    EXPECT_TRUE(data) << error;
    if (!data) return -200.0;
    double sum = 0.0;
    std::size_t n = 0;
    for (std::size_t i = static_cast<std::size_t>(fromSeconds * 48000) * 2; i < data->samples.size(); ++i, ++n)
      sum += static_cast<double>(data->samples[i]) * data->samples[i];
    return n ? 10.0 * std::log10(sum / static_cast<double>(n) + 1e-20) : -200.0;
  }
  static std::string currentMusic() {
    auto* m = AudioController::GetCurrentMusic();
    return m ? m->audioID : std::string("<none>");
  }
};

TEST_F(GameAudioTest, TheMainMenuPlaysItsOpeningThemeAudibly) {
  record();
  bootToMainMenu();
  step(120);
  EXPECT_EQ(currentMusic(), "MenuMusicMorn");
  EXPECT_EQ(MusicPlayer::current()->state(), MusicPlayer::State::MainMenu_Morn);
  EXPECT_GT(rmsDb(0.5), -40.0) << "the menu is silent";
  EXPECT_NE(Vt::GameSDK::InstructionMachine::GameAudio::current(), nullptr) << "sequences reach the controller";
}

TEST_F(GameAudioTest, AMusicOptionVolumeOfZeroSilencesTheMusic) {
  bootToMainMenu();
  // The option reaches the music through the options service.
  auto* options = Vt::GameSDK::Options::OptionsManager::instance();
  ASSERT_NE(options, nullptr);
  options->setMusicVolume(0.0f);
  step(2);
  record();
  step(120);
  EXPECT_EQ(currentMusic(), "MenuMusicMorn") << "it plays, at no volume";
  EXPECT_LT(rmsDb(0.5), -90.0);
  // Back to full volume: the next frame applies it.
  options->setMusicVolume(1.0f);
  step(2);
  EXPECT_NEAR(AudioController::GetCategoryVolume("Music"), 0.6f, 1e-5f);
}

TEST_F(GameAudioTest, ALevelPlaysItsBuildMusicAndAmbienceAndTheRunSwitchesTracks) {
  bootToMainMenu();
  enterLevelFromMenu();
  step(10);
  EXPECT_EQ(currentMusic(), "LevelBuild01");
  EXPECT_EQ(MusicPlayer::current()->state(), MusicPlayer::State::Build_BuildMusic);
  EXPECT_TRUE(AudioController::IsPlaying("AmbienceWind"));
  ASSERT_NE(states, nullptr);
  states->set("Ingame", "SimulateMode");
  step(2);
  EXPECT_EQ(currentMusic(), "LevelSimulate01");
  step(60);
  const float at = AudioController::GetCurrentMusic()->audioTime();
  states->set("Ingame", "TacticMode");
  step(1);
  EXPECT_EQ(currentMusic(), "LevelSimulate01Mixer");
  EXPECT_NEAR(AudioController::GetCurrentMusic()->audioTime(), at, 0.1f) << "the tactic track goes on at the same place";
  states->set("Ingame", "BuildMode");
  step(1);
  EXPECT_EQ(currentMusic(), "LevelBuild01");
}

}  // namespace

namespace {

TEST_F(GameAudioTest, TheRunsSoundsPauseResumeAndStopWithTheSimulationAndAfterARestore) {
  using Vt::GameSDK::ConsistentPhysics::PhysicsStepper;
  bootToMainMenu();
  enterLevelFromMenu();
  step(5);
  ASSERT_TRUE(PhysicsStepper::doesSingletonInstanceExist(true));
  PhysicsStepper* stepper = PhysicsStepper::instance();
  auto* pauser = engine::findObjectOfType<Vt::GameSDK::Audio::SoundPauserAndStopper>();
  ASSERT_NE(pauser, nullptr);
  Vt::Sonbox::AudioObject* engineLoop = AudioController::Play("VehicleEngine");
  Vt::Sonbox::AudioObject* click = AudioController::Play("ButtonClick");
  ASSERT_TRUE(engineLoop && click);
  stepper->SimulationStateChanged.invoke(PhysicsStepper::SimulationState::Paused);
  EXPECT_TRUE(engineLoop->IsPaused());
  EXPECT_FALSE(click->IsPaused()) << "the interface is not part of the run";
  EXPECT_FALSE(AudioController::GetCurrentMusic()->IsPaused()) << "nor is the music";
  stepper->SimulationStateChanged.invoke(PhysicsStepper::SimulationState::Resumed);
  EXPECT_FALSE(engineLoop->IsPaused());
  EXPECT_TRUE(engineLoop->IsPlaying());
  stepper->SimulationStateChanged.invoke(PhysicsStepper::SimulationState::Stopped);
  step(1);
  EXPECT_EQ(AudioController::GetPlayingAudioObjectsCount("VehicleEngine"), 0);
  // A restored snapshot ends the run's sounds as well.
  step(10);  // past the item's minimum interval between plays
  AudioController::Play("VehicleEngine");
  ASSERT_EQ(AudioController::GetPlayingAudioObjectsCount("VehicleEngine"), 1);
  pauser->afterRestoreSnapshot()(0);
  step(1);
  EXPECT_EQ(AudioController::GetPlayingAudioObjectsCount("VehicleEngine"), 0);
}

}  // namespace
