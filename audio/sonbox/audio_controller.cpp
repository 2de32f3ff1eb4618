/*
 * Plays audio items by id and controls what is sounding. A static play call goes to the main
 * controller's _PlayEx, which finds the item and enforces its limits; PlayAudioItem then chooses
 * sub-items and PlayAudioSubItem sets up and starts an audio object for each. Music and ambience
 * enter the same path through playOnChannel, which keeps one current object per channel and
 * crossfades. The channels, the playlist history and the clock are shared statics, while
 * additional controllers lend their categories to the main one. Registering controllers and adding
 * or removing categories clears categoriesValidated_, and the next lookup rebuilds the id map.
 */
#include "audio/sonbox/audio_controller.h"

#include <algorithm>
#include <cmath>

#include "engine/audio/audio_source.h"
#include "engine/audio/audio_system.h"
#include "engine/base/log.h"
#include "audio/sonbox/audio_random.h"
#include "engine/base/static_reset.h"
#include "engine/core/scene_object.h"
#include "engine/core/transform.h"
#include "engine/loop/time.h"
#include "engine/scene/instantiate.h"
#include "engine/scene/scene_manager.h"
#include "engine/loop/engine.h"
#include "framework/objects/object_pool_controller.h"

namespace Vt::Sonbox {

using engine::audio::AudioSource;
using Essentials::PoolableReference;

namespace {

// The playing (and with includePaused the paused) audio objects, in registration order, without
// building a list: asked on every play of an item with an instance limit.
template <class F>
void forEachPlaying(bool includePaused, F&& fn) {
  // Walks the live list, so fn must not start or destroy audio objects. Callers that stop or pause
  // several sounds take a separate list from GetPlayingAudioObjects first.
  for (AudioObject* o : AudioObject::registered()) {
    if (o->isInactive()) continue;
    if (o->IsPaused(false)) {
      if (includePaused) fn(o);
    } else if (o->IsPlaying()) {
      fn(o);
    }
  }
}

// Kept outside the controllers, so the static calls share one state and it outlasts a controller
// that is replaced.
struct Statics {
  PoolableReference<AudioObject> currentMusic;
  PoolableReference<AudioObject> currentAmbience;
  engine::Ref<engine::Transform> musicParent;
  engine::Ref<engine::Transform> ambienceParent;
  std::vector<int> playlistPlayed;
  bool playlistPlayedMade = false;
  bool isPlaylistPlaying = false;
  double systemTime = 0.0;
  // A negative value means the clock has not started; the first advanceClock then sets the time to
  // 0.
  double lastSystemTime = -1.0;
  double systemDeltaTime = -1.0;
  // Additional controllers that were enabled before a main one existed. The main controller takes
  // them over in its onEnable.
  std::vector<AudioController*> waiting;
};
Statics& st() {
  // A local static is built at its first use, so it is ready whatever the order in which static
  // objects are initialised.
  static Statics s;
  return s;
}
// Replaces the whole state in one assignment, so a field added to Statics is reset without further
// work here.
const engine::StaticResetEntry resetStatics{"Vt.Sonbox.AudioController", [] { st() = Statics{}; }};

// Returns null while no controller exists, which the static calls have to test for.
AudioController* main() { return AudioController::doesInstanceExist(); }

void keepAlive(engine::SceneObject& o) {
  if (engine::Engine* e = engine::Engine::current()) e->scenes().keepAcrossScenes(o);
}

// Reads a channel and tidies it: an inactive object counts as ended, so the reference is dropped
// and the caller gets null. The channel helpers go through this and not through ref.get().
AudioObject* current(PoolableReference<AudioObject>& ref) {
  AudioObject* o = ref.get();
  if (o && o->isInactive()) {
    ref.reset();
    return nullptr;
  }
  return o;
}

// The music and the ambience channel work alike: one current object each, and a switch.
bool stopChannel(PoolableReference<AudioObject>& ref, float fadeOut) {
  AudioObject* o = current(ref);
  // The channel is given up at once, even if the object still fades out. New music can take it
  // meanwhile, and a second stop returns false.
  ref.reset();
  if (!o) return false;
  o->Stop(fadeOut);
  return true;
}

bool pauseChannel(PoolableReference<AudioObject>& ref, float fadeOut) {
  AudioObject* o = current(ref);
  if (!o) return false;
  // The reference is kept, unlike in stopChannel, so unpauseChannel finds the same object again.
  o->Pause(fadeOut);
  return true;
}

bool unpauseChannel(PoolableReference<AudioObject>& ref, bool enabled, float fadeIn) {
  AudioObject* o = current(ref);
  // A channel that is switched off refuses to resume, so an unpause call cannot undo
  // EnableMusic(false) or EnableAmbienceSound(false).
  if (!enabled || !o || !o->IsPaused()) return false;
  o->Unpause(fadeIn);
  return true;
}

bool channelPaused(PoolableReference<AudioObject>& ref) {
  AudioObject* o = current(ref);
  return o && o->IsPaused();
}

// Pauses the channel's object when switched off and resumes it when switched on again.
void enableChannel(PoolableReference<AudioObject>& ref, bool& enabled, bool b) {
  // Only a real change acts. Switching on a channel that is on already does not resume an object
  // paused by another call.
  if (enabled == b) return;
  enabled = b;
  if (AudioObject* o = current(ref)) {
    if (!b)
      o->Pause();
    else if (o->IsPaused())
      o->Unpause();
  }
}

// A play that yielded no object empties the channel, so it does not go on pointing at the previous
// sound.
void setCurrent(PoolableReference<AudioObject>& ref, AudioObject* o) {
  if (o)
    ref.set(o, true);
  else
    ref.reset();
}

bool listenerPlacement(engine::Vec3& out) {
  engine::audio::AudioListener* l = AudioController::GetCurrentAudioListener();
  if (!l) {
    engine::Log::warning("No AudioListener found in the scene");
    return false;
  }
  const engine::Transform& t = l->transform();
  // One unit along the listener's own z axis. An unrotated listener at (2, 3, 0) gives (2, 3, 1).
  out = t.position() + t.rotation() * engine::Vec3{0.0f, 0.0f, 1.0f};
  return true;
}

}  // namespace

// Copies the settings but not the running state: the volume, the mute and channel switches, the
// additional controllers, the id map and the current playlist name start at their defaults.
AudioController::AudioController(const AudioController& o)
    : SingletonHostBehaviour(o),
      AudioObjectPrefab(o.AudioObjectPrefab),
      Persistent(o.Persistent),
      UnloadAudioClipsOnDestroy(o.UnloadAudioClipsOnDestroy),
      UsePooledAudioObjects(o.UsePooledAudioObjects),
      PlayWithZeroVolume(o.PlayWithZeroVolume),
      EqualPowerCrossfade(o.EqualPowerCrossfade),
      musicCrossFadeTime(o.musicCrossFadeTime),
      ambienceSoundCrossFadeTime(o.ambienceSoundCrossFadeTime),
      specifyCrossFadeInAndOutSeperately(o.specifyCrossFadeInAndOutSeperately),
      _musicCrossFadeTime_In(o._musicCrossFadeTime_In),
      _musicCrossFadeTime_Out(o._musicCrossFadeTime_Out),
      _ambienceSoundCrossFadeTime_In(o._ambienceSoundCrossFadeTime_In),
      _ambienceSoundCrossFadeTime_Out(o._ambienceSoundCrossFadeTime_Out),
      musicPlaylists(o.musicPlaylists),
      playlistFinishedEvent(o.playlistFinishedEvent),
      loopPlaylist(o.loopPlaylist),
      shufflePlaylist(o.shufflePlaylist),
      crossfadePlaylist(o.crossfadePlaylist),
      delayBetweenPlaylistTracks(o.delayBetweenPlaylistTracks),
      isAdditionalAudioController_(o.isAdditionalAudioController_) {
  // A copy (an instance of a template) owns copies of the categories and their items.
  for (const auto& c : o.AudioCategories) {
    // The category is copied field by field, so a new field that instances should inherit has to
    // be added here. The fader is left out, so a running fade does not carry over.
    auto copy = std::make_unique<AudioCategory>();
    copy->Name = c->Name;
    copy->_parentCategoryName = c->_parentCategoryName;
    copy->AudioObjectPrefab = c->AudioObjectPrefab;
    copy->audioMixerGroup = c->audioMixerGroup;
    copy->setVolume(c->Volume());
    copy->audioController = this;
    for (const auto& item : c->AudioItems) {
      auto i = std::make_unique<AudioItem>(*item);
      // The back pointer has to lead to the copied category, not to the template's. The play
      // history starts afresh: with _lastChosen at -1 a sequence begins at (-1 + 1) % n, which is
      // 0.
      i->_category = copy.get();
      i->_lastChosen = -1;
      i->_lastPlayedTime = -1.0;
      copy->AudioItems.push_back(std::move(i));
    }
    AudioCategories.push_back(std::move(copy));
  }
}

AudioController::~AudioController() = default;

// --- clock ---

double AudioController::systemTime() { return st().systemTime; }
// Hides the -1 that stands in the field before the clock has started.
double AudioController::systemDeltaTime() { return std::max(0.0, st().systemDeltaTime); }

// Advances the clock that the play intervals and the category fades use. It runs on real time, so
// it does not depend on the game's time scale.
void AudioController::advanceClock() {
  Statics& s = st();
  const double now = engine::Time::realtimeSinceStartupAsDouble();
  if (s.lastSystemTime >= 0.0) {
    double d = now - s.lastSystemTime;
    // A step that exceeds the maximum by more than 0.01 is replaced by the frame's unscaled delta.
    // With a maximum of 0.1, a step of 0.105 is kept and one of 3.0 is replaced.
    if (d > engine::Time::maximumDeltaTime() + 0.01) d = engine::Time::unscaledDeltaTime();
    s.systemDeltaTime = d;
    s.systemTime += d;
  } else {
    s.systemDeltaTime = 0.0;
    s.systemTime = 0.0;
  }
  s.lastSystemTime = now;
}

// --- lifecycle ---

void AudioController::onCreate() {
  SingletonHostBehaviour::onCreate();
  // An additional controller stops here. The clock, the prefab check and the item table are the
  // main controller's work.
  if (isAdditionalAudioController_) return;
  if (Persistent) keepAlive(sceneObject());
  advanceClock();
  // Set-up goes on without a prefab, as a category can bring its own.
  if (!AudioObjectPrefab)
    engine::Log::error(
        "No AudioObject prefab specified in AudioController. To make your own AudioObject prefab create an empty game "
        "object, add Host's AudioSource, the AudioObject script, and the PoolableObject script (if pooling is wanted ). "
        "Then create a prefab and set it in the AudioController.",
        this);
  else
    validatePrefab(AudioObjectPrefab);
  InitializeAudioItems();
  // Done once for the shared state, so a further controller does not wipe the history of a running
  // playlist.
  if (!st().playlistPlayedMade) {
    st().playlistPlayedMade = true;
    st().playlistPlayed.clear();
    st().isPlaylistPlaying = false;
  }
  // The first playlist is the current one until another is chosen.
  if (!musicPlaylists.empty()) currentPlaylistName_ = musicPlaylists.front().name;
}

void AudioController::onEnable() {
  // Controllers may come up in any order. An additional one that finds no main controller waits in
  // the shared list.
  if (isAdditionalAudioController_) {
    if (AudioController* m = main(); m && m != this)
      m->registerAdditional(*this);
    else
      st().waiting.push_back(this);
    return;
  }
  // The list is moved out before it is walked and then cleared, because a moved-from vector has no
  // defined content.
  auto waiting = std::move(st().waiting);
  st().waiting.clear();
  for (AudioController* c : waiting)
    if (c && c != this && c->isActiveAndEnabled()) registerAdditional(*c);
}

void AudioController::registerAdditional(AudioController& c) {
  additional_.push_back(&c);
  // The new items become known at the next findItem, which rebuilds the map.
  categoriesValidated_ = false;
  for (auto& cat : c.AudioCategories) {
    for (auto& own : AudioCategories)
      if (own->Name == cat->Name) {
        // The main controller's volume wins over that of a category with the same name, so a
        // controller that arrives late follows the volumes already set.
        cat->setVolume(own->Volume());
        break;
      }
  }
}

void AudioController::onDisable() {
  // Comes before the early returns, so the waiting list does not keep a pointer to a controller
  // that was disabled before a main one appeared.
  std::erase(st().waiting, this);
  if (!isAdditionalAudioController_) return;
  AudioController* m = main();
  if (!m || m == this) return;
  auto it = std::find(m->additional_.begin(), m->additional_.end(), this);
  if (it == m->additional_.end()) {
    engine::Log::warning("_UnregisterAdditionalAudioController: AudioController " + sceneObject().name() + " not found");
    return;
  }
  m->additional_.erase(it);
  // The id map still points to this controller's items, so it has to be rebuilt before the next
  // lookup.
  m->categoriesValidated_ = false;
}

void AudioController::onDestroy() {
  // Objects still playing keep no pointer into this controller's categories.
  for (AudioObject* o : AudioObject::registered()) o->forgetController(this);
  if (UnloadAudioClipsOnDestroy) UnloadAllAudioClips();
  SingletonHostBehaviour::onDestroy();
}

void AudioController::onFrame() {
  // Only the main controller moves the shared clock, otherwise it would advance several times in
  // one frame.
  if (!isAdditionalAudioController_ && main() == this) advanceClock();
}

// Checks a prefab and fills its pool in advance. Null is accepted and does nothing. A prefab
// without a PoolableObject still works, as PlayAudioSubItem then makes an unpooled copy.
void AudioController::validatePrefab(engine::SceneObject* prefab) {
  if (!prefab) return;
  if (!prefab->getComponent<AudioObject>()) {
    engine::Log::error("AudioObject prefab must have the AudioObject script component!", this);
    return;
  }
  if (UsePooledAudioObjects) {
    if (prefab->getComponent<Essentials::PoolableObject>())
      Essentials::ObjectPoolController::preload(*prefab);
    else
      engine::Log::warning("AudioObject prefab does not have the PoolableObject component. Pooling will not work.",
                           this);
  }
}

// --- the item table ---

void AudioController::InitializeAudioItems() {
  if (isAdditionalAudioController_) return;
  audioItems_.clear();
  // This controller comes first, and the first item of a name is kept below, so its items win over
  // those of the additional controllers.
  std::vector<AudioController*> all{this};
  all.insert(all.end(), additional_.begin(), additional_.end());
  for (AudioController* c : all) {
    for (auto& cat : c->AudioCategories) {
      // Points the category at its real owner, whose settings later decide on pooling, the
      // fallback prefab and silent plays.
      cat->audioController = c;
      for (auto& item : cat->AudioItems) {
        if (!item || item->Name.empty()) continue;
        item->_category = cat.get();
        item->normalizeSubItems();
        if (audioItems_.count(item->Name)) {
          engine::Log::warning("Multiple audio items with name '" + item->Name + "'", this);
          // A duplicate keeps its place in the category but cannot be reached by id.
          continue;
        }
        // The map holds bare pointers. The items are allocated singly, so growing a category does
        // not move them, but removing one makes its entry stale.
        audioItems_[item->Name] = item.get();
      }
      if (cat->AudioObjectPrefab) validatePrefab(cat->AudioObjectPrefab);
    }
  }
  categoriesValidated_ = true;
}

AudioItem* AudioController::findItem(const std::string& id) {
  // Rebuilds on demand, so several changes to the categories cost one rebuild at the next lookup.
  if (!categoriesValidated_) InitializeAudioItems();
  auto it = audioItems_.find(id);
  return it == audioItems_.end() ? nullptr : it->second;
}

void AudioController::ResetAllSequences() {
  // The fixed seed together with the cleared sequences makes equal plays after a reset choose the
  // same variations. Seeding happens even without a controller.
  AudioRandom::seed(0);
  AudioController* m = main();
  if (!m) return;
  std::vector<AudioController*> all{m};
  all.insert(all.end(), m->additional_.begin(), m->additional_.end());
  for (AudioController* c : all)
    for (auto& cat : c->AudioCategories)
      for (auto& item : cat->AudioItems)
        if (item) item->ResetSequence();
}

namespace {
// Names a (pooled) audio object for what it plays. Object::setName takes a new string, which
// would allocate on every play of a loop sequence's next part; the name is a plain member of
// a non-const object, so it is assigned in place and reuses its room (same name: untouched).
void renameInPlace(engine::Object& object, const std::string& name) {
  if (object.name() == name) return;
  const_cast<std::string&>(object.name()).assign(name);
}
}  // namespace

// --- the play path ---

AudioObject* AudioController::_PlayEx(const std::string& id, AudioChannelType channel, float volume,
                                      engine::Vec3 position, engine::Transform* parent, float delay, float startTime,
                                      double dspTime, AudioObject* existing, float startVolumeMultiplier) {
  // A null result is normal on this path: disabled audio, an unknown id, a repeat that comes too
  // early or a failed start all give one, so callers have to test it.
  if (DisableAudio) return nullptr;
  AudioItem* item = findItem(id);
  if (!item) {
    engine::Log::warning("Audio item with name '" + id + "' does not exist");
    return nullptr;
  }
  const double now = systemTime();
  // Drops a repeat that comes too early, except for scheduled plays. With a minimum of 0.1 and a
  // last play at 5.00, a call at 5.04 is dropped and one at 5.12 goes through. A dropped call does
  // not change _lastPlayedTime, so it does not lengthen the wait.
  if (dspTime == 0.0 && item->_lastPlayedTime > 0.0 && now - item->_lastPlayedTime < item->MinTimeBetweenPlayCalls)
    return nullptr;
  // A limit of 0 or less means no limit. Paused sounds do not count.
  if (item->MaxInstanceCount > 0) {
    const int n = GetPlayingAudioObjectsCount(id, false);
    if (n >= item->MaxInstanceCount) {
      // At the limit the oldest sound that is not fading yet gets a fade of 0.2, and the new one
      // starts beside it. With a limit of 3 this can make four for a moment; another play then
      // finds 4 > 3 and cuts the oldest at once, fading or not. The new sound starts in either
      // case.
      const bool over = n > item->MaxInstanceCount;
      AudioObject* victim = nullptr;
      forEachPlaying(false, [&](AudioObject* o) {
        if (o->audioID != id || (!over && o->isFadingOut())) return;
        if (!victim || o->startedPlayingAtTime() < victim->startedPlayingAtTime()) victim = o;
      });
      if (victim) victim->Stop(over ? 0.0f : 0.2f);
    }
  }
  return PlayAudioItem(*item, volume, position, parent, delay, startTime, existing, dspTime, channel,
                       startVolumeMultiplier);
}

AudioObject* AudioController::PlayAudioItem(AudioItem& item, float volume, engine::Vec3 position,
                                            engine::Transform* parent, float delay, float startTime,
                                            AudioObject* existing, double dspTime, AudioChannelType channel,
                                            float startVolumeMultiplier) {
  // Stamped before any sub-item starts, so the minimum interval also counts from a play that
  // produced no sound.
  item._lastPlayedTime = systemTime();
  AudioObject* result = nullptr;
  const SubItemChoice choice = chooseSubItems(item, existing);
  // For AllSimultaneously the items are taken straight from the item's list, as the picked array
  // has a fixed size.
  const int chosen = choice.all ? static_cast<int>(item.subItems.size()) : choice.count;
  for (int i = 0; i < chosen; ++i) {
    const auto at = static_cast<std::size_t>(i);
    AudioSubItem* sub = choice.all ? &item.subItems[at] : choice.picked[at];
    if (!sub) continue;
    AudioObject* o = PlayAudioSubItem(*sub, volume, position, parent, delay, startTime, existing, dspTime, channel,
                                      startVolumeMultiplier);
    if (!o) continue;
    // With several sub-items the last object that started is returned. The others can be reached
    // by the item's id.
    result = o;
    // A sub-item that names another item has already set that item's id in the nested call. It is
    // overwritten here, so Stop and the instance count find the sound under the outer id.
    o->audioID = item.Name;
    // Has to come before the override, which writes over the source's own distances and blend.
    o->saveSourceSettings(item.overrideAudioSourceSettings);
    if (item.overrideAudioSourceSettings) {
      for (AudioSource* s : {o->primaryAudioSource(), o->secondaryAudioSource()}) {
        if (!s) continue;
        s->minDistance = item.audioSource_MinDistance;
        s->maxDistance = item.audioSource_MaxDistance;
        s->spatialBlend = item.spatialBlend;
      }
    }
  }
  return result;
}

AudioObject* AudioController::PlayAudioSubItem(AudioSubItem& sub, float volume, engine::Vec3 position,
                                               engine::Transform* parent, float delay, float startTime,
                                               AudioObject* existing, double dspTime, AudioChannelType channel,
                                               float startVolumeMultiplier) {
  // Starts one sub-item, either by passing on to the item it names or by setting up an audio
  // object for its clip. With an existing object that one is reused where it is, and position and
  // parent are ignored.
  if (!categoriesValidated_) InitializeAudioItems();
  AudioItem* item = sub._item;
  if (!item) return nullptr;
  if (sub.SubItemType == AudioSubItemType::Item) {
    if (sub.ItemModeAudioID.empty()) {
      engine::Log::warning("No item specified in audio sub-item with ITEM mode (audio item: '" + item->Name + "')");
      return nullptr;
    }
    return _PlayEx(sub.ItemModeAudioID, channel, volume, position, parent, delay, startTime, dspTime, existing, 1.0f);
  }
  if (!sub.Clip) return nullptr;
  // The volumes multiply, then the two random ranges add up. With 0.8, 0.5 and a call volume of
  // 1.0 the base is 0.4; ranges of 0.1 and 0.05 spread it from 0.25 to 0.55. The clamp applies
  // only when there is a random part.
  float v = sub.Volume * item->Volume * volume;
  if (sub.RandomVolume != 0.0f || item->loopSequenceRandomVolume != 0.0f) {
    const float r = sub.RandomVolume + item->loopSequenceRandomVolume;
    v = std::clamp(v + AudioRandom::range(-r, r), 0.0f, 1.0f);
  }
  AudioCategory* cat = item->_category;
  // The controller that owns the category decides, which can be an additional one. This controller
  // stands in when the category has no owner.
  AudioController* decider = cat && cat->audioController ? cat->audioController : this;
  // With PlayWithZeroVolume off, a silent sound is not started at all, so raising the volume later
  // does not bring it in.
  if (!decider->PlayWithZeroVolume && (v * (cat ? cat->VolumeTotal() : 1.0f) <= 0.0f || volume_ <= 0.0f))
    return nullptr;
  // The prefab comes from the category first, then from the deciding controller, then from this
  // one.
  engine::SceneObject* prefab = cat ? cat->GetAudioObjectPrefab() : nullptr;
  if (!prefab) prefab = decider->AudioObjectPrefab ? decider->AudioObjectPrefab : AudioObjectPrefab;
  AudioObject* o = existing;
  if (!o) {
    if (!prefab) return nullptr;
    engine::SceneObject& made =
        decider->UsePooledAudioObjects && prefab->getComponent<Essentials::PoolableObject>()
            ? Essentials::ObjectPoolController::instantiate(*prefab, position, engine::Quat{}, parent)
            : Essentials::ObjectPoolController::instantiateWithoutPool(*prefab, position, engine::Quat{}, parent);
    // A copy of an inactive prefab can be inactive itself and has to be switched on before it
    // plays.
    if (!made.activeSelf()) made.setActive(true);
    o = made.getComponent<AudioObject>();
    if (!o) return nullptr;
    // Only a sound without a requested parent can be kept across scenes. If the pool has placed it
    // under another object, that object decides how long it lives, hence the warning.
    if (!parent && !item->DestroyOnLoad) {
      if (made.transform().parent())
        engine::Log::warning("Audio Item '" + item->Name +
                             "' should survive scene changes but is parented to another object. It will get destroyed "
                             "if the parent object gets destroyed during scene change");
      else
        keepAlive(made);
    }
  }
  AudioSource* src = o->primaryAudioSource();
  if (!src) return nullptr;
  o->setSubItem(&sub);
  // A new object takes over the pick just made for the item. An existing one had its own index
  // moved by chooseSubItems, so the item's index must not overwrite it.
  if (!existing) o->lastChosenSubItemIndex = item->_lastChosen;
  src->setClip(sub.Clip);
  // Pooled objects are reused, so the name has to be brought up to date on each play.
  renameInPlace(o->sceneObject(), sub.objectName());
  src->setPitch(AudioObject::TransformPitch(sub.PitchShift));
  src->pan = sub.Pan2D;
  const float clipLen = sub.Clip->length();
  // A random start replaces startTime, while ClipStartTime is added in both cases. Without a
  // random start, a startTime of 2.0 and a ClipStartTime of 0.5 begin at 2.5.
  src->setTime((sub.RandomStartPosition ? AudioRandom::range(0.0f, clipLen) : startTime) + sub.ClipStartTime);
  // Only this mode loops inside the source. In the others the clip runs to its end.
  src->loop = item->Loop == AudioItem::LoopMode::LoopSubitem;
  o->setCategory(cat);
  o->setPlayValues(volume, v);
  o->channel = channel;
  if (sub.FadeIn > 0.0f) o->FadeIn(sub.FadeIn);
  o->applyPrimaryVolume(startVolumeMultiplier);
  // Without a mixer group the source keeps the output it has.
  if (cat)
    if (engine::audio::AudioMixerGroup* g = cat->GetAudioMixerGroup()) src->outputGroup = g;
  if (sub.RandomPitch != 0.0f || item->loopSequenceRandomPitch != 0.0f) {
    const float r = sub.RandomPitch + item->loopSequenceRandomPitch;
    // Multiplies the pitch set from PitchShift above, so it has to come after that line.
    src->setPitch(src->pitch() * AudioObject::TransformPitch(AudioRandom::range(-r, r)));
  }
  // The delays add up: a call delay of 0.1, a random part of up to 0.2, 0.5 from the sub-item and
  // 0.3 from the item give 0.9 to 1.1. A scheduled play adds the sum to its dsp time.
  if (sub.RandomDelay > 0.0f) delay += AudioRandom::range(0.0f, sub.RandomDelay);
  if (dspTime > 0.0)
    o->PlayScheduled(dspTime + delay + sub.Delay + item->Delay);
  else
    o->Play(delay + sub.Delay + item->Delay);
  if (sub.FadeIn > 0.0f) o->FadeIn(sub.FadeIn);
  return o;
}

// --- sub-item choice ---

int AudioController::chooseRandomSubItem(AudioItem& item, bool allowSame, int last, bool oddsEvens) {
  // Draws by running totals: each entry's _summedProbability includes those before it, and the
  // first total above the random number wins. The loop leaves out the last entry, which is the
  // result when nothing else matched.
  const int n = static_cast<int>(item.subItems.size());
  auto c = [&](int i) { return item.subItems[static_cast<std::size_t>(i)]._summedProbability; };
  float w = 0.0f;
  // The previous entry's own share is taken out of the range. With totals 0.2, 0.5 and 1.0 and a
  // last of 1, w is 0.3 and r lies between 0 and 0.7: below 0.2 gives entry 0, the rest entry 2.
  if (!allowSame && last >= 0 && last < n) w = last == 0 ? c(0) : c(last) - c(last - 1);
  const float r = AudioRandom::range(0.0f, 1.0f - w);
  // The first pick is therefore an even index.
  const bool lastEven = last >= 0 && last % 2 == 0;  // a last of -1 counts as odd
  for (int i = 0; i < n - 1; ++i) {
    if (oddsEvens && (i % 2 == 0) == lastEven) continue;
    if (allowSame) {
      if (c(i) > r) return i;
      continue;
    }
    float value = c(i);
    // The previous entry is passed over, unless its total is 1 and it disables the others. It then
    // has to repeat, as nothing else may play.
    if (i == last && !(c(i) == 1.0f && item.subItems[static_cast<std::size_t>(i)].DisableOtherSubitems)) continue;
    // Entries behind the removed one move down by its share. With totals 0.2, 0.5 and 1.0 and a
    // last of 0, entry 1 is compared at 0.3 and wins for r below that.
    if (i > last) value -= w;
    if (value > r) return i;
  }
  // The fall-through keeps to the other parity too: the last index of it (n - 1 only when
  // that one has it), so odds and evens really alternate.
  if (oddsEvens) {
    for (int i = n - 1; i >= 0; --i)
      if ((i % 2 == 0) != lastEven && i != last) return i;
  }
  return n - 1;
}

// Decides which sub-items a play starts, as a list of picks or with the all flag. An item without
// sub-items gives an empty choice, and the play then returns null.
AudioController::SubItemChoice AudioController::chooseSubItems(AudioItem& item, AudioObject* existing) {
  SubItemChoice out;
  const int n = static_cast<int>(item.subItems.size());
  if (n == 0) return out;
  const int mode = static_cast<int>(item.SubItemPickMode);
  // An object that is being continued keeps its own position in the sequence, so several running
  // instances of one item do not disturb each other. New plays share the item's position.
  int& last = existing ? existing->lastChosenSubItemIndex : item._lastChosen;
  auto pick = [&](int i) {
    last = i;
    // A pick beyond the array's size is dropped, though it still counts as the last one.
    if (out.count < static_cast<int>(out.picked.size()))
      out.picked[static_cast<std::size_t>(out.count++)] = &item.subItems[static_cast<std::size_t>(i)];
  };
  // A single sub-item is taken whatever the mode, even Disabled. A mode number outside 0 to 8 also
  // falls back to the first entry.
  if (n == 1 || mode < 0 || mode > 8) {
    pick(0);
    return out;
  }
  switch (item.SubItemPickMode) {
    case AudioPickSubItemMode::Disabled: break;
    case AudioPickSubItemMode::Random: pick(chooseRandomSubItem(item, true, last, false)); break;
    case AudioPickSubItemMode::RandomNotSameTwice: pick(chooseRandomSubItem(item, false, last, false)); break;
    case AudioPickSubItemMode::RandomNotSameTwiceOddsEvens: pick(chooseRandomSubItem(item, false, last, true)); break;
    // Wraps around: with three entries a last of 2 gives (2 + 1) % 3, which is 0.
    case AudioPickSubItemMode::Sequence: pick((last + 1) % n); break;
    case AudioPickSubItemMode::SequenceWithRandomStart:
      // Only the very first pick is random; the sequence goes on from there.
      pick(last == -1 ? AudioRandom::range(0, n) : (last + 1) % n);
      break;
    case AudioPickSubItemMode::AllSimultaneously: out.all = true; break;
    case AudioPickSubItemMode::TwoSimultaneously:
      pick(chooseRandomSubItem(item, false, last, false));
      // The first pick has already moved last, so this one avoids it and the two differ where the
      // item allows it.
      pick(chooseRandomSubItem(item, false, last, false));
      break;
    // A new object starts with entry 0 and a continued one takes the next entry.
    case AudioPickSubItemMode::StartLoopSequenceWithFirst: pick(existing ? (last + 1) % n : 0); break;
  }
  return out;
}

// --- static plays ---

AudioObject* AudioController::Play(const std::string& id) { return Play(id, 1.0f, 0.0f, 0.0f); }

AudioObject* AudioController::Play(const std::string& id, float volume, float delay, float startTime) {
  AudioController* m = main();
  if (!m) return nullptr;
  engine::Vec3 pos;
  // Without a listener there is no place to put the sound, so nothing is played.
  if (!listenerPlacement(pos)) return nullptr;
  return m->_PlayEx(id, AudioChannelType::Default, volume, pos, nullptr, delay, startTime, 0.0, nullptr, 1.0f);
}

AudioObject* AudioController::Play(const std::string& id, engine::Transform* parent) {
  return Play(id, parent, 1.0f, 0.0f, 0.0f);
}

AudioObject* AudioController::Play(const std::string& id, engine::Transform* parent, float volume, float delay,
                                   float startTime) {
  AudioController* m = main();
  if (!m) return nullptr;
  // Without a parent the sound is placed at the world's origin, not at the listener.
  const engine::Vec3 pos = parent ? parent->position() : engine::Vec3{};
  return m->_PlayEx(id, AudioChannelType::Default, volume, pos, parent, delay, startTime, 0.0, nullptr, 1.0f);
}

AudioObject* AudioController::Play(const std::string& id, engine::Vec3 worldPosition, engine::Transform* parent) {
  return Play(id, worldPosition, parent, 1.0f, 0.0f, 0.0f);
}

AudioObject* AudioController::Play(const std::string& id, engine::Vec3 worldPosition, engine::Transform* parent,
                                   float volume, float delay, float startTime) {
  AudioController* m = main();
  if (!m) return nullptr;
  return m->_PlayEx(id, AudioChannelType::Default, volume, worldPosition, parent, delay, startTime, 0.0, nullptr,
                    1.0f);
}

AudioObject* AudioController::PlayScheduled(const std::string& id, double dspTime, engine::Vec3 worldPosition,
                                            engine::Transform* parent, float volume, float startTime) {
  AudioController* m = main();
  if (!m) return nullptr;
  // A dspTime of 0 means unscheduled further down, so it starts the sound at once and the minimum
  // interval applies again.
  return m->_PlayEx(id, AudioChannelType::Default, volume, worldPosition, parent, 0.0f, startTime, dspTime, nullptr,
                    1.0f);
}

AudioObject* AudioController::PlayAfter(const std::string& id, AudioObject* playing, double deltaDspTime, float volume,
                                        float startTime) {
  AudioController* m = main();
  if (!m) return nullptr;
  engine::audio::AudioSystem* sys = engine::audio::AudioSystem::current();
  // Starts when the playing clip runs out, plus the given offset. With a dsp time of 100.0, a clip
  // of 8.0 that is at 5.0 and an offset of 0.25, the start is at 103.25. If nothing is playing,
  // only the offset counts.
  double t = (sys ? sys->dspTime() : 0.0) + deltaDspTime;
  engine::Vec3 pos{};
  engine::Transform* parent = nullptr;
  if (playing) {
    if (playing->IsPlaying()) t += playing->clipLength() - playing->audioTime();
    pos = playing->transform().position();
    parent = playing->transform().parent();
  }
  return m->_PlayEx(id, AudioChannelType::Default, volume, pos, parent, 0.0f, startTime, t, nullptr, 1.0f);
}

bool AudioController::Stop(const std::string& id, float fadeOutLength) {
  AudioController* m = main();
  if (!m) return false;
  if (!m->findItem(id)) {
    engine::Log::warning("Audio item with name '" + id + "' does not exist");
    return false;
  }
  // Gathered first, as stopping can change which objects count as playing. Paused instances are
  // not included, and the result tells whether there was anything to stop.
  auto objects = GetPlayingAudioObjects(id, false);
  for (AudioObject* o : objects) o->Stop(fadeOutLength);
  return !objects.empty();
}

void AudioController::StopAll(float fadeOutLength) {
  // A negative length counts as 0 for music and ambience but is passed on unchanged to the other
  // sounds. The channels go first, so their references are released.
  StopMusic(fadeOutLength < 0.0f ? 0.0f : fadeOutLength);
  StopAmbienceSound(fadeOutLength < 0.0f ? 0.0f : fadeOutLength);
  for (AudioObject* o : GetPlayingAudioObjects(false)) o->Stop(fadeOutLength);
}

void AudioController::PauseAll(float fade) {
  PauseMusic(fade);
  PauseAmbienceSound(fade);
  for (AudioObject* o : GetPlayingAudioObjects(false)) o->Pause(fade);
}

void AudioController::UnpauseAll(float fade) {
  AudioController* m = main();
  AudioObject* music = current(st().currentMusic);
  AudioObject* amb = current(st().currentAmbience);
  for (AudioObject* o : GetPlayingAudioObjects(true)) {
    if (!o->IsPaused()) continue;
    // Music or ambience that was switched off stays paused. Only switching its channel on again
    // resumes it.
    if (o == music && m && !m->musicEnabled_) continue;
    if (o == amb && m && !m->ambienceEnabled_) continue;
    o->Unpause(fade);
  }
}

void AudioController::PauseCategory(const std::string& name, float fade) {
  AudioObject* music = current(st().currentMusic);
  // The channels are matched by the exact name of their own category, the remaining sounds by
  // DoesBelongToCategory.
  if (music && music->category() && music->category()->Name == name) PauseMusic(fade);
  AudioObject* amb = current(st().currentAmbience);
  if (amb && amb->category() && amb->category()->Name == name) PauseAmbienceSound(fade);
  for (AudioObject* o : GetPlayingAudioObjectsInCategory(name, false)) o->Pause(fade);
}

void AudioController::UnpauseCategory(const std::string& name, float fade) {
  AudioController* m = main();
  AudioObject* music = current(st().currentMusic);
  if (music && music->category() && music->category()->Name == name) UnpauseMusic(fade);
  AudioObject* amb = current(st().currentAmbience);
  if (amb && amb->category() && amb->category()->Name == name) UnpauseAmbienceSound(fade);
  for (AudioObject* o : GetPlayingAudioObjectsInCategory(name, true)) {
    if (!o->IsPaused()) continue;
    // The list also contains the channel objects, so the switches have to be respected here as
    // well; UnpauseMusic above has only covered its own path.
    if (o == music && m && !m->musicEnabled_) continue;
    if (o == amb && m && !m->ambienceEnabled_) continue;
    o->Unpause(fade);
  }
}

void AudioController::StopCategory(const std::string& name, float fade) {
  AudioObject* music = current(st().currentMusic);
  // Goes through StopMusic so that the channel is released as well and does not keep a stopped
  // object.
  if (music && music->category() && music->category()->Name == name) StopMusic(fade < 0.0f ? 0.0f : fade);
  AudioObject* amb = current(st().currentAmbience);
  if (amb && amb->category() && amb->category()->Name == name) StopAmbienceSound(fade < 0.0f ? 0.0f : fade);
  for (AudioObject* o : GetPlayingAudioObjectsInCategory(name, false)) o->Stop(fade);
}

void AudioController::FadeOutCategory(const std::string& name, float len, float startToFadeTime) {
  bool found = false;
  AudioController* m = main();
  if (!m) return;
  std::vector<AudioController*> all{m};
  all.insert(all.end(), m->additional_.begin(), m->additional_.end());
  // Each category of this name fades, in the main and in the additional controllers, so a sound
  // fades whichever of them owns it.
  for (AudioController* c : all)
    for (auto& cat : c->AudioCategories)
      if (cat->Name == name) {
        found = true;
        // The fader gets the current system time first, as the new fade is measured from it.
        cat->fader().time = systemTime();
        cat->fader().FadeOut(len, startToFadeTime);
      }
  if (!found) engine::Log::warning("No audio category with name " + name);
}

void AudioController::FadeInCategory(const std::string& name, float len, bool stopCurrentFadeOut) {
  bool found = false;
  AudioController* m = main();
  if (!m) return;
  std::vector<AudioController*> all{m};
  all.insert(all.end(), m->additional_.begin(), m->additional_.end());
  for (AudioController* c : all)
    for (auto& cat : c->AudioCategories)
      if (cat->Name == name) {
        // One match is enough to count as found; the loop goes on to reach categories of the same
        // name in other controllers.
        found = true;
        cat->fader().time = systemTime();
        cat->fader().FadeIn(len, stopCurrentFadeOut);
      }
  if (!found) engine::Log::warning("No audio category with name " + name);
}

// A paused sound does not count as playing.
bool AudioController::IsPlaying(const std::string& id) { return GetPlayingAudioObjectsCount(id, false) > 0; }

// Returns a separate list, so the caller can stop or pause its entries while walking it.
std::vector<AudioObject*> AudioController::GetPlayingAudioObjects(bool includePaused) {
  std::vector<AudioObject*> out;
  forEachPlaying(includePaused, [&](AudioObject* o) { out.push_back(o); });
  return out;
}

std::vector<AudioObject*> AudioController::GetPlayingAudioObjects(const std::string& id, bool includePaused) {
  auto all = GetPlayingAudioObjects(includePaused);
  std::erase_if(all, [&](AudioObject* o) { return o->audioID != id; });
  return all;
}

std::vector<AudioObject*> AudioController::GetPlayingAudioObjectsInCategory(const std::string& name,
                                                                            bool includePaused) {
  auto all = GetPlayingAudioObjects(includePaused);
  std::erase_if(all, [&](AudioObject* o) { return !o->DoesBelongToCategory(name); });
  return all;
}

int AudioController::GetPlayingAudioObjectsCount(const std::string& id, bool includePaused) {
  int n = 0;
  // Counts without building a list, as _PlayEx asks for this on each play of a limited item.
  forEachPlaying(includePaused, [&](AudioObject* o) { n += o->audioID == id; });
  return n;
}

// --- categories and volumes ---

AudioCategory* AudioController::GetCategory(const std::string& name) {
  AudioController* m = main();
  if (!m) return nullptr;
  // The main controller's categories come first, then those of the additional ones in the order
  // they registered. The first match is returned.
  for (auto& c : m->AudioCategories)
    if (c->Name == name) return c.get();
  for (AudioController* a : m->additional_)
    for (auto& c : a->AudioCategories)
      if (c->Name == name) return c.get();
  return nullptr;
}

float AudioController::GetCategoryVolume(const std::string& name) {
  AudioCategory* c = GetCategory(name);
  if (!c) {
    engine::Log::warning("No audio category with name " + name);
    // An unknown category reads as 0, the same as a silent one; only the warning tells them apart.
    return 0.0f;
  }
  return c->Volume();
}

void AudioController::SetCategoryVolume(const std::string& name, float volume) {
  AudioController* m = main();
  bool found = false;
  if (m) {
    std::vector<AudioController*> all{m};
    all.insert(all.end(), m->additional_.begin(), m->additional_.end());
    for (AudioController* c : all)
      for (auto& cat : c->AudioCategories)
        if (cat->Name == name) {
          found = true;
          // The owner is set before the volume, as a category may not have been through
          // InitializeAudioItems yet.
          cat->audioController = c;
          cat->setVolume(volume);
        }
  }
  if (!found) engine::Log::warning("No audio category with name " + name);
}

void AudioController::reapplyVolumes(AudioCategory* onlyUnder) {
  // Paused sounds are included, so they come back at the new volume.
  for (AudioObject* o : GetPlayingAudioObjects(true)) {
    if (onlyUnder) {
      bool under = false;
      // Climbs the parent chain, so a change to a category also reaches the sounds of the
      // categories below it.
      for (AudioCategory* c = o->category(); c; c = c->parentCategory())
        if (c == onlyUnder) under = true;
      if (!under) continue;
    }
    o->applyBothVolumes();
  }
}

void AudioController::setVolume(float v) {
  if (v == volume_) return;
  volume_ = v;
  reapplyVolumes(nullptr);
}

void AudioController::SetGlobalVolume(float v) {
  AudioController* m = main();
  if (!m) return;
  // Writes the fields directly and applies them once at the end, as setVolume would go through all
  // sounds again for each controller.
  for (AudioController* a : m->additional_) a->volume_ = v;
  m->volume_ = v;
  m->reapplyVolumes(nullptr);
}

float AudioController::GetGlobalVolume() {
  AudioController* m = main();
  return m ? m->volume_ : 1.0f;
}

void AudioController::MuteSound(bool b) {
  AudioController* m = main();
  if (!m) return;
  // The mute is a flag beside the volume, so unmuting returns to the volume that was set.
  m->soundMuted_ = b;
  m->reapplyVolumes(nullptr);
}

bool AudioController::IsSoundMuted() {
  AudioController* m = main();
  return m && m->soundMuted_;
}

engine::audio::AudioListener* AudioController::GetCurrentAudioListener() {
  engine::audio::AudioSystem* s = engine::audio::AudioSystem::current();
  return s ? s->listener() : nullptr;
}

AudioCategory* AudioController::NewCategory(const std::string& name) {
  AudioController* m = main();
  if (!m) return nullptr;
  auto c = std::make_unique<AudioCategory>();
  c->Name = name;
  c->audioController = m;
  m->AudioCategories.push_back(std::move(c));
  m->categoriesValidated_ = false;
  // The pointer stays valid while the list grows, as each category is allocated on its own. It
  // ends with RemoveCategory.
  return m->AudioCategories.back().get();
}

void AudioController::RemoveCategory(const std::string& name) {
  AudioController* m = main();
  if (!m) return;
  // Only the main controller's own categories can be removed, not those of additional ones.
  auto it = std::find_if(m->AudioCategories.begin(), m->AudioCategories.end(),
                         [&](const auto& c) { return c->Name == name; });
  if (it == m->AudioCategories.end()) {
    engine::Log::error("AudioCategory does not exist: " + name);
    return;
  }
  m->AudioCategories.erase(it);
  m->categoriesValidated_ = false;
}

// Takes ownership of the item in each case: without a category it is destroyed and null is
// returned. Without a controller the item is still stored.
AudioItem* AudioController::AddToCategory(AudioCategory* category, std::unique_ptr<AudioItem> item) {
  AudioController* m = main();
  if (!category || !item) return nullptr;
  item->_category = category;
  category->AudioItems.push_back(std::move(item));
  if (m) m->categoriesValidated_ = false;
  return category->AudioItems.back().get();
}

AudioItem* AudioController::AddToCategory(AudioCategory* category, std::shared_ptr<engine::audio::AudioClip> clip,
                                          const std::string& id) {
  auto item = std::make_unique<AudioItem>();
  item->Name = id;
  AudioSubItem sub;
  sub.Clip = std::move(clip);
  item->subItems.push_back(std::move(sub));
  return AddToCategory(category, std::move(item));
}

bool AudioController::RemoveAudioItem(const std::string& id) {
  AudioController* m = main();
  if (!m) return false;
  AudioItem* item = m->findItem(id);
  if (!item || !item->_category) return false;
  auto& items = item->_category->AudioItems;
  std::erase_if(items, [&](const auto& p) { return p.get() == item; });
  // The entry is erased directly, so no rebuild is needed. Another item of the same name, if there
  // is one, is found only after the next rebuild.
  m->audioItems_.erase(id);
  return true;
}

bool AudioController::IsValidAudioID(const std::string& id) { return GetAudioItem(id) != nullptr; }

AudioItem* AudioController::GetAudioItem(const std::string& id) {
  AudioController* m = main();
  return m ? m->findItem(id) : nullptr;
}

void AudioController::DetachAllAudios(engine::SceneObject& object) {
  // Loosens the sounds from the object, so destroying it does not take them along.
  for (AudioObject* o : object.getComponentsInChildren<AudioObject>(true)) o->transform().setParent(nullptr, true);
}

float AudioController::GetAudioItemMaxDistance(const std::string& id) {
  AudioItem* item = GetAudioItem(id);
  if (!item) return 0.0f;
  // The item's own distance comes first, then that of its category's prefab. An unknown id or a
  // missing source gives 0.
  if (item->overrideAudioSourceSettings) return item->audioSource_MaxDistance;
  engine::SceneObject* prefab = item->_category ? item->_category->GetAudioObjectPrefab() : nullptr;
  AudioSource* s = prefab ? prefab->getComponent<AudioSource>() : nullptr;
  return s ? s->maxDistance : 0.0f;
}

void AudioController::UnloadAllAudioClips() {
  // Covers this controller's own categories only, as each controller unloads its own.
  for (auto& cat : AudioCategories)
    for (auto& item : cat->AudioItems)
      for (auto& sub : item->subItems)
        if (sub.Clip) sub.Clip->unload();
}

// --- music and ambience ---

float AudioController::musicCrossFadeTime_In() const {
  return specifyCrossFadeInAndOutSeperately ? _musicCrossFadeTime_In : musicCrossFadeTime;
}
float AudioController::musicCrossFadeTime_Out() const {
  return specifyCrossFadeInAndOutSeperately ? _musicCrossFadeTime_Out : musicCrossFadeTime;
}
float AudioController::ambienceCrossFadeTime_In() const {
  return specifyCrossFadeInAndOutSeperately ? _ambienceSoundCrossFadeTime_In : ambienceSoundCrossFadeTime;
}
float AudioController::ambienceCrossFadeTime_Out() const {
  return specifyCrossFadeInAndOutSeperately ? _ambienceSoundCrossFadeTime_Out : ambienceSoundCrossFadeTime;
}

// Replaces the sound of one channel. The old object is faded out and the new one faded in with the
// channel's own times, and the reference is moved to the new object.
AudioObject* AudioController::playOnChannel(AudioChannelType channel, const std::string& id, float volume,
                                            std::optional<engine::Vec3> position, engine::Transform* parent,
                                            float delay, float startTime) {
  const bool music = channel == AudioChannelType::Music;
  // A channel that is switched off refuses new sounds and leaves its current one as it is.
  if (music ? !musicEnabled_ : !ambienceEnabled_) return nullptr;
  PoolableReference<AudioObject>& ref = music ? st().currentMusic : st().currentAmbience;
  engine::Transform* channelParent = music ? st().musicParent.get() : st().ambienceParent.get();
  engine::Vec3 pos{};
  // The place is taken from the explicit position, then the given parent, then the channel's
  // parent, and last from the front of the listener. It is settled before the old sound is
  // stopped, so a missing listener leaves that one playing.
  if (position) {
    pos = *position;
  } else if (parent) {
    pos = parent->position();
  } else if (channelParent) {
    parent = channelParent;
    pos = parent->position();
  } else if (!listenerPlacement(pos)) {
    return nullptr;
  }
  bool wasPlaying = false;
  if (AudioObject* old = current(ref); old && old->IsPlaying()) {
    old->Stop(music ? musicCrossFadeTime_Out() : ambienceCrossFadeTime_Out());
    wasPlaying = true;
  }
  const float inLen = music ? musicCrossFadeTime_In() : ambienceCrossFadeTime_In();
  // Fades in only if something is being replaced. With a time of 1.5 the old track fades out over
  // 1.5 while the new one starts at multiplier 0 and rises over 1.5; the first track starts at its
  // full volume.
  const bool crossFade = wasPlaying && inLen > 0.0f;
  AudioObject* o = _PlayEx(id, channel, volume, pos, parent, delay, startTime, 0.0, nullptr, crossFade ? 0.0f : 1.0f);
  setCurrent(ref, o);
  if (crossFade && o) o->FadeIn(inLen);
  return current(ref);
}

AudioObject* AudioController::PlayMusic(const std::string& id, float volume, float delay, float startTime) {
  AudioController* m = main();
  if (!m) return nullptr;
  // Music asked for directly ends playlist mode first. Otherwise the end of this track would start
  // the next one of the playlist.
  st().isPlaylistPlaying = false;
  return m->playOnChannel(AudioChannelType::Music, id, volume, std::nullopt, nullptr, delay, startTime);
}

AudioObject* AudioController::PlayMusic(const std::string& id, engine::Transform* parent, float volume, float delay,
                                        float startTime) {
  AudioController* m = main();
  if (!m) return nullptr;
  st().isPlaylistPlaying = false;
  return m->playOnChannel(AudioChannelType::Music, id, volume, std::nullopt, parent, delay, startTime);
}

AudioObject* AudioController::PlayMusic(const std::string& id, engine::Vec3 worldPosition, engine::Transform* parent,
                                        float volume, float delay, float startTime) {
  AudioController* m = main();
  if (!m) return nullptr;
  st().isPlaylistPlaying = false;
  return m->playOnChannel(AudioChannelType::Music, id, volume, worldPosition, parent, delay, startTime);
}

bool AudioController::StopMusic(float fadeOut) { return stopChannel(st().currentMusic, fadeOut); }

bool AudioController::PauseMusic(float fadeOut) { return pauseChannel(st().currentMusic, fadeOut); }

bool AudioController::UnpauseMusic(float fadeIn) {
  AudioController* m = main();
  return m && unpauseChannel(st().currentMusic, m->musicEnabled_, fadeIn);
}

bool AudioController::IsMusicPaused() { return channelPaused(st().currentMusic); }

void AudioController::EnableMusic(bool b) {
  if (AudioController* m = main()) enableChannel(st().currentMusic, m->musicEnabled_, b);
}

bool AudioController::IsMusicEnabled() {
  AudioController* m = main();
  return m && m->musicEnabled_;
}

AudioObject* AudioController::GetCurrentMusic() { return current(st().currentMusic); }

AudioObject* AudioController::PlayAmbienceSound(const std::string& id, float volume, float delay, float startTime) {
  AudioController* m = main();
  // Leaves playlist mode alone, as that concerns only the music channel.
  return m ? m->playOnChannel(AudioChannelType::Ambience, id, volume, std::nullopt, nullptr, delay, startTime) : nullptr;
}

AudioObject* AudioController::PlayAmbienceSound(const std::string& id, engine::Transform* parent, float volume,
                                                float delay, float startTime) {
  AudioController* m = main();
  return m ? m->playOnChannel(AudioChannelType::Ambience, id, volume, std::nullopt, parent, delay, startTime) : nullptr;
}

bool AudioController::StopAmbienceSound(float fadeOut) { return stopChannel(st().currentAmbience, fadeOut); }

bool AudioController::PauseAmbienceSound(float fadeOut) { return pauseChannel(st().currentAmbience, fadeOut); }

bool AudioController::UnpauseAmbienceSound(float fadeIn) {
  AudioController* m = main();
  return m && unpauseChannel(st().currentAmbience, m->ambienceEnabled_, fadeIn);
}

bool AudioController::IsAmbienceSoundPaused() { return channelPaused(st().currentAmbience); }

void AudioController::EnableAmbienceSound(bool b) {
  if (AudioController* m = main()) enableChannel(st().currentAmbience, m->ambienceEnabled_, b);
}

bool AudioController::IsAmbienceSoundEnabled() {
  AudioController* m = main();
  return m && m->ambienceEnabled_;
}

AudioObject* AudioController::GetCurrentAmbienceSound() { return current(st().currentAmbience); }
// Music without a position or parent of its own is attached here. Null brings back the place in
// front of the listener.
void AudioController::setMusicParent(engine::Transform* t) { st().musicParent = t; }
void AudioController::setAmbienceParent(engine::Transform* t) { st().ambienceParent = t; }

// --- playlists ---

Playlist* AudioController::GetPlaylistByName(const std::string& name) {
  // The main controller's playlists come before those of the additional ones. The pointer leads
  // into a vector, so adding a playlist can make it invalid.
  for (Playlist& p : musicPlaylists)
    if (p.name == name) return &p;
  for (AudioController* a : additional_)
    for (Playlist& p : a->musicPlaylists)
      if (p.name == name) return &p;
  return nullptr;
}

std::optional<std::vector<std::string>> AudioController::GetMusicPlaylist(const std::string& name) {
  AudioController* m = main();
  if (!m) return std::nullopt;
  // An empty name means the current playlist. The caller gets a copy, so changing it does not
  // affect the playlist.
  Playlist* p = m->GetPlaylistByName(name.empty() ? m->currentPlaylistName_ : name);
  if (!p) return std::nullopt;
  return p->playlistItems;
}

bool AudioController::SetCurrentMusicPlaylist(const std::string& name) {
  AudioController* m = main();
  if (!m) return false;
  if (!m->GetPlaylistByName(name)) {
    engine::Log::error("Playlist with name " + name + " not found");
    return false;
  }
  // Changes only what the next track is taken from. The current music plays on and the history is
  // kept.
  m->currentPlaylistName_ = name;
  return true;
}

// Returns the index of the track to play next, or -1 when the playlist is over or there is none.
// It records nothing itself; playPlaylistTrack does that.
int AudioController::nextPlaylistTrack() {
  Playlist* p = GetPlaylistByName(currentPlaylistName_);
  if (!p || p->playlistItems.empty()) {
    engine::Log::warning("There is no current playlist set");
    return -1;
  }
  const int c = static_cast<int>(p->playlistItems.size());
  if (c == 1) return 0;
  auto& played = st().playlistPlayed;
  const int pcount = static_cast<int>(played.size());
  if (!shufflePlaylist) {
    // Goes on from the last index played and not from a count, so it stays right after a step
    // back.
    const int next = played.empty() ? 0 : played.back() + 1;
    if (next >= c) return loopPlaylist ? 0 : -1;
    return next;
  }
  int exclude;
  if (!loopPlaylist) {
    if (pcount >= c) return -1;
    // Without looping, each track played so far is barred. With five tracks and three played, two
    // candidates remain, and after five the playlist is over.
    exclude = pcount;
  } else {
    // When looping, only the latest tracks are barred. Twelve tracks give k = 3, so at most 9 are
    // barred and at least 3 remain. Two tracks give k = 2 and a limit of 0, which the next step
    // raises to 1 so that a track does not follow itself.
    const int k = std::clamp(c / 4, 2, 10);
    exclude = std::min(pcount, c - k);
    if (pcount > c - k) exclude = std::max(exclude, 1);
  }
  std::vector<int> candidates;
  for (int i = 0; i < c; ++i) {
    bool recent = false;
    for (int j = 0; j < exclude; ++j)
      if (played[static_cast<std::size_t>(pcount - 1 - j)] == i) recent = true;
    if (!recent) candidates.push_back(i);
  }
  if (candidates.empty()) return -1;
  // The upper bound is exclusive, so the index stays within the list.
  return candidates[static_cast<std::size_t>(AudioRandom::range(0, static_cast<int>(candidates.size())))];
}

int AudioController::previousPlaylistTrack() {
  Playlist* p = GetPlaylistByName(currentPlaylistName_);
  if (!p || p->playlistItems.empty()) return -1;
  const int c = static_cast<int>(p->playlistItems.size());
  if (c == 1) return 0;
  auto& played = st().playlistPlayed;
  if (played.size() > 1) {
    const int last = played.back();
    const int before = played[played.size() - 2];
    // Shuffled playlists go back through the history, the others to the index before.
    const int result = shufflePlaylist ? before : last - 1;
    if (result >= 0) {
      // Drops the current and the previous entry, as playPlaylistTrack adds the result again. From
      // 0, 1, 2 the result is 1, the history shrinks to 0 and then becomes 0, 1.
      played.resize(played.size() - 2);
      return result;
    }
  }
  // Stepping back from the first track wraps to the last one when the playlist loops in order.
  if (!shufflePlaylist && loopPlaylist) return c - 1;
  return -1;
}

AudioObject* AudioController::playPlaylistTrack(int index, float delay) {
  if (index < 0) return nullptr;
  // Recorded before the play, so a track that fails to start counts as played and the next call
  // moves past it.
  st().playlistPlayed.push_back(index);
  Playlist* p = GetPlaylistByName(currentPlaylistName_);
  if (!p || index >= static_cast<int>(p->playlistItems.size())) return nullptr;
  // Calls the channel directly, as PlayMusic would end playlist mode.
  AudioObject* o = playOnChannel(AudioChannelType::Music, p->playlistItems[static_cast<std::size_t>(index)], 1.0f,
                                 std::nullopt, nullptr, delay, 0.0f);
  st().isPlaylistPlaying = true;
  if (o) {
    o->setCurrentPlaylistTrack(true);
    // Overrides the item's own loop setting. A looping source would not end, and the playlist
    // would not move on.
    if (o->primaryAudioSource()) o->primaryAudioSource()->loop = false;
  }
  return o;
}

AudioObject* AudioController::PlayMusicPlaylist(const std::string& name) {
  AudioController* m = main();
  if (!m) return nullptr;
  if (!name.empty()) {
    // An unknown name leaves the current playlist and its music untouched.
    if (!m->GetPlaylistByName(name)) return nullptr;
    m->currentPlaylistName_ = name;
  }
  // With an empty history a playlist in order begins at track 0.
  st().playlistPlayed.clear();
  return m->playPlaylistTrack(m->nextPlaylistTrack(), 0.0f);
}

AudioObject* AudioController::PlayNextMusicOnPlaylist() {
  AudioController* m = main();
  // Skipping works only while a playlist is running and does not start one.
  if (!m || !IsPlaylistPlaying()) return nullptr;
  return m->playPlaylistTrack(m->nextPlaylistTrack(), 0.0f);
}

AudioObject* AudioController::PlayPreviousMusicOnPlaylist() {
  AudioController* m = main();
  if (!m || !IsPlaylistPlaying()) return nullptr;
  return m->playPlaylistTrack(m->previousPlaylistTrack(), 0.0f);
}

bool AudioController::IsPlaylistPlaying() {
  if (!st().isPlaylistPlaying) return false;
  if (!current(st().currentMusic)) {
    // The query corrects the flag itself: once the music channel is empty, the playlist counts as
    // ended.
    st().isPlaylistPlaying = false;
    return false;
  }
  return true;
}

void AudioController::ClearPlaylists() {
  if (AudioController* m = main()) m->musicPlaylists.clear();
}

void AudioController::AddPlaylist(const std::string& name, std::vector<std::string> ids) {
  if (AudioController* m = main()) m->musicPlaylists.push_back(Playlist{name, std::move(ids)});
}

int AudioController::EnqueueMusic(const std::string& id) {
  AudioController* m = main();
  if (!m) return 0;
  Playlist* p = m->GetPlaylistByName(m->currentPlaylistName_);
  // Without a current playlist a new default one takes the id.
  if (!p) {
    m->musicPlaylists.push_back(Playlist{});
    // Taken only after the insertion, which may have moved the playlists in memory.
    p = &m->musicPlaylists.back();
    m->currentPlaylistName_ = p->name;
  }
  p->playlistItems.push_back(id);
  // The new length of the playlist; 0 means there was no controller.
  return static_cast<int>(p->playlistItems.size());
}

void AudioController::notifyPlaylistTrackEnded(AudioObject& track) {
  // Only the end of the current track moves the playlist on. One that has been replaced and is
  // fading out is no longer current, so its end is ignored.
  if (!st().isPlaylistPlaying || current(st().currentMusic) != &track) return;
  const int next = nextPlaylistTrack();
  // At the end of the playlist next is -1, which yields null and leads into the branch below. A
  // track that fails to start ends the playlist in the same way.
  AudioObject* o = playPlaylistTrack(next, delayBetweenPlaylistTracks);
  if (!o) {
    // Cleared before the event, so a handler that starts another playlist does not have it
    // switched off again.
    st().isPlaylistPlaying = false;
    if (playlistFinishedEvent)
      if (Playlist* p = GetPlaylistByName(currentPlaylistName_)) playlistFinishedEvent(*p);
  }
}

}  // namespace Vt::Sonbox
