// One playing sound: the handle and component the controller configures for one sub-item. It
// runs on its own each frame (fades, volume changes, loop sequences, the end of play, its
// completely-played callback) and goes back to the pool when done. Callers keep it through a
// PoolableReference, which turns null once the object serves no longer their play.
#pragma once
#include <functional>
#include <string>

#include "audio/sonbox/audio_fader.h"
#include "audio/sonbox/audio_items.h"
#include "engine/core/host_behaviour.h"

namespace engine::audio {
class AudioSource;
class AudioMixerGroup;
}

namespace Vt::Sonbox {

// Playback state is kept in two parallel halves, primary and secondary: a source, a sub-item, a
// fader, a fade volume, and paused and was-playing flags for each. The inline queries
// (audioItem(), volumeTotal(), the fading checks, IsPlaying()) answer for the primary half alone,
// so a sound still running on the secondary source does not show up in them.
class AudioObject : public engine::HostBehaviour {
  ENGINE_TYPE(AudioObject, "Vt.Sonbox.AudioObject", engine::HostBehaviour)

 public:
  using AudioEventDelegate = std::function<void(AudioObject&)>;
  static constexpr float VOLUME_TRANSFORM_POWER = 1.6f;
  static float TransformVolume(float v);
  static float InverseTransformVolume(float v);
  static float TransformPitch(float semitones);
  static float InverseTransformPitch(float pitch);

  AudioObject() = default;
  // Copies the base only. Each member declared here starts from its own initialiser instead, so a
  // copy has no category, sub-item, controller or sources, counts as inactive and is not marked as
  // registered. Adding a member does not make it travel with a copy; it would have to be named
  // here.
  AudioObject(const AudioObject& o) : HostBehaviour(o) {}

  std::string audioID;
  AudioChannelType channel = AudioChannelType::Default;
  AudioEventDelegate completelyPlayedDelegate;
  bool stopAfterFadeOut = true;

  [[nodiscard]] AudioCategory* category() const { return category_; }
  void setCategory(AudioCategory* c) { category_ = c; }
  [[nodiscard]] AudioSubItem* subItem() const { return subItemPrimary_; }
  void setSubItem(AudioSubItem* s) { subItemPrimary_ = s; }
  // The item is reached through the primary sub-item and is null while none is set, so callers
  // have to check it.
  [[nodiscard]] AudioItem* audioItem() const { return subItemPrimary_ ? subItemPrimary_->_item : nullptr; }
  [[nodiscard]] engine::audio::AudioSource* primaryAudioSource() const { return source1_; }
  [[nodiscard]] engine::audio::AudioSource* secondaryAudioSource() const { return source2_; }
  [[nodiscard]] double audioObjectTime() const { return audioObjectTime_; }

  [[nodiscard]] float volume();
  void setVolume(float v);
  [[nodiscard]] float volumeItem() const;
  void setVolumeItem(float v);
  [[nodiscard]] float volumeTotalWithoutFade();
  // The primary fade comes in as a last factor: 0.8 without fade and a fade at 0.5 give 0.4. The
  // secondary fade plays no part.
  [[nodiscard]] float volumeTotal() { return volumeTotalWithoutFade() * volumeFromPrimaryFade_; }
  [[nodiscard]] float clipLength() const;
  [[nodiscard]] float audioTime() const;
  void setAudioTime(float t);
  // A plain difference with no clamp of its own: a length of 10 and a time of 4 give 6, and a time
  // beyond the length gives a negative result.
  [[nodiscard]] float timeUntilEnd() const { return clipLength() - audioTime(); }
  [[nodiscard]] float pitch() const;
  void setPitch(float p);
  [[nodiscard]] float pan() const;
  void setPan(float p);
  [[nodiscard]] double playCalledAtTime() const { return playTime_; }
  [[nodiscard]] double startedPlayingAtTime() const { return playStartTimeSystem_; }
  [[nodiscard]] double scheduledPlayingAtDspTime() const { return playScheduledTimeDsp_; }
  void setScheduledPlayingAtDspTime(double t);
  [[nodiscard]] bool isFadingOut() const { return primaryFader_.isFadingOut(); }
  [[nodiscard]] bool isFadeOutComplete() const { return primaryFader_.isFadingOutComplete(); }
  [[nodiscard]] bool isFadingIn() const { return primaryFader_.isFadingIn(); }
  [[nodiscard]] bool isFadingOutOrScheduled() const { return primaryFader_.isFadingOutOrScheduled(); }
  [[nodiscard]] bool isInactive() const { return isInactive_; }
  [[nodiscard]] bool isCurrentPlaylistTrack() const { return isCurrentPlaylistTrack_; }
  void setCurrentPlaylistTrack(bool b) { isCurrentPlaylistTrack_ = b; }

  void Play(float delay = 0.0f);
  void PlayScheduled(double dspTime);
  AudioObject* PlayNow(const std::string& id, float delay = 0.0f, float volume = 1.0f, float startTime = 0.0f);
  AudioObject* PlayAfter(const std::string& id, double deltaDspTime = 0.0, float volume = 1.0f, float startTime = 0.0f);
  // Hands on -1 as the fade length, not 0, with no delay. The two-argument overload therefore
  // receives negative lengths as ordinary input and has to keep accepting them.
  void Stop() { Stop(-1.0f, 0.0f); }
  void Stop(float fadeOutLength) { Stop(fadeOutLength, 0.0f); }
  void Stop(float fadeOutLength, float startToFadeTime);
  void FadeOut(float fadeOutLength) { FadeOut(fadeOutLength, 0.0f); }
  void FadeOut(float fadeOutLength, float startToFadeTime);
  void FadeIn(float fadeInTime);
  void FinishSequence();
  void Pause() { Pause(0.0f); }
  void Pause(float fadeOutTime);
  void Unpause() { Unpause(0.0f); }
  void Unpause(float fadeInTime);
  [[nodiscard]] bool IsPaused(bool returnTrueIfStillFadingOut = true) const;
  [[nodiscard]] bool IsPlaying() const { return IsPrimaryPlaying(); }
  [[nodiscard]] bool IsPrimaryPlaying() const;
  [[nodiscard]] bool IsSecondaryPlaying() const;
  void SwitchAudioSources();
  [[nodiscard]] bool DoesBelongToCategory(const std::string& categoryName) const;
  void DestroyAudioObject();
  // Only records the flag. The call itself neither pauses nor resumes a source.
  void SetApplicationPaused(bool paused) { applicationPaused_ = paused; }
  // The controller `c` (and its categories) goes away: the object stops and lets go of both.
  void forgetController(const AudioController* c);

  // Used by the controller's play path.
  void setPlayValues(float volumeFromScriptCall, float volumeExcludingCategory) {
    // Both factors are merely stored; no source is touched until a volume is applied, so a caller
    // that changes them during play still needs applyPrimaryVolume() or applyBothVolumes().
    volumeFromScriptCall_ = volumeFromScriptCall;
    volumeExcludingCategory_ = volumeExcludingCategory;
  }
  [[nodiscard]] float volumeFromScriptCall() const { return volumeFromScriptCall_; }
  // Starts at -1, which is no valid index, so an object without a choice cannot be confused with
  // one that chose sub-item 0.
  int lastChosenSubItemIndex = -1;
  void applyPrimaryVolume(float startVolumeMultiplier = 1.0f);
  void applyBothVolumes();
  void saveSourceSettings(bool withDistances);
  [[nodiscard]] engine::audio::AudioMixerGroup* templateMixerGroup() const { return mixerGroup_; }
  // The registry of live audio objects (registration order).
  static const std::vector<AudioObject*>& registered();
  // The per-frame update (also callable by tests right after a play).
  void update();

 protected:
  void onCreate() override;
  void onDestroy() override;
  void onEnable() override;
  void onDisable() override;
  // The frame hook and a manual call share the same update(), so calling it by hand runs an
  // additional step on top of the frame's own.
  void onFrame() override { update(); }

 private:
  void ensureRegistered();
  void stopNow();
  void refreshFadeVolumes();
  void autoEndFadeOut();
  void scheduleNextLoopPart();
  [[nodiscard]] bool inLoopSequenceMode() const;
  void pauseNow();
  [[nodiscard]] float equalPower(float f) const;
  [[nodiscard]] static float sourceTime(const engine::audio::AudioSource* s);
  void applySecondaryVolume();

  // A raw pointer that setCategory() stores as given and that keeps nothing alive. The category
  // has to outlast its use here, or be dropped first through forgetController().
  AudioCategory* category_ = nullptr;
  AudioSubItem* subItemPrimary_ = nullptr;
  AudioSubItem* subItemSecondary_ = nullptr;
  int pauseCoroutineCounter_ = 0;
  bool areSources1and2Swapped_ = false;
  float volumeExcludingCategory_ = 1.0f;
  // The fade factors start at 1, the neutral value of a product, so a sound that never fades keeps
  // its full volume.
  float volumeFromPrimaryFade_ = 1.0f;
  float volumeFromSecondaryFade_ = 1.0f;
  float volumeFromScriptCall_ = 1.0f;
  bool paused_ = false;
  bool applicationPaused_ = false;
  AudioFader primaryFader_;
  AudioFader secondaryFader_;
  // The play times start at -1 because 0 can be a genuine clock reading. The public getters return
  // them unfiltered, so callers can see the -1 too.
  double playTime_ = -1.0;
  double playStartTimeLocal_ = -1.0;
  double playStartTimeSystem_ = -1.0;
  double playScheduledTimeDsp_ = -1.0;
  double audioObjectTime_ = 0.0;
  // True from the start: a newly made object counts as inactive until a play clears this.
  bool isInactive_ = true;
  bool stopRequested_ = false;
  bool finishSequence_ = false;
  int loopSequenceCount_ = 0;
  bool pauseWithFadeOutRequested_ = false;
  double dspTimeRemainingAtPause_ = -1.0;
  AudioController* audioController_ = nullptr;
  bool isCurrentPlaylistTrack_ = false;
  float savedMinDistance_ = 1.0f, savedMaxDistance_ = 500.0f, savedSpatialBlend_ = 0.0f, savedPan_ = 0.0f;
  bool savedDistances_ = false;
  engine::audio::AudioMixerGroup* mixerGroup_ = nullptr;
  // The source getters read these two pointers on each call, so a caller should ask again after
  // SwitchAudioSources() and not hold on to an earlier result.
  engine::audio::AudioSource* source1_ = nullptr;
  engine::audio::AudioSource* source2_ = nullptr;
  bool primaryPaused_ = false, secondaryPaused_ = false;
  bool primaryWasPlayingWhenDisabled_ = false, secondaryWasPlayingWhenDisabled_ = false;
  bool primaryWasPlayingLastUpdate_ = false, secondaryWasPlayingLastUpdate_ = false;
  bool registered_ = false;
  // A value below silence, so a comparison with a real volume, even 0, cannot match before one has
  // been recorded.
  float lastAppliedPrimary_ = -1.0f, lastAppliedSecondary_ = -1.0f;
  // The waits of a delayed stop and of a pause fade, on the engine's scaled time.
  double pendingStopAt_ = -1.0;
  float pendingStopLength_ = -1.0f;
  double pendingPauseAt_ = -1.0;
  int pendingPauseCounter_ = 0;
};

}  // namespace Vt::Sonbox
