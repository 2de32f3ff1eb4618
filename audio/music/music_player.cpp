/*
 * Turns scene loads, loading progress and level layer states into string events for a state
 * machine, whose transition actions choose and start the music. Until start() has built the
 * machine, FireEvent drops events and scene loads are ignored. onSceneLoaded fires the menu event
 * or hooks up the level's loading manager and state manager, whose callbacks fire the later ones.
 * Switching between modes stores the outgoing track's position in its MusicContext, then play()
 * records the new context in currentContext_ and starts it. Custom music leaves currentContext_
 * alone, which is how the interrupted track is found again.
 */
#include "audio/music/music_player.h"

#include <cmath>
#include <cstdlib>

#include "audio/sonbox/audio_controller.h"
#include "audio/volumes/audio_controller_volume_updater.h"
#include "core/cheats/cheat_gui_attributes.h"
#include "engine/base/log.h"
#include "engine/gui/gui.h"
#include "engine/core/scene_object.h"
#include "engine/loop/engine.h"
#include "engine/scene/instantiate.h"
#include "engine/scene/scene_manager.h"
#include "framework/states/state_manager.h"
#include "levels/manager/levels_manager.h"
#include "levels/table/level.h"
#include "scenes/loading_manager/loading_manager.h"

namespace Vt::GameSDK::Audio {

using Sonbox::AudioController;
using Sonbox::AudioObject;

const char* toString(MusicPlayer::State s) {
  switch (s) {
    case MusicPlayer::State::Initial: return "Initial";
    case MusicPlayer::State::MainMenu_Morn: return "MainMenu_Morn";
    case MusicPlayer::State::MainMenu: return "MainMenu";
    case MusicPlayer::State::Build_BuildMusic: return "Build_BuildMusic";
    case MusicPlayer::State::Tactic_BuildMusic: return "Tactic_BuildMusic";
    case MusicPlayer::State::Tactic_SimulateMusicWithMixer: return "Tactic_SimulateMusicWithMixer";
    case MusicPlayer::State::Simulate_SimulateMusic: return "Simulate_SimulateMusic";
    case MusicPlayer::State::CustomMusic_MainMenu_Morn: return "CustomMusic_MainMenu_Morn";
    case MusicPlayer::State::CustomMusic_MainMenu: return "CustomMusic_MainMenu";
    case MusicPlayer::State::CustomMusic_Build_BuildMusic: return "CustomMusic_Build_BuildMusic";
    case MusicPlayer::State::CustomMusic_Tactic_BuildMusic: return "CustomMusic_Tactic_BuildMusic";
    case MusicPlayer::State::CustomMusic_Tactic_SimulateMusicWithMixer: return "CustomMusic_Tactic_SimulateMusicWithMixer";
    case MusicPlayer::State::CustomMusic_Simulate_SimulateMusic: return "CustomMusic_Simulate_SimulateMusic";
  }
  return "?";
}

// --- packets and contexts ---

void LevelMusicPacket::InitializeProbabilityList() {
  // emplace replaces an existing list, so a second call rebuilds it from audioItems and adds no
  // duplicates.
  probabilityList.emplace(static_cast<int>(audioItems.size()));
  for (const MusicProbability& m : audioItems) probabilityList->add(m.audioItem, static_cast<double>(m.probability));
}

std::string LevelMusicPacket::GetRandomElement() {
  // Built on the first pick and then kept, so later edits to audioItems count only after
  // InitializeProbabilityList is called again.
  if (!probabilityList) InitializeProbabilityList();
  // Two items of probability 0 sum to 0 and give an empty string, which MusicContext::Play takes
  // as nothing to play.
  if (probabilityList->count() == 0 || probabilityList->probabilityValueSum() <= 0.0) return {};
  return probabilityList->getRandomElement();
}

void MusicContext::Play() {
  if (audioItem.empty()) return;
  // The type is written with its namespace because the member AudioObject hides the short name
  // inside this class.
  Sonbox::AudioObject* o = AudioController::PlayMusic(audioItem, parent, 1.0f, 0.0f, time);
  AudioObject.set(o, true);
  if (!o) return;
  if (Completed.empty()) return;
  // The callbacks are copied into the lambda, so updateMenuContext can clear Completed while the
  // object still plays. A delegate already on the object is kept and runs first.
  auto callbacks = Completed;
  auto previous = o->completelyPlayedDelegate;
  o->completelyPlayedDelegate = [callbacks, previous](Sonbox::AudioObject& self) {
    if (previous) previous(self);
    for (const auto& cb : callbacks) cb(self);
  };
}

void MusicContext::StoreAudioObjectTime() {
  Sonbox::AudioObject* o = AudioObject.get();
  // When the object is missing, inactive or not playing, time keeps its last stored value.
  if (o && !o->isInactive() && o->IsPlaying()) time = o->audioTime();
}

// --- the director ---

MusicPlayer::~MusicPlayer() = default;

MusicPlayer* MusicPlayer::current() { return engine::findObjectOfType<MusicPlayer>(); }

void MusicPlayer::reflect(engine::TypeBuilder<MusicPlayer>& t) {
  t.method("Context", &MusicPlayer::Context, {"cursor", "isRenderingPass"})
      .attr(Essentials::CheatGui::CheatGuiCustomContent{});
}

void MusicPlayer::onCreate() {
  // Nothing plays before the stored options are applied.
  if (OptionVolumes::initialized()) start();
}

void MusicPlayer::start() {
  // The option volumes are in force before the first music starts.
  if (auto* v = getComponent<AudioControllerVolumeUpdater>()) v->UpdateVolumes();
  // The parents must be set before onSceneLoaded below, which can start music at once.
  for (MusicContext* c : {&mainMenuMusic, &buildModeMusic, &tacticModeMusic, &simulateModeMusic}) c->parent = &transform();
  buildStateMachine();
  // onSceneLoaded returns early while this is false, so it is set first. The active scene is
  // passed in by hand because its load event may have come before the start and been ignored.
  started_ = true;
  if (engine::Engine* e = engine::Engine::current()) onSceneLoaded(e->scenes().activeScene());
}

void MusicPlayer::onEnable() {
  if (engine::Engine* e = engine::Engine::current())
    sceneLoadedToken_ = e->scenes().sceneLoaded.add([this](engine::Scene s, engine::LoadMode) { onSceneLoaded(s); });
}

void MusicPlayer::onDisable() {
  if (engine::Engine* e = engine::Engine::current()) e->scenes().sceneLoaded.remove(sceneLoadedToken_);
  sceneLoadedToken_ = {};
  // The level's managers hold callbacks to this object, so they are released together with the
  // scene event.
  unsubscribeLevel();
}

void MusicPlayer::buildStateMachine() {
  stateMachine_ = std::make_unique<Machine>();
  Machine& m = *stateMachine_;
  // The bound is the highest value of State; a new state needs it raised, or the machine is never
  // told of that state.
  for (int s = 0; s <= 12; ++s) m.AddState(static_cast<State>(s));
  m.SetState(State::Initial);
  // The order matters: updateMenuContext must see hasPlayedMornMenuMusic_ still false to pick the
  // opening item, and the completion callback must be in the list before Play copies it.
  auto firstMenu = [this] {
    updateMenuContext();
    hasPlayedMornMenuMusic_ = true;
    mainMenuMusic.Completed.push_back([this](AudioObject& o) { OnMainMenuMusicMornCompleted(o); });
    play(mainMenuMusic);
  };
  // A level entered from the menu starts its build track at 0, whatever position an earlier level
  // left in the context.
  auto levelStart = [this] {
    updateLevelContexts();
    buildModeMusic.time = 0.0f;
    play(buildModeMusic);
  };
  // The flag is set by now, so updateMenuContext picks the regular item and removes the completion
  // callback. Play is called directly because firstMenu has already made mainMenuMusic the current
  // context.
  auto menuAgain = [this] {
    mainMenuMusic.time = 0.0f;
    updateMenuContext();
    mainMenuMusic.Play();
  };
  auto backToMenu = [this] {
    updateMenuContext();
    mainMenuMusic.time = 0.0f;
    play(mainMenuMusic);
  };
  // Starts the interrupted track again at the time PlayCustomMusic stored for it.
  auto resume = [this] {
    if (currentContext_) currentContext_->Play();
  };
  using S = State;
  m.AddTransition(S::Initial, S::MainMenu_Morn, mainMenuEnteredEvent, firstMenu);
  m.AddTransition(S::Initial, S::Build_BuildMusic, levelEnteredEvent, [this] {
    updateLevelContexts();
    play(buildModeMusic);
  });
  m.AddTransition(S::MainMenu_Morn, S::Build_BuildMusic, levelEnteredEvent, levelStart);
  m.AddTransition(S::MainMenu, S::Build_BuildMusic, levelEnteredEvent, levelStart);
  m.AddTransition(S::MainMenu_Morn, S::MainMenu, mornMusicCompletedEvent, menuAgain);
  m.AddTransition(S::Build_BuildMusic, S::MainMenu, mainMenuEnteredEvent, backToMenu);
  // Transitions without an action accept the event and leave the music alone. Going between
  // Build_BuildMusic and Tactic_BuildMusic is of this kind too, so the build track plays on.
  m.AddTransition(S::Build_BuildMusic, S::Build_BuildMusic, introEvent);
  m.AddTransition(S::Build_BuildMusic, S::Build_BuildMusic, buildModeEvent);
  m.AddTransition(S::Build_BuildMusic, S::Tactic_BuildMusic, tacticModeEvent);
  // The build position is stored before the simulate track takes over, so a later return to build
  // mode resumes there.
  m.AddTransition(S::Build_BuildMusic, S::Simulate_SimulateMusic, simulateModeEvent, [this] {
    buildModeMusic.StoreAudioObjectTime();
    play(simulateModeMusic);
  });
  m.AddTransition(S::Tactic_BuildMusic, S::MainMenu, mainMenuEnteredEvent, backToMenu);
  m.AddTransition(S::Tactic_BuildMusic, S::Tactic_BuildMusic, tacticModeEvent);
  m.AddTransition(S::Tactic_BuildMusic, S::Build_BuildMusic, buildModeEvent);
  m.AddTransition(S::Tactic_BuildMusic, S::Simulate_SimulateMusic, simulateModeEvent, [this] {
    buildModeMusic.StoreAudioObjectTime();
    play(simulateModeMusic);
  });
  m.AddTransition(S::Tactic_SimulateMusicWithMixer, S::MainMenu, mainMenuEnteredEvent, backToMenu);
  // The build track resumes at its own stored time; the tactic position is not carried over to it.
  m.AddTransition(S::Tactic_SimulateMusicWithMixer, S::Build_BuildMusic, buildModeEvent, [this] {
    tacticModeMusic.StoreAudioObjectTime();
    play(buildModeMusic);
  });
  m.AddTransition(S::Tactic_SimulateMusicWithMixer, S::Simulate_SimulateMusic, simulateModeEvent, [this] {
    tacticModeMusic.StoreAudioObjectTime();
    simulateModeMusic.time = tacticModeMusic.time;
    play(simulateModeMusic);
  });
  m.AddTransition(S::Tactic_SimulateMusicWithMixer, S::Tactic_SimulateMusicWithMixer, tacticModeEvent);
  m.AddTransition(S::Simulate_SimulateMusic, S::MainMenu, mainMenuEnteredEvent, backToMenu);
  m.AddTransition(S::Simulate_SimulateMusic, S::Simulate_SimulateMusic, simulateModeEvent);
  // These two events keep the simulate track running.
  m.AddTransition(S::Simulate_SimulateMusic, S::Simulate_SimulateMusic, "Pause");
  m.AddTransition(S::Simulate_SimulateMusic, S::Simulate_SimulateMusic, "Finish");
  m.AddTransition(S::Simulate_SimulateMusic, S::Build_BuildMusic, buildModeEvent, [this] {
    simulateModeMusic.StoreAudioObjectTime();
    play(buildModeMusic);
  });
  // Unlike an entry from the menu, this picks no new items and does not rewind the build track.
  m.AddTransition(S::Simulate_SimulateMusic, S::Build_BuildMusic, levelEnteredEvent, [this] { play(buildModeMusic); });
  // A simulate track left at 42.5 seconds hands 42.5 to the tactic context, so the mixer item
  // starts at the same place. Storing has to come first, or an older position would be copied.
  m.AddTransition(S::Simulate_SimulateMusic, S::Tactic_SimulateMusicWithMixer, tacticModeEvent, [this] {
    simulateModeMusic.StoreAudioObjectTime();
    tacticModeMusic.time = simulateModeMusic.time;
    play(tacticModeMusic);
  });
  // Each state except Initial has a custom twin, so the machine knows where to return. Only
  // stopCustomMusicEvent leads out of a twin.
  const std::pair<S, S> custom[] = {{S::MainMenu_Morn, S::CustomMusic_MainMenu_Morn},
                                    {S::MainMenu, S::CustomMusic_MainMenu},
                                    {S::Build_BuildMusic, S::CustomMusic_Build_BuildMusic},
                                    {S::Tactic_BuildMusic, S::CustomMusic_Tactic_BuildMusic},
                                    {S::Tactic_SimulateMusicWithMixer, S::CustomMusic_Tactic_SimulateMusicWithMixer},
                                    {S::Simulate_SimulateMusic, S::CustomMusic_Simulate_SimulateMusic}};
  for (auto [from, to] : custom) m.AddTransition(from, to, playCustomMusicEvent);
  m.AddTransition(S::CustomMusic_MainMenu, S::MainMenu, stopCustomMusicEvent, resume);
  // The opening theme is not resumed after custom music: the regular menu music starts from 0 and
  // the state becomes MainMenu.
  m.AddTransition(S::CustomMusic_MainMenu_Morn, S::MainMenu, stopCustomMusicEvent, menuAgain);
  m.AddTransition(S::CustomMusic_Build_BuildMusic, S::Build_BuildMusic, stopCustomMusicEvent, resume);
  m.AddTransition(S::CustomMusic_Tactic_BuildMusic, S::Tactic_BuildMusic, stopCustomMusicEvent, resume);
  m.AddTransition(S::CustomMusic_Tactic_SimulateMusicWithMixer, S::Tactic_SimulateMusicWithMixer, stopCustomMusicEvent,
                  resume);
  m.AddTransition(S::CustomMusic_Simulate_SimulateMusic, S::Simulate_SimulateMusic, stopCustomMusicEvent, resume);
}

std::string MusicPlayer::ToDot() const {
  return stateMachine_ ? stateMachine_->ToDot([](const State& s) { return std::string(toString(s)); }) : std::string();
}

// Does nothing before the machine exists. An InvalidOperationError from the machine is logged here
// and does not reach the scene, loading or audio callback that fired the event.
void MusicPlayer::FireEvent(const std::string& event) {
  if (!stateMachine_) return;
  try {
    stateMachine_->Fire(event);
  } catch (const engine::InvalidOperationError& e) {
    engine::Log::error(e.what(), this);
  }
}

// The context becomes the current one even if its item is empty and nothing starts.
void MusicPlayer::play(MusicContext& c) {
  currentContext_ = &c;
  c.Play();
}

void MusicPlayer::updateMenuContext() {
  mainMenuMusic.audioItem = hasPlayedMornMenuMusic_ ? menuMusicItem : mornMusicItem;
  // The completion callback belongs to the opening theme; left in the list, it would also fire
  // when the regular menu music ends.
  if (hasPlayedMornMenuMusic_) mainMenuMusic.Completed.clear();
}

void MusicPlayer::updateLevelContexts() {
  // Stays 0 without a levels manager or a selected level; a packet with the default range of 1 to
  // 1 does not match it.
  int level = 0;
  if (Levels::LevelsManager::doesSingletonInstanceExist())
    if (Levels::Level* l = Levels::LevelsManager::instance()->selectedLevel()) level = l->levelNumber();
  auto pick = [level](std::vector<LevelMusicPacket>& packets, MusicContext& c) {
    // Both ends of a range are included and the first match wins: with ranges 1 to 10 and 5 to 15,
    // level 7 takes the first. Without a match the context keeps the item it had.
    for (LevelMusicPacket& p : packets)
      if (p.startLevel <= level && level <= p.endLevel) {
        c.audioItem = p.GetRandomElement();
        return;
      }
  };
  pick(buildMusicPackets, buildModeMusic);
  pick(simulateMusicPackets, simulateModeMusic);
  // Must follow the simulate pick, since the name is built from it: a simulate item "Battle" gives
  // "BattleMixer".
  tacticModeMusic.audioItem = simulateModeMusic.audioItem + mixerSuffix;
  if (buildModeMusic.audioItem.empty()) engine::Log::warning("No build music defined for this level!", this);
  if (simulateModeMusic.audioItem.empty()) engine::Log::warning("No simulate music defined for this level!", this);
}

void MusicPlayer::OnMainMenuMusicMornCompleted(AudioObject&) { FireEvent(mornMusicCompletedEvent); }

// Both references are cleared after unsubscribing, so repeated calls, as from onDisable and then a
// scene load, do no further work.
void MusicPlayer::unsubscribeLevel() {
  if (Essentials::StateManager* sm = levelStateManager_.get())
    sm->unsubscribeLayerStateChanged<&MusicPlayer::onLevelLayerStateChanged>(this);
  levelStateManager_ = nullptr;
  if (LoadingManager* lm = loadingManager_.get())
    lm->unsubscribeChanged(Essentials::DependencyChanged::function(this, &MusicPlayer::LoadingManager_Changed));
  loadingManager_ = nullptr;
}

// The callback is a plain function with an object pointer, so self is cast back to the player that
// was passed to DependencyChanged::function.
void MusicPlayer::LoadingManager_Changed(void* self, Essentials::IDependencyObject*) {
  static_cast<MusicPlayer*>(self)->loadingManagerChanged();
}

void MusicPlayer::loadingManagerChanged() {
  // Told at once on every change, so the Loaded state is never missed between frames.
  if (LoadingManager* lm = loadingManager_.get())
    if (lm->loadingState() == LoadingManager::LoadingState::Loaded) FireEvent(levelEnteredEvent);
}

void MusicPlayer::onSceneLoaded(engine::Scene scene) {
  if (!started_) return;
  const std::string name = scene.name();
  // Any other scene is ignored before unsubscribeLevel, so loading an extra scene during a level
  // does not cut the level's callbacks.
  if (name != mainMenuSceneName && name != levelSceneName) return;
  unsubscribeLevel();
  if (!scene.isLoaded()) return;
  if (name == mainMenuSceneName) {
    FireEvent(mainMenuEnteredEvent);
    return;
  }
  loadingManager_ = engine::findObjectOfType<LoadingManager>();
  if (LoadingManager* lm = loadingManager_.get()) {
    const auto changed = Essentials::DependencyChanged::function(this, &MusicPlayer::LoadingManager_Changed);
    // Removing first keeps the callback registered at most once.
    lm->unsubscribeChanged(changed);
    lm->subscribeChanged(changed);
  } else {
    engine::Log::error("MusicPlayer: the level has no LoadingManager", this);
  }
  // The manager may have reached Loaded before the subscription, in which case no further change
  // would report it.
  loadingManagerChanged();
  for (Essentials::StateManager* sm : engine::findObjectsOfType<Essentials::StateManager>()) {
    for (const auto& d : sm->layerDefinitions)
      if (d.layer() == levelLayerName) levelStateManager_ = sm;
    // The search ends at the first state manager that defines the layer.
    if (levelStateManager_) break;
  }
  if (Essentials::StateManager* sm = levelStateManager_.get())
    sm->subscribeLayerStateChanged<&MusicPlayer::onLevelLayerStateChanged>(this);
  else
    engine::Log::error("MusicPlayer: the level has no state manager of the layer " + levelLayerName, this);
}

void MusicPlayer::onFrame() {
  // Waiting for the options service before anything plays.
  if (!started_ && OptionVolumes::initialized()) start();
}

void MusicPlayer::onLevelLayerStateChanged(const Essentials::LayerStateTransition& t) {
  // The name of the entered state is itself the event, so the layer's state names must match the
  // event strings, such as "BuildMode" or "SimulateMode". Leaving for no state fires nothing.
  if (t.Layer == levelLayerName && !t.StateTo.empty()) FireEvent(t.StateTo);
}

// The position is stored while the current track is still the one playing. The custom item goes
// straight to AudioController without a context, so currentContext_ stays on the interrupted track
// for RestoreMusic.
void MusicPlayer::PlayCustomMusic(const std::string& item) {
  if (currentContext_) currentContext_->StoreAudioObjectTime();
  AudioController::PlayMusic(item, static_cast<engine::Transform*>(nullptr), 1.0f, 0.0f, 0.0f);
  FireEvent(playCustomMusicEvent);
}

void MusicPlayer::RestoreMusic() { FireEvent(stopCustomMusicEvent); }

bool MusicPlayer::ApplyDebugTime() {
  AudioObject* o = currentContext_ ? currentContext_->AudioObject.get() : nullptr;
  if (!o || o->isInactive()) return false;
  const std::string& text = currentContext_->debugTimeString;
  char* end = nullptr;
  const float t = std::strtof(text.c_str(), &end);
  // Text without a leading number, such as "abc", and values such as "inf" or "nan" are refused.
  // Trailing text is accepted: "12.5s" moves the track to 12.5.
  if (end == text.c_str() || !std::isfinite(t)) {
    engine::Log::warning("MusicPlayer: not a time: " + text, this);
    return false;
  }
  o->setAudioTime(t);
  return true;
}

Essentials::CheatGui::Cursor MusicPlayer::Context(Essentials::CheatGui::Cursor cursor, bool isRenderingPass) {
  if (!currentContext_) return cursor;
  AudioObject* o = currentContext_->AudioObject.get();
  if (o && !o->isInactive() && isRenderingPass) {
    engine::Rect row = cursor.Allocate(Essentials::CheatGui::lineHeight());
    const engine::GuiStyle& style = engine::gui::skin().label;
    // Cuts the next cell off the left of the row, with a gap of 5 after it. A text 40.2 wide with
    // extra 10 gives a cell of 51, and the row then starts 56 further right and is 56 narrower.
    auto cell = [&row, &style](const std::string& text, float extra) {
      const float w = std::ceil(style.calcSize(text).x) + extra;
      const engine::Rect r{row.x, row.y, w, row.height};
      row.x += w + 5.0f;
      row.width -= w + 5.0f;
      return r;
    };
    const std::string name = o->sceneObject().name();
    engine::gui::label(cell(name, 0.0f), name);
    const std::string time = "Time: " + std::to_string(o->audioTime()) + "/" + std::to_string(o->clipLength());
    engine::gui::label(cell(time, 0.0f), time);
    // The typed text lives in the context because the field is redrawn from it on each pass and
    // ApplyDebugTime reads it there. The extra 20 leaves room to type.
    currentContext_->debugTimeString =
        engine::gui::textField(cell(currentContext_->debugTimeString, 20.0f), currentContext_->debugTimeString);
    if (engine::gui::button(cell("Apply", 10.0f), "Apply")) ApplyDebugTime();
  }
  cursor.y += 5.0f;
  return cursor;
}

}  // namespace Vt::GameSDK::Audio
