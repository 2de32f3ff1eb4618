// The music director: the menu music (an opening theme once per run, then the regular menu
// music) and, in a level, the build, tactic and simulate tracks that follow the "Ingame"
// layer. Each track lives in a context that remembers its position, so switching modes
// resumes it; the tactic track continues the simulate track at the same place. Scripted
// sequences interrupt the music with custom music and restore it.
#pragma once
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "audio/sonbox/audio_object.h"
#include "audio/state_machine/state_machine.h"
#include "core/cheats/cheat_gui_cursor.h"
#include "engine/async/event.h"
#include "engine/core/host_behaviour.h"
#include "engine/core/ref.h"
#include "framework/objects/poolable_reference.h"
#include "framework/states/layer_state_transition.h"
#include "utils/probability_list.h"

namespace engine {
class Scene;
}
namespace Vt::Essentials {
class StateManager;
class IDependencyObject;
}
namespace Vt::GameSDK {
class LoadingManager;
}

namespace Vt::GameSDK::Audio {

struct LevelMusicPacket {
  struct MusicProbability {
    std::string audioItem;
    float probability = 1.0f;
  };
  int startLevel = 1;
  int endLevel = 1;
  std::vector<MusicProbability> audioItems;
  std::optional<Essentials::Math::ProbabilityList<std::string>> probabilityList;

  void InitializeProbabilityList();
  [[nodiscard]] bool IsInitialized() const { return probabilityList.has_value(); }
  // A weighted pick; empty when there is nothing to pick.
  std::string GetRandomElement();
};

class MusicContext {
 public:
  std::vector<Sonbox::AudioObject::AudioEventDelegate> Completed;
  engine::Transform* parent = nullptr;
  std::string audioItem;
  float time = 0.0f;
  std::string debugTimeString;
  Essentials::PoolableReference<Sonbox::AudioObject> AudioObject;

  void Play();
  void StoreAudioObjectTime();
};

class MusicPlayer : public engine::HostBehaviour {
  ENGINE_TYPE(MusicPlayer, "Vt.GameSDK.Audio.MusicPlayer", engine::HostBehaviour)

 public:
  enum class State : int {
    Initial = 0,
    MainMenu_Morn = 1,
    MainMenu = 2,
    Build_BuildMusic = 3,
    Tactic_BuildMusic = 4,
    Tactic_SimulateMusicWithMixer = 5,
    Simulate_SimulateMusic = 6,
    CustomMusic_MainMenu_Morn = 7,
    CustomMusic_MainMenu = 8,
    CustomMusic_Build_BuildMusic = 9,
    CustomMusic_Tactic_BuildMusic = 10,
    CustomMusic_Tactic_SimulateMusicWithMixer = 11,
    CustomMusic_Simulate_SimulateMusic = 12,
  };
  static constexpr const char* mainMenuEnteredEvent = "MainMenuEntered";
  static constexpr const char* levelEnteredEvent = "LevelEntered";
  static constexpr const char* mornMusicCompletedEvent = "MornMusicCompleted";
  static constexpr const char* introEvent = "Intro";
  static constexpr const char* buildModeEvent = "BuildMode";
  static constexpr const char* tacticModeEvent = "TacticMode";
  static constexpr const char* simulateModeEvent = "SimulateMode";
  static constexpr const char* playCustomMusicEvent = "PlayCustomMusic";
  static constexpr const char* stopCustomMusicEvent = "StopCustomMusic";
  static constexpr const char* mainMenuSceneName = "MainMenu";
  static constexpr const char* levelSceneName = "MainSceneMorn";
  static constexpr const char* mornMusicItem = "MenuMusicMorn";
  static constexpr const char* menuMusicItem = "MenuMusic01";
  static constexpr const char* mixerSuffix = "Mixer";

  static void reflect(engine::TypeBuilder<MusicPlayer>& t);
  MusicPlayer() = default;
  MusicPlayer(const MusicPlayer& o)
      : HostBehaviour(o),
        buildMusicPackets(o.buildMusicPackets),
        simulateMusicPackets(o.simulateMusicPackets),
        levelLayerName(o.levelLayerName) {}
  ~MusicPlayer() override;

  std::vector<LevelMusicPacket> buildMusicPackets;
  std::vector<LevelMusicPacket> simulateMusicPackets;
  // The layer of the level's state manager whose states are the director's events.
  std::string levelLayerName = "Ingame";

  // The first director of the loaded scenes.
  static MusicPlayer* current();
  void PlayCustomMusic(const std::string& musicAudioItem);
  void RestoreMusic();
  [[nodiscard]] State state() const { return stateMachine_ ? stateMachine_->CurrentStateValue() : State::Initial; }
  [[nodiscard]] MusicContext* currentContext() const { return currentContext_; }
  [[nodiscard]] std::string ToDot() const;
  // The debug menu's row: the playing track, its position and a field to move it.
  Essentials::CheatGui::Cursor Context(Essentials::CheatGui::Cursor cursor, bool isRenderingPass);
  // The row's button: moves the playing track to the time typed into its field.
  bool ApplyDebugTime();
  MusicContext mainMenuMusic, buildModeMusic, tacticModeMusic, simulateModeMusic;

 protected:
  void onCreate() override;
  void onEnable() override;
  void onDisable() override;
  void onFrame() override;

 private:
  using Machine = StateMachine::StateMachine<State, std::string>;
  void buildStateMachine();
  void FireEvent(const std::string& event);
  void play(MusicContext& c);
  void updateMenuContext();
  void updateLevelContexts();
  void start();
  void onSceneLoaded(engine::Scene scene);
  static void LoadingManager_Changed(void* self, Essentials::IDependencyObject*);
  void loadingManagerChanged();
  void onLevelLayerStateChanged(const Essentials::LayerStateTransition& transition);
  void OnMainMenuMusicMornCompleted(Sonbox::AudioObject& o);
  void unsubscribeLevel();

  std::unique_ptr<Machine> stateMachine_;
  MusicContext* currentContext_ = nullptr;
  bool hasPlayedMornMenuMusic_ = false;
  bool started_ = false;
  engine::EventToken sceneLoadedToken_;
  engine::Ref<Essentials::StateManager> levelStateManager_;
  engine::Ref<LoadingManager> loadingManager_;
};

const char* toString(MusicPlayer::State s);

}  // namespace Vt::GameSDK::Audio
