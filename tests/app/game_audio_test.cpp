// The game's sounds end to end through the null output: the menu plays its music, the option
// volume of music silences it, a level plays its build music and ambience and switches to the
// simulate track with the run, the run's sounds pause and stop with it, and a deck that gives
// way creaks first and is heard breaking within a frame (silent with the effects volume at 0).
#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>

#include "tests/app/support/level_scene_test.h"

#include "app/game_scenes.h"
#include "audio/music/music_player.h"
#include "audio/simulation/sound_pauser_and_stopper.h"
#include <functional>

#include "app/level_view.h"
#include "audio/entities/link_creak_sound.h"
#include "engine/scene/instantiate.h"
#include "vidade/commands/add_remove_vidade_link.h"
#include "vidade/elements/vidade_joint.h"
#include "vidade/elements/vidade_link_component.h"
#include "vidade/history/change_history.h"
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

namespace {

namespace V = Vt::VavaveReriRIZ;

// The straight deck of six planks over the rock of "From Below", which breaks under the
// survivors, opened from the menu's Play; every category but the bridge's is silent, so the
// bridge's sounds show in the mix.
class BreakingDeckAudioTest : public GameAudioTest {
 protected:
  void start(const std::function<void()>& afterStart = {}) {
    app::testing::LevelSceneOptions options;
    options.levels = {{"Meadow_03.json", "Sandbox_01"}};
    options.afterStart = afterStart;
    bootToMainMenu(options);
    enterLevelFromMenu();
    for (const char* c : {"Music", "Ambience", "Ui", "Building", "Vehicles", "Impacts", "Explosions", "Voices", "Jingles"})
      AudioController::SetCategoryVolume(c, 0.0f);
    step(2);  // the mixer has taken the new volumes
    const auto* materials = engine::findObjectOfType<app::LevelMaterials>();
    ASSERT_NE(materials, nullptr);
    const float xs[] = {-8, -5, -2, 0, 2, 5, 8};
    for (int i = 0; i + 1 < 7; ++i) {
      V::AddRemoveVidadeLink::BuildVidadeLinkCommand c;
      c.LinkConfig = materials->road;
      c.StartJointPosition_PS = {xs[i], 0.0f};
      c.EndJointPosition_PS = {xs[i + 1], 0.0f};
      ASSERT_TRUE(Vt::Undo::ChangeHistory::performCommand(c, true));
    }
    creaks = engine::findObjectOfType<Vt::GameSDK::Audio::LinkCreakSound>();
    ASSERT_NE(creaks, nullptr);
    breakToken = V::VidadeLinkComponent::AnyLinkBroke.add([this](V::VidadeLinkComponent&) {
      if (breakAt < 0) breakAt = engine::audio::AudioSystem::of(engine())->dspFrames();
    });
  }
  void TearDown() override {
    V::VidadeLinkComponent::AnyLinkBroke.remove(breakToken);
    GameAudioTest::TearDown();
  }
  // Records from the start of the run to ten frames after the first break; false when none broke.
  bool runUntilABreak() {
    recordFrom = engine::audio::AudioSystem::of(engine())->dspFrames();
    record();
    click({app::kModeButtonX, app::kHudY});
    for (int i = 0; i < 900 && breakAt < 0; ++i) step(1);
    step(10);
    engine::audio::AudioSystem::of(engine())->stopRecording();
    return breakAt >= 0;
  }
  // The first sample above -60 dBFS from `from` (absolute DSP frame) on, or -1.
  std::int64_t firstSoundFrom(std::int64_t from) {
    std::string error;
    auto data = engine::audio::decodeFile((dataDir() / "run.wav").string(), error);
    EXPECT_TRUE(data) << error;
    if (!data) return -1;
    for (std::int64_t i = std::max<std::int64_t>(0, from - recordFrom); i < data->frames; ++i)
      if (std::fabs(data->samples[static_cast<std::size_t>(i * 2)]) > 1e-3f) return recordFrom + i;
    return -1;
  }
  Vt::GameSDK::Audio::LinkCreakSound* creaks = nullptr;
  std::int64_t recordFrom = 0;
  std::int64_t breakAt = -1;
  engine::EventToken breakToken;
};

TEST_F(BreakingDeckAudioTest, TheBreakIsHeardWithinOneFrameOfTheBreakStep) {
  start();
  ASSERT_NO_FATAL_FAILURE();
  creaks->creakThreshold = 2.0f;  // nothing else of the bridge before the break
  ASSERT_TRUE(runUntilABreak());
  const std::int64_t first = firstSoundFrom(recordFrom);
  ASSERT_GE(first, 0) << "no break sound";
  EXPECT_GE(first, breakAt);
  EXPECT_LE(first, breakAt + 960) << "later than one frame after the break";
}

// The player's effects volume at 0 (as the options screen's slider sets it).
struct MutedEffects final : Vt::GameSDK::Audio::IOptionVolumeSource {
  float musicVolume() const override { return 1.0f; }
  float sfxVolume() const override { return 0.0f; }
  float voiceVolume() const override { return 1.0f; }
};

TEST_F(BreakingDeckAudioTest, TheDeckCreaksUnderTheLoadAndAnEffectsVolumeOfZeroSilencesItsSounds) {
  static const MutedEffects muted;
  struct Uninstall {
    ~Uninstall() { Vt::GameSDK::Audio::OptionVolumes::install(nullptr); }
  } uninstall;
  start([] { Vt::GameSDK::Audio::OptionVolumes::install(&muted); });
  ASSERT_NO_FATAL_FAILURE();
  ASSERT_TRUE(runUntilABreak());
  EXPECT_GT(creaks->creaksPlayed(), 0) << "the deck creaked before it gave way";
  EXPECT_EQ(firstSoundFrom(recordFrom), -1) << "the creaks and the break are muted with the effects";
}

}  // namespace
