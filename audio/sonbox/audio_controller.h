// The one scene component every sound goes through: a tree of categories holding items by id,
// sub-item choice, minimum interval and instance limits, pooled audio objects, category
// pause/stop/fade, a music and an ambience channel with cross-fades, and music playlists.
#pragma once
#include <array>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "audio/sonbox/audio_items.h"
#include "audio/sonbox/audio_object.h"
#include "engine/base/math/vec3.h"
#include "framework/objects/poolable_reference.h"
#include "framework/singletons/singleton_host_behaviour.h"

namespace engine {
// Only named here, because the declarations below use Transform through pointers and never need
// its full definition.
class Transform;
}

namespace Vt::Sonbox {

// Tracks are stored as item ids, so a playlist owns neither items nor clips.
struct Playlist {
  std::string name = "Default";
  std::vector<std::string> playlistItems;
};

// Callers go through the static functions, while audio objects call back into instance methods
// such as PlayAudioItem, findItem and notifyPlaylistTrackEnded. Categories and audio objects keep
// raw pointers to their controller, so they have to let go of it before it dies;
// AudioObject::forgetController() does this for one object.
class AudioController : public Essentials::SingletonHostBehaviour<AudioController> {
  ENGINE_TYPE(AudioController, "Vt.Sonbox.AudioController", Essentials::SingletonHostBehaviour<AudioController>)

 public:
  // The clock advances before any audio object updates.
  static void reflect(engine::TypeBuilder<AudioController>& t) { t.executionOrder(-500); }

  AudioController() = default;
  // The categories sit in unique_ptrs, which cannot be copied, so a defaulted copy constructor
  // would not build and the copying has to be written by hand.
  AudioController(const AudioController& o);
  ~AudioController() override;
  // An additional controller answers false, so it does not count as the singleton and can stand
  // beside the main controller.
  bool isSingletonObject() const override { return !isAdditionalAudioController_; }

  // Configuration.
  engine::SceneObject* AudioObjectPrefab = nullptr;
  bool Persistent = false;
  bool UnloadAudioClipsOnDestroy = false;
  bool UsePooledAudioObjects = true;
  bool PlayWithZeroVolume = false;
  // AudioObject::equalPower() reads this from the instance doesInstanceExist() returns, not from
  // the object's own controller. It bends every fade of an object's sources, not just cross-fades
  // between two sounds.
  bool EqualPowerCrossfade = false;
  float musicCrossFadeTime = 0.0f;
  float ambienceSoundCrossFadeTime = 0.0f;
  bool specifyCrossFadeInAndOutSeperately = false;
  float _musicCrossFadeTime_In = 0.0f, _musicCrossFadeTime_Out = 0.0f;
  float _ambienceSoundCrossFadeTime_In = 0.0f, _ambienceSoundCrossFadeTime_Out = 0.0f;
  // Child categories and audio objects point at categories directly. Holding each one by
  // unique_ptr keeps its address fixed when the vector grows.
  std::vector<std::unique_ptr<AudioCategory>> AudioCategories;
  // Starts with one empty playlist named "Default". Playlists are held by value, so a pointer to
  // one can dangle once the vector grows.
  std::vector<Playlist> musicPlaylists{Playlist{}};
  // Empty until set. Calling an empty std::function throws std::bad_function_call, so test it
  // before the call.
  std::function<void(const Playlist&)> playlistFinishedEvent;
  bool loopPlaylist = false;
  bool shufflePlaylist = false;
  // While this is on, the object playing the current playlist track skips its automatic end fade
  // and reports the track as ended early, so that the next one can overlap it.
  bool crossfadePlaylist = false;
  float delayBetweenPlaylistTracks = 1.0f;
  bool isAdditionalAudioController_ = false;

  // Static operations on the main controller.
  static AudioObject* Play(const std::string& audioID);
  // Pass 0.0f, not 0, for a silent start: an integer 0 converts equally well to the Transform* of
  // the next overload, and the call becomes ambiguous.
  static AudioObject* Play(const std::string& audioID, float volume, float delay = 0.0f, float startTime = 0.0f);
  static AudioObject* Play(const std::string& audioID, engine::Transform* parentObj);
  static AudioObject* Play(const std::string& audioID, engine::Transform* parentObj, float volume, float delay = 0.0f,
                           float startTime = 0.0f);
  static AudioObject* Play(const std::string& audioID, engine::Vec3 worldPosition, engine::Transform* parentObj = nullptr);
  // The volume has no default, because with one a call giving only a position and a parent would
  // match this form and the one above.
  static AudioObject* Play(const std::string& audioID, engine::Vec3 worldPosition, engine::Transform* parentObj,
                           float volume, float delay = 0.0f, float startTime = 0.0f);
  // dspTime is an absolute time on the audio system's clock, neither a delay nor a systemTime()
  // value.
  static AudioObject* PlayScheduled(const std::string& audioID, double dspTime, engine::Vec3 worldPosition,
                                    engine::Transform* parentObj = nullptr, float volume = 1.0f, float startTime = 0.0f);
  static AudioObject* PlayAfter(const std::string& audioID, AudioObject* playingAudio, double deltaDspTime = 0.0,
                                float volume = 1.0f, float startTime = 0.0f);
  // AudioObject::Stop reads a negative length as "use the sub-item's own FadeOut", whereas 0 stops
  // at once.
  static bool Stop(const std::string& audioID) { return Stop(audioID, -1.0f); }
  static bool Stop(const std::string& audioID, float fadeOutLength);
  static void StopAll(float fadeOutLength = -1.0f);
  static void PauseAll(float fadeOutLength = 0.0f);
  static void UnpauseAll(float fadeInLength = 0.0f);
  static void PauseCategory(const std::string& categoryName, float fadeOutLength = 0.0f);
  static void UnpauseCategory(const std::string& categoryName, float fadeInLength = 0.0f);
  static void StopCategory(const std::string& categoryName, float fadeOutLength = -1.0f);
  static void FadeOutCategory(const std::string& name, float fadeOutLength, float startToFadeTime = 0.0f);
  // In AudioFader::FadeIn, stopCurrentFadeOut drops a running fade-out and carries on from its
  // level. Without it the two fades stay active and their factors multiply.
  static void FadeInCategory(const std::string& name, float fadeInTime, bool stopCurrentFadeOut = true);
  static bool IsPlaying(const std::string& audioID);
  static std::vector<AudioObject*> GetPlayingAudioObjects(bool includePausedAudio = false);
  static std::vector<AudioObject*> GetPlayingAudioObjects(const std::string& audioID, bool includePausedAudio = false);
  // A literal id must not turn into the bool of the form above.
  static std::vector<AudioObject*> GetPlayingAudioObjects(const char* audioID, bool includePausedAudio = false) {
    // The explicit std::string selects the overload above; passing the bare pointer on would call
    // this same function without end.
    return GetPlayingAudioObjects(std::string(audioID), includePausedAudio);
  }
  static std::vector<AudioObject*> GetPlayingAudioObjectsInCategory(const std::string& categoryName,
                                                                    bool includePausedAudio = false);
  static int GetPlayingAudioObjectsCount(const std::string& audioID, bool includePausedAudio = false);
  static AudioCategory* GetCategory(const std::string& name);
  static float GetCategoryVolume(const std::string& name);
  static void SetCategoryVolume(const std::string& name, float volume);
  static void SetGlobalVolume(float volume);
  static float GetGlobalVolume();
  static void MuteSound(bool b);
  static bool IsSoundMuted();
  static engine::audio::AudioListener* GetCurrentAudioListener();
  static AudioCategory* NewCategory(const std::string& categoryName);
  static void RemoveCategory(const std::string& categoryName);
  // Ownership of the item moves in through the unique_ptr, so the returned pointer must not be
  // deleted by the caller.
  static AudioItem* AddToCategory(AudioCategory* category, std::unique_ptr<AudioItem> audioItem);
  static AudioItem* AddToCategory(AudioCategory* category, std::shared_ptr<engine::audio::AudioClip> clip,
                                  const std::string& audioID);
  static bool RemoveAudioItem(const std::string& audioID);
  static bool IsValidAudioID(const std::string& audioID);
  static AudioItem* GetAudioItem(const std::string& audioID);
  static void DetachAllAudios(engine::SceneObject& object);
  static float GetAudioItemMaxDistance(const std::string& audioID);
  // Every sub-item sequence starts over (the simulation's seed reset).
  static void ResetAllSequences();

  // Music and ambience channels.
  static AudioObject* PlayMusic(const std::string& audioID, float volume = 1.0f, float delay = 0.0f, float startTime = 0.0f);
  static AudioObject* PlayMusic(const std::string& audioID, engine::Transform* parentObj, float volume = 1.0f,
                                float delay = 0.0f, float startTime = 0.0f);
  static AudioObject* PlayMusic(const std::string& audioID, engine::Vec3 worldPosition, engine::Transform* parentObj,
                                float volume = 1.0f, float delay = 0.0f, float startTime = 0.0f);
  static bool StopMusic(float fadeOut = 0.0f);
  static bool PauseMusic(float fadeOut = 0.0f);
  static bool UnpauseMusic(float fadeIn = 0.0f);
  static bool IsMusicPaused();
  static void EnableMusic(bool b);
  static bool IsMusicEnabled();
  static AudioObject* GetCurrentMusic();
  static AudioObject* PlayAmbienceSound(const std::string& audioID, float volume = 1.0f, float delay = 0.0f,
                                        float startTime = 0.0f);
  static AudioObject* PlayAmbienceSound(const std::string& audioID, engine::Transform* parentObj, float volume = 1.0f,
                                        float delay = 0.0f, float startTime = 0.0f);
  static bool StopAmbienceSound(float fadeOut = 0.0f);
  static bool PauseAmbienceSound(float fadeOut = 0.0f);
  static bool UnpauseAmbienceSound(float fadeIn = 0.0f);
  static bool IsAmbienceSoundPaused();
  static void EnableAmbienceSound(bool b);
  static bool IsAmbienceSoundEnabled();
  static AudioObject* GetCurrentAmbienceSound();
  static void setMusicParent(engine::Transform* t);
  static void setAmbienceParent(engine::Transform* t);

  // Playlists.
  Playlist* GetPlaylistByName(const std::string& name);
  // The result is a copy, so editing it leaves the stored playlist alone. An empty optional can be
  // told apart from a playlist without tracks.
  static std::optional<std::vector<std::string>> GetMusicPlaylist(const std::string& playlistName = "");
  static bool SetCurrentMusicPlaylist(const std::string& playlistName);
  static AudioObject* PlayMusicPlaylist(const std::string& playlistName = "");
  static AudioObject* PlayNextMusicOnPlaylist();
  static AudioObject* PlayPreviousMusicOnPlaylist();
  static bool IsPlaylistPlaying();
  static void ClearPlaylists();
  static void AddPlaylist(const std::string& playlistName, std::vector<std::string> ids);
  static int EnqueueMusic(const std::string& audioID);

  // Instance operations.
  void UnloadAllAudioClips();
  void InitializeAudioItems();
  // Multiplied on top of the category total for each object: a category total of 0.8, an object
  // volume of 1 and 0.5 here give 0.4 before the volume curve is applied.
  [[nodiscard]] float Volume() const { return volume_; }
  void setVolume(float v);
  bool DisableAudio = false;
  // Muting silences objects on the Default channel only; AudioObject::volumeTotalWithoutFade()
  // lets music and ambience through.
  [[nodiscard]] bool soundMuted() const { return soundMuted_; }
  [[nodiscard]] bool musicEnabled() const { return musicEnabled_; }
  [[nodiscard]] bool ambienceSoundEnabled() const { return ambienceEnabled_; }
  [[nodiscard]] bool isAdditionalAudioController() const { return isAdditionalAudioController_; }
  [[nodiscard]] float musicCrossFadeTime_In() const;
  // With crossfadePlaylist on, a track reports its end once audioTime() passes clipLength() minus
  // this value. For a 180 s clip and 3 s here, that is just after 177 s.
  [[nodiscard]] float musicCrossFadeTime_Out() const;
  [[nodiscard]] float ambienceCrossFadeTime_In() const;
  [[nodiscard]] float ambienceCrossFadeTime_Out() const;
  // Category faders run on this clock: AudioCategory::VolumeTotal() copies it into the fader
  // before reading it.
  static double systemTime();
  // Each audio object adds this to a clock of its own in update(), and leaves it out while paused,
  // so its fades stand still during a pause.
  static double systemDeltaTime();

  // The play path (used by audio objects too).
  AudioObject* _PlayEx(const std::string& id, AudioChannelType channel, float volume, engine::Vec3 position,
                       engine::Transform* parent, float delay, float startTime, double dspTime,
                       AudioObject* existing, float startVolumeMultiplier);
  // A non-null existing is the audio object to play on. AudioObject::PlayNow() passes itself with
  // a dspTime of 0, and scheduleNextLoopPart() passes itself with the audio-clock time at which
  // the next part should start.
  AudioObject* PlayAudioItem(AudioItem& item, float volume, engine::Vec3 position, engine::Transform* parent,
                             float delay, float startTime, AudioObject* existing, double dspTime,
                             AudioChannelType channel, float startVolumeMultiplier);
  // A playlist track ended or reached its cross-fade point.
  void notifyPlaylistTrackEnded(AudioObject& track);
  // AudioCategory::setVolume() passes itself here. An audio object refreshes its secondary source
  // only when that source's fade value changes, so a new category volume has to be pushed to it.
  void reapplyVolumes(AudioCategory* onlyUnder);
  // Callers must be ready for null; AudioObject::PlayNow() takes it to mean an unknown id, logs a
  // warning and plays nothing.
  AudioItem* findItem(const std::string& id);

 protected:
  void onCreate() override;
  void onEnable() override;
  void onDisable() override;
  void onDestroy() override;
  void onFrame() override;

 private:
  AudioObject* PlayAudioSubItem(AudioSubItem& sub, float volume, engine::Vec3 position, engine::Transform* parent,
                                float delay, float startTime, AudioObject* existing, double dspTime,
                                AudioChannelType channel, float startVolumeMultiplier);
  // The sub-items one play starts: all of the item's, or the (at most two) picked ones; no list
  // is built per play.
  struct SubItemChoice {
    // Sub-items are stored by value in AudioItem::subItems, so pointers to them hold only while
    // that vector is left unchanged.
    std::array<AudioSubItem*, 2> picked{};
    int count = 0;
    bool all = false;
  };
  SubItemChoice chooseSubItems(AudioItem& item, AudioObject* existing);
  static int chooseRandomSubItem(AudioItem& item, bool allowSame, int last, bool oddsEvens);
  // An empty position means that the caller gave none, which a zero vector could not express since
  // the origin is a valid place.
  AudioObject* playOnChannel(AudioChannelType channel, const std::string& id, float volume,
                             std::optional<engine::Vec3> position, engine::Transform* parent, float delay,
                             float startTime);
  int nextPlaylistTrack();
  int previousPlaylistTrack();
  AudioObject* playPlaylistTrack(int index, float delay);
  void advanceClock();
  void validatePrefab(engine::SceneObject* prefab);
  void registerAdditional(AudioController& c);

  // Kept as a name rather than a pointer, so it stays valid when musicPlaylists reallocates.
  std::string currentPlaylistName_;
  bool musicEnabled_ = true;
  bool ambienceEnabled_ = true;
  bool soundMuted_ = false;
  bool categoriesValidated_ = false;
  // Owns nothing: the items belong to their categories' AudioItems, so an entry must go when its
  // item does.
  std::map<std::string, AudioItem*> audioItems_;
  float volume_ = 1.0f;
  // Non-owning pointers, so a controller must be taken out of this list before it is destroyed.
  std::vector<AudioController*> additional_;
};

}  // namespace Vt::Sonbox
