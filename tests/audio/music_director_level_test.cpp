// The music director in a level: "LevelEntered" comes from the loading manager's change
// notification the moment it reports Loaded (no frame later), the debug menu's row for the
// playing track, and an options service that holds the music back until it is initialized.
#include <gtest/gtest.h>

#include "audio/music/music_player.h"
#include "audio/sonbox/audio_controller.h"
#include "audio/volumes/audio_controller_volume_updater.h"
#include "core/cheats/cheat_gui_cursor.h"
#include "core/debug/cheat_menu/cheatable_members.h"
#include "engine/gui/gui_context.h"
#include "engine/scene/scene_registry.h"
#include "framework/states/state_manager.h"
#include "scenes/loading_manager/loading_manager.h"
#include "tests/audio/audio_fixture.h"

namespace audiotest {
namespace {

using Vt::GameSDK::LoadingManager;
using Vt::GameSDK::Audio::MusicPlayer;
using Vt::Sonbox::AudioController;
namespace CG = Vt::Essentials::CheatGui;

// Runs the music director in a level scene, where it waits in Initial until the loading manager
// reports Loaded, then plays the build track and switches to the simulate track with the Ingame
// layer. SetUp creates the loading and state managers first, and startDirector() adds the director
// afterwards, so a test can decide what has already happened by then. Most transitions are checked
// without a step, since they must happen inside the call that causes them. One test puts an
// options service in between, which delays the start until it is ready.
class MusicDirectorLevelTest : public AudioFixture {
 protected:
  // The scene's name decides how the director begins: this one leaves it in Initial, while a scene
  // named MainMenu starts the opening theme at once.
  void registerScenes() override { app().scenes().add("MainSceneMorn", 0, [](engine::SceneBuilder&) {}); }
  void SetUp() override {
    AudioFixture::SetUp();
    auto& music = category("Music");
    for (const char* id : {"LevelBuild01", "LevelSimulate01", "LevelSimulate01Mixer"})
      item(music, id, 1, 20.0f).Loop = Vt::Sonbox::AudioItem::LoopMode::LoopSubitem;
    startController();
    loading = &engine::SceneObject::create("Loading").addComponent<LoadingManager>();
    auto& sm = engine::SceneObject::create("States");
    // Inactive while the layer is defined, so that the manager already finds Ingame with its
    // BuildMode state when it is activated.
    sm.setActive(false);
    states = &sm.addComponent<Vt::Essentials::StateManager>();
    Vt::Essentials::LayerDefinitionSettings s;
    s.layer = "Ingame";
    s.state = "BuildMode";
    states->layerDefinitions = {Vt::Essentials::LayerDefinition(s)};
    sm.setActive(true);
    step(2);
  }
  // Builds the director on an inactive object so that its packets are in place before it starts,
  // then runs one frame. With withVolumes it also adds the updater that applies the option volumes
  // to the Music category.
  MusicPlayer& startDirector(bool withVolumes = false) {
    auto& o = engine::SceneObject::create("Music");
    o.setActive(false);
    if (withVolumes) o.addComponent<Vt::GameSDK::Audio::AudioControllerVolumeUpdater>().musicCategories = {"Music"};
    director = &o.addComponent<MusicPlayer>();
    Vt::GameSDK::Audio::LevelMusicPacket build;
    // The range 0 to 100 is wide enough that the level number plays no part in these tests.
    build.startLevel = 0;
    build.endLevel = 100;
    build.audioItems = {{"LevelBuild01", 1.0f}};
    // Copies the level range, so the two packets differ only in their track.
    auto simulate = build;
    simulate.audioItems = {{"LevelSimulate01", 1.0f}};
    director->buildMusicPackets = {build};
    director->simulateMusicPackets = {simulate};
    o.setActive(true);
    step(1);
    return *director;
  }
  static std::string current() {
    auto* m = AudioController::GetCurrentMusic();
    return m ? m->audioID : std::string("<none>");
  }
  LoadingManager* loading = nullptr;
  Vt::Essentials::StateManager* states = nullptr;
  MusicPlayer* director = nullptr;
};

TEST_F(MusicDirectorLevelTest, TheLevelMusicStartsTheMomentTheLoadingManagerReportsLoaded) {
  MusicPlayer& m = startDirector();
  EXPECT_EQ(m.state(), MusicPlayer::State::Initial) << "still loading";
  // Neither Ready nor Loading may start the music; only Loaded does.
  loading->setLoadingState(LoadingManager::LoadingState::Ready);
  loading->setLoadingState(LoadingManager::LoadingState::Loading);
  EXPECT_EQ(m.state(), MusicPlayer::State::Initial);
  // A state that passes within one frame is still heard: no frame runs here.
  loading->setLoadingState(LoadingManager::LoadingState::Loaded);
  EXPECT_EQ(m.state(), MusicPlayer::State::Build_BuildMusic);
  EXPECT_EQ(current(), "LevelBuild01");
  // The state manager notifies at once, so the track has changed by the time set() returns.
  states->set("Ingame", "SimulateMode");
  EXPECT_EQ(current(), "LevelSimulate01");
  // Loaded again (a restarted level) while the run's music plays: back to the build track.
  loading->setLoadingState(LoadingManager::LoadingState::Loading);
  loading->setLoadingState(LoadingManager::LoadingState::Loaded);
  EXPECT_EQ(m.state(), MusicPlayer::State::Build_BuildMusic);
  EXPECT_EQ(current(), "LevelBuild01");
}

// No change notification comes after the start here, so the director has to read the manager's
// present state as well as listen for changes.
TEST_F(MusicDirectorLevelTest, ALoadingManagerAlreadyLoadedWhenTheDirectorStartsIsTakenAtOnce) {
  loading->setLoadingState(LoadingManager::LoadingState::Loaded);
  EXPECT_EQ(startDirector().state(), MusicPlayer::State::Build_BuildMusic);
}

TEST_F(MusicDirectorLevelTest, TheDebugMenuRowShowsThePlayingTrackAndMovesIt) {
  MusicPlayer& m = startDirector();
  engine::gui::GuiContext gui;
  gui.setDisplaySize({1280, 720});
  auto listed = CG::CheatableComponent::TryConstruct(m, m.sceneObject());
  ASSERT_TRUE(listed.has_value());
  ASSERT_EQ(listed->customContents.size(), 1u);
  EXPECT_EQ(listed->customContents[0].methodInfo->name, "Context");
  const CG::Cursor top{0.0f, 0.0f, 600.0f};
  // Called outside a GUI pass, which works here because nothing is drawn without a playing track.
  EXPECT_FLOAT_EQ(m.Context(top, true).y, 0.0f) << "nothing plays yet: no row, no gap";

  loading->setLoadingState(LoadingManager::LoadingState::Loaded);
  CG::Cursor end;
  // Drawing the row needs an open pass. It moves the cursor down by one line plus a gap of 5,
  // whereas the measuring call below returns the gap alone and runs after the pass has ended.
  gui.beginPass(1.0f / 60.0f);
  end = m.Context(top, true);
  gui.endPass();
  EXPECT_FLOAT_EQ(end.y, CG::lineHeight() + 5.0f);
  EXPECT_FLOAT_EQ(m.Context(top, false).y, 5.0f) << "measuring: the gap only";

  // Lies well inside the 20 s track, so the jump cannot run past its end.
  m.currentContext()->debugTimeString = "7.5";
  EXPECT_TRUE(m.ApplyDebugTime());
  EXPECT_NEAR(AudioController::GetCurrentMusic()->audioTime(), 7.5f, 0.01f);
  // Text that is not a number is refused and logged, and the playing position stays at 7.5.
  m.currentContext()->debugTimeString = "soon";
  EXPECT_FALSE(m.ApplyDebugTime());
  EXPECT_LOGGED(log(), "MusicPlayer: not a time: soon");
  EXPECT_NEAR(AudioController::GetCurrentMusic()->audioTime(), 7.5f, 0.01f);
}

// An options service as the merge will install it.
struct FakeOptions final : Vt::GameSDK::Audio::IOptionVolumeSource {
  // Both fields are changed while the service is installed; the director and the volume updater
  // have to notice that by themselves, as nothing here notifies them.
  float music = 1.0f;
  bool ready = false;
  float musicVolume() const override { return music; }
  float sfxVolume() const override { return 1.0f; }
  float voiceVolume() const override { return 1.0f; }
  bool optionsInitialized() const override { return ready; }
};

TEST_F(MusicDirectorLevelTest, TheMusicWaitsForTheOptionsAndPlaysAtTheirVolume) {
  using Vt::GameSDK::Audio::OptionVolumes;
  FakeOptions options;
  options.music = 0.5f;
  OptionVolumes::install(&options);
  // Declared after options and therefore destroyed before it, so the installed pointer is cleared
  // while the object still exists and does not leak into later tests.
  struct Uninstall {
    ~Uninstall() { OptionVolumes::install(nullptr); }
  } uninstall;
  loading->setLoadingState(LoadingManager::LoadingState::Loaded);
  startDirector(true);
  // Loaded was reported before the director existed, so the unready options are the only thing
  // left holding the music back.
  step(3);
  EXPECT_EQ(director->state(), MusicPlayer::State::Initial) << "the options are not applied yet";
  EXPECT_EQ(current(), "<none>");
  // A single frame must be enough both to notice the options and to start the track at their
  // volume.
  options.ready = true;
  step(1);
  EXPECT_EQ(director->state(), MusicPlayer::State::Build_BuildMusic);
  EXPECT_NEAR(AudioController::GetCategoryVolume("Music"), 0.5f, 1e-6f);
  // The volume follows a later change too: 0.5 becomes 0.25 within one frame, with the music
  // already playing.
  options.music = 0.25f;
  step(1);
  EXPECT_NEAR(AudioController::GetCategoryVolume("Music"), 0.25f, 1e-6f);
}

}  // namespace
}  // namespace audiotest
