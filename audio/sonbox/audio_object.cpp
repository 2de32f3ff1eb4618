/*
 * Plays sounds on up to two audio sources, so that the parts of a looping sequence can overlap.
 * The controller prepares and starts an object; update() then advances the object's own clock,
 * carries out delayed stops and pauses, schedules the next loop part, starts end fades and writes
 * volumes. Both faders follow that clock, which stands still during a pause. Once neither source
 * plays, update() reports the end and gives the object back through the pool controller. Objects
 * are reused, so onCreate() has to reset what an earlier sound left behind.
 */
#include "audio/sonbox/audio_object.h"

#include <algorithm>
#include <cmath>
#include <numbers>

#include "audio/sonbox/audio_controller.h"
#include "engine/audio/audio_source.h"
#include "engine/audio/audio_system.h"
#include "engine/base/log.h"
#include "audio/sonbox/audio_random.h"
#include "engine/core/scene_object.h"
#include "engine/loop/time.h"
#include "framework/objects/object_pool_controller.h"

namespace Vt::Sonbox {

using engine::audio::AudioSource;

namespace {
// Being a function-local static, the list is built at first use and does not depend on the
// initialization order of other files. It holds plain pointers, so onDestroy() has to remove the
// object.
std::vector<AudioObject*>& registry() {
  static std::vector<AudioObject*> r;
  return r;
}
double dspNow() {
  engine::audio::AudioSystem* s = engine::audio::AudioSystem::current();
  return s ? s->dspTime() : 0.0;
}
}  // namespace

const std::vector<AudioObject*>& AudioObject::registered() { return registry(); }

float AudioObject::TransformVolume(float v) { return v <= 0.0f ? 0.0f : std::pow(v, VOLUME_TRANSFORM_POWER); }
float AudioObject::InverseTransformVolume(float v) { return v <= 0.0f ? 0.0f : std::pow(v, 1.0f / VOLUME_TRANSFORM_POWER); }
// A shift of 12 semitones gives a pitch of 2, and -12 gives 0.5.
float AudioObject::TransformPitch(float semitones) { return std::pow(2.0f, semitones / 12.0f); }
float AudioObject::InverseTransformPitch(float pitch) { return 12.0f * std::log2(pitch); }

void AudioObject::onCreate() {
  if (registered_) {
    engine::Log::warning("RegisteredComponent: Awake() not correctly called. Object: " + sceneObject().name(), this);
  } else {
    registry().push_back(this);
    registered_ = true;
  }
  primaryFader_.Set0();
  secondaryFader_.Set0();
  if (!source1_) {
    source1_ = getComponent<AudioSource>();
    if (!source1_) engine::Log::error("AudioObject does not have an AudioSource component!", this);
  } else if (areSources1and2Swapped_) {
    // An odd number of switches during the last use left the sources exchanged. They are put back
    // first, because the output group saved below must come from the original source.
    std::swap(source1_, source2_);
  }
  areSources1and2Swapped_ = false;
  mixerGroup_ = source1_ ? source1_->outputGroup : nullptr;
  audioID.clear();
  channel = AudioChannelType::Default;
  subItemPrimary_ = subItemSecondary_ = nullptr;
  completelyPlayedDelegate = nullptr;
  pauseCoroutineCounter_ = 0;
  volumeExcludingCategory_ = volumeFromPrimaryFade_ = volumeFromSecondaryFade_ = volumeFromScriptCall_ = 1.0f;
  paused_ = applicationPaused_ = false;
  playTime_ = playStartTimeLocal_ = playStartTimeSystem_ = playScheduledTimeDsp_ = -1.0;
  audioObjectTime_ = 0.0;
  isInactive_ = true;
  stopRequested_ = finishSequence_ = false;
  loopSequenceCount_ = 0;
  stopAfterFadeOut = true;
  pauseWithFadeOutRequested_ = false;
  dspTimeRemainingAtPause_ = -1.0;
  isCurrentPlaylistTrack_ = false;
  lastChosenSubItemIndex = -1;
  primaryPaused_ = secondaryPaused_ = false;
  primaryWasPlayingWhenDisabled_ = secondaryWasPlayingWhenDisabled_ = false;
  primaryWasPlayingLastUpdate_ = secondaryWasPlayingLastUpdate_ = false;
  savedDistances_ = false;
  pendingStopAt_ = pendingPauseAt_ = -1.0;
  // TransformVolume() never returns a negative value, so -1 makes the next apply write to the
  // source whatever the volume is.
  lastAppliedPrimary_ = lastAppliedSecondary_ = -1.0f;
  audioController_ = AudioController::doesInstanceExist();
  category_ = nullptr;
}

void AudioObject::onDestroy() {
  const auto* pooled = getComponent<Essentials::PoolableObject>();
  if (!registered_ && pooled && pooled->isDeactivated()) return;  // torn down while parked in its pool
  if (!registered_) {
    engine::Log::warning("RegisteredComponent: OnDestroy() not correctly called. Object: " + sceneObject().name() +
                             " isRegistered:false isUnregistered:true",
                         this);
  } else {
    std::erase(registry(), this);
    registered_ = false;
  }
  if (source1_) {
    // Distances and spatial blend are put back only if saveSourceSettings() stored them, and on
    // both sources, since the second one copied its values from the first.
    if (savedDistances_) {
      for (AudioSource* s : {source1_, source2_}) {
        if (!s) continue;
        s->minDistance = savedMinDistance_;
        s->maxDistance = savedMaxDistance_;
        s->spatialBlend = savedSpatialBlend_;
      }
    }
    source1_->pan = savedPan_;
    source1_->stop();
    source1_->setClip(nullptr);
    source1_->outputGroup = mixerGroup_;
  }
  if (source2_) {
    source2_->stop();
    source2_->setClip(nullptr);
  }
  savedDistances_ = false;
  audioController_ = nullptr;
  subItemPrimary_ = subItemSecondary_ = nullptr;
  category_ = nullptr;
  completelyPlayedDelegate = nullptr;
  isInactive_ = true;
}

void AudioObject::onEnable() {
  if (primaryWasPlayingWhenDisabled_ && source1_) source1_->play();
  if (secondaryWasPlayingWhenDisabled_ && source2_) source2_->play();
  primaryWasPlayingWhenDisabled_ = secondaryWasPlayingWhenDisabled_ = false;
}

// Notes what to restart in onEnable(), going by what the last update() saw. A fully paused object
// is skipped, because onEnable() calls play() and could start it in spite of the pause.
void AudioObject::onDisable() {
  if (isInactive_ || (paused_ && !pauseWithFadeOutRequested_)) return;
  primaryWasPlayingWhenDisabled_ = primaryWasPlayingLastUpdate_;
  secondaryWasPlayingWhenDisabled_ = secondaryWasPlayingLastUpdate_;
}

// Cuts the ties to a controller that is going away. The sub-items belong to a controller's items,
// so those pointers are dropped along with the category.
void AudioObject::forgetController(const AudioController* c) {
  const bool ownCategory = category_ && category_->audioController == c;
  if (!ownCategory && audioController_ != c) return;
  stopNow();
  if (ownCategory) category_ = nullptr;
  subItemPrimary_ = subItemSecondary_ = nullptr;
  if (audioController_ == c) audioController_ = nullptr;
}

void AudioObject::saveSourceSettings(bool withDistances) {
  if (!source1_) return;
  savedPan_ = source1_->pan;
  if (withDistances) {
    savedMinDistance_ = source1_->minDistance;
    savedMaxDistance_ = source1_->maxDistance;
    savedSpatialBlend_ = source1_->spatialBlend;
    savedDistances_ = true;
  }
}

// --- volumes ---

float AudioObject::volume() {
  return (category_ ? category_->VolumeTotal() : 1.0f) * volumeExcludingCategory_;
}

void AudioObject::setVolume(float v) {
  const float total = category_ ? category_->VolumeTotal() : 0.0f;
  // Divides the category's share out so that volume() gives v back: with a category total of 0.5,
  // setting 0.4 stores 0.8. A total of 0 cannot be divided out, so v is stored as it is.
  volumeExcludingCategory_ = total > 0.0f ? v / total : v;
  applyBothVolumes();
}

// Takes the volume passed by the play call out again, leaving the item's part; a script volume of
// 0 would divide by zero and is skipped.
float AudioObject::volumeItem() const {
  return volumeFromScriptCall_ > 0.0f ? volumeExcludingCategory_ / volumeFromScriptCall_ : volumeExcludingCategory_;
}

void AudioObject::setVolumeItem(float v) {
  volumeExcludingCategory_ = volumeFromScriptCall_ * v;
  applyPrimaryVolume();
}

float AudioObject::volumeTotalWithoutFade() {
  float v = category_ ? category_->VolumeTotal() * volumeExcludingCategory_ : volumeExcludingCategory_;
  // The category's controller comes first, so a sound from an additional controller follows that
  // controller's volume and mute.
  AudioController* owner = category_ && category_->audioController ? category_->audioController : audioController_;
  if (owner) {
    if (owner->soundMuted() && channel == AudioChannelType::Default) return 0.0f;
    v *= owner->Volume();
  }
  return v;
}

// startVolumeMultiplier is not stored and affects this one write only. The source is touched only
// when the result differs from the last one written.
void AudioObject::applyPrimaryVolume(float startVolumeMultiplier) {
  if (!source1_) return;
  const float v = TransformVolume(volumeTotalWithoutFade() * volumeFromPrimaryFade_ * startVolumeMultiplier);
  if (v != lastAppliedPrimary_) {
    source1_->volume = v;
    lastAppliedPrimary_ = v;
  }
}

void AudioObject::applySecondaryVolume() {
  if (!source2_) return;
  const float v = TransformVolume(volumeTotalWithoutFade() * volumeFromSecondaryFade_);
  if (v != lastAppliedSecondary_) {
    source2_->volume = v;
    lastAppliedSecondary_ = v;
  }
}

void AudioObject::applyBothVolumes() {
  // Forgetting the last written values forces both sources to be written even if the result is
  // unchanged.
  lastAppliedPrimary_ = lastAppliedSecondary_ = -1.0f;
  applyPrimaryVolume();
  applySecondaryVolume();
}

// Half way through a fade the sine gives about 0.707, and two sources at that level add up to
// constant power (0.5 + 0.5). The inverse curve is applied because the volume later passes through
// TransformVolume(), which would otherwise bend the result.
float AudioObject::equalPower(float f) const {
  AudioController* c = AudioController::doesInstanceExist();
  if (c && c->EqualPowerCrossfade) return InverseTransformVolume(std::sin(f * std::numbers::pi_v<float> / 2.0f));
  return f;
}

// --- time, pitch, pan ---

float AudioObject::sourceTime(const AudioSource* s) { return s ? s->time() : 0.0f; }

// Length of the part that is played, not of the whole clip: a stop time of 10 and a start time of
// 2 give 8. audioTime() also counts from ClipStartTime, so the two can be compared directly.
float AudioObject::clipLength() const {
  if (!subItemPrimary_) return source1_ && source1_->clip() ? source1_->clip()->length() : 0.0f;
  float len = subItemPrimary_->ClipStopTime > 0.0f ? subItemPrimary_->ClipStopTime
              : (source1_ && source1_->clip() ? source1_->clip()->length() : 0.0f);
  return len - subItemPrimary_->ClipStartTime;
}

float AudioObject::audioTime() const {
  return sourceTime(source1_) - (subItemPrimary_ ? subItemPrimary_->ClipStartTime : 0.0f);
}

void AudioObject::setAudioTime(float t) {
  if (source1_) source1_->setTime((subItemPrimary_ ? subItemPrimary_->ClipStartTime : 0.0f) + t);
}

float AudioObject::pitch() const { return source1_ ? source1_->pitch() : 1.0f; }
void AudioObject::setPitch(float p) {
  if (source1_) source1_->setPitch(p);
}
float AudioObject::pan() const { return source1_ ? source1_->pan : 0.0f; }
void AudioObject::setPan(float p) {
  if (source1_) source1_->pan = p;
}

void AudioObject::setScheduledPlayingAtDspTime(double t) {
  playScheduledTimeDsp_ = t;
  if (source1_) source1_->setScheduledStartTime(t);
}

// --- starting ---

namespace {
bool checkClip(AudioObject& o, AudioSource* s) {
  if (s && s->clip()) return true;
  engine::Log::error("audio.clip == null in " + o.sceneObject().name(), &o);
  return false;
}
}  // namespace

// Does nothing for an object already in the registry, so each start can call it without making
// duplicates.
void AudioObject::ensureRegistered() {
  // A copy handed out again by its pool is registered here at the latest.
  if (registered_) return;
  registry().push_back(this);
  registered_ = true;
}

void AudioObject::Play(float delay) {
  if (!checkClip(*this, source1_)) return;
  ensureRegistered();
  if (delay > 0.0f)
    source1_->playDelayed(delay);
  else
    source1_->play();
  playScheduledTimeDsp_ = -1.0;
  // The expected start on the object's own clock. FadeIn() and pauseNow() compare it with
  // audioObjectTime_ to tell a start still to come from a running sound.
  playStartTimeLocal_ = audioObjectTime_ + delay;
  playStartTimeSystem_ = AudioController::systemTime() + delay;
  isInactive_ = false;
  paused_ = false;
  primaryPaused_ = secondaryPaused_ = false;
  playTime_ = audioObjectTime_;
  primaryFader_.Set0();
  // Set0() also zeroes the fader's clock, so the object's time has to be restored after it.
  primaryFader_.time = audioObjectTime_;
}

void AudioObject::PlayScheduled(double dspTime) {
  if (!checkClip(*this, source1_)) return;
  ensureRegistered();
  playScheduledTimeDsp_ = dspTime;
  // Turns the audio-clock time into an offset that fits the other clocks. With dspNow() at 100 and
  // dspTime 103, an object at time 5 expects its start at 8.
  const double d = dspTime - dspNow();
  playStartTimeLocal_ = audioObjectTime_ + d;
  playStartTimeSystem_ = AudioController::systemTime() + d;
  source1_->playScheduled(dspTime);
  isInactive_ = false;
  paused_ = false;
  primaryPaused_ = secondaryPaused_ = false;
  playTime_ = audioObjectTime_;
  primaryFader_.Set0();
  primaryFader_.time = audioObjectTime_;
}

void AudioObject::FadeIn(float len) {
  // If the start is still to come, the fade-in waits for it, so the delay does not use up the
  // fade. Otherwise it begins now, and cancels a running fade-out only if that one was not going
  // to end in a stop.
  if (playStartTimeLocal_ > 0.0 && playStartTimeLocal_ > audioObjectTime_)
    primaryFader_.FadeIn(len, playStartTimeLocal_, true);
  else
    primaryFader_.FadeIn(len, primaryFader_.time, !stopAfterFadeOut || pauseWithFadeOutRequested_);
  refreshFadeVolumes();
}

AudioObject* AudioObject::PlayNow(const std::string& id, float delay, float volume, float startTime) {
  AudioController* c = AudioController::doesInstanceExist();
  AudioItem* item = c ? c->findItem(id) : nullptr;
  if (!item) {
    engine::Log::warning("Audio item with name '" + id + "' does not exist");
    return nullptr;
  }
  // Passing this as the existing object makes the item play here instead of on a new audio object.
  return c->PlayAudioItem(*item, volume, transform().position(), transform().parent(), delay, startTime, this, 0.0,
                          AudioChannelType::Default, 1.0f);
}

AudioObject* AudioObject::PlayAfter(const std::string& id, double deltaDspTime, float volume, float startTime) {
  return AudioController::PlayAfter(id, this, deltaDspTime, volume, startTime);
}

// --- stopping, fading, pausing ---

void AudioObject::stopNow() {
  // Resetting the faders clears their time, so the clock is saved first and written back.
  const double t = audioObjectTime_;
  primaryFader_.Set0();
  secondaryFader_.Set0();
  primaryFader_.time = secondaryFader_.time = t;
  // isInactive_ stays as it is. The next update() of an unpaused object finds both sources silent
  // and does the rest of the clean-up.
  if (source1_) source1_->stop();
  if (source2_) source2_->stop();
  paused_ = false;
  primaryPaused_ = secondaryPaused_ = false;
}

void AudioObject::Stop(float len, float startToFadeTime) {
  // A paused object's clock does not advance, so a fade-out would never finish; it is stopped at
  // once instead.
  if (paused_ && !pauseWithFadeOutRequested_) {
    stopRequested_ = true;
    stopNow();
    return;
  }
  if (startToFadeTime > 0.0f) {
    // Only noted here; update() calls Stop() when the time comes. stopRequested_ stays false until
    // then, so a sound that ends sooner still calls its completion delegate.
    pendingStopAt_ = engine::Time::timeAsDouble() + startToFadeTime;
    pendingStopLength_ = len;
    return;
  }
  stopRequested_ = true;
  // A negative length means the sub-item's own FadeOut. If that is 0 or there is no sub-item, the
  // sound stops at once.
  if (len < 0.0f) len = subItemPrimary_ ? subItemPrimary_->FadeOut : 0.0f;
  if (len == 0.0f) {
    stopNow();
    return;
  }
  primaryFader_.FadeOut(len, 0.0f);
  // The tail of the previous loop part may still be sounding on the second source and has to fade
  // as well.
  if (IsSecondaryPlaying()) secondaryFader_.FadeOut(len, 0.0f);
}

void AudioObject::FadeOut(float len, float startToFadeTime) {
  if (len < 0.0f) len = subItemPrimary_ ? subItemPrimary_->FadeOut : 0.0f;
  if (len > 0.0f || startToFadeTime > 0.0f) {
    primaryFader_.FadeOut(len, startToFadeTime);
  } else if (stopAfterFadeOut && !pauseWithFadeOutRequested_) {
    stopNow();
  } else {
    primaryFader_.FadeOut(0.0f, 0.0f);
  }
}

void AudioObject::FinishSequence() {
  if (finishSequence_) return;
  AudioItem* item = audioItem();
  if (!item) return;
  if (item->Loop == AudioItem::LoopMode::PlaySequenceAndLoopLast ||
      item->Loop == AudioItem::LoopMode::IntroLoopOutroSequence) {
    // Lets the repeating source run to its end. It also makes inLoopSequenceMode() true again,
    // which an intro-loop-outro item needs before its outro can be scheduled.
    if (source1_) source1_->loop = false;
    finishSequence_ = true;
  } else if (item->Loop == AudioItem::LoopMode::LoopSequence) {
    finishSequence_ = true;
  }
}

void AudioObject::Pause(float fadeOutTime) {
  if (paused_) return;
  // Set at once even if a fade follows; IsPaused() uses pauseWithFadeOutRequested_ to tell fading
  // from fully paused.
  paused_ = true;
  if (fadeOutTime > 0.0f) {
    pauseWithFadeOutRequested_ = true;
    primaryFader_.FadeOut(fadeOutTime, 0.0f);
    ++pauseCoroutineCounter_;
    // update() carries out the pause only while pauseWithFadeOutRequested_ is still set, so an
    // Unpause() during the fade cancels it.
    pendingPauseAt_ = engine::Time::timeAsDouble() + fadeOutTime;
    pendingPauseCounter_ = pauseCoroutineCounter_;
  } else {
    pauseNow();
  }
}

void AudioObject::pauseNow() {
  // A start that has not come yet keeps the time it still had to wait.
  if (playStartTimeLocal_ > audioObjectTime_ && source1_) {
    // A start due at 8 when the object's clock reads 5 leaves 3 s to wait. The scheduled time is
    // then pushed far into the future so the source stays silent during the pause.
    dspTimeRemainingAtPause_ = playStartTimeLocal_ - audioObjectTime_;
    source1_->setScheduledStartTime(9'000'000'000.0);
  }
  // Notes which sources were really sounding, so that Unpause() resumes just those.
  primaryPaused_ = source1_ && source1_->isPlaying();
  secondaryPaused_ = source2_ && source2_->isPlaying();
  if (primaryPaused_) source1_->pause();
  if (secondaryPaused_) source2_->pause();
  pauseWithFadeOutRequested_ = false;
  // Clears the fade-out but keeps the clock; otherwise the fader would still be at 0 after the
  // pause.
  const double t = primaryFader_.time;
  primaryFader_.Set0();
  primaryFader_.time = t;
}

void AudioObject::Unpause(float fadeInTime) {
  if (!paused_) return;
  paused_ = false;
  if (secondaryPaused_ && source2_) source2_->unPause();
  if (dspTimeRemainingAtPause_ > 0.0 && source1_) {
    const double remaining = dspTimeRemainingAtPause_;
    source1_->unPause();
    // The wait is counted from the present, as the audio clock has run on: with 3 s left and a
    // clock at 120, the start moves to 123.
    source1_->setScheduledStartTime(dspNow() + remaining);
    playScheduledTimeDsp_ = dspNow() + remaining;
    playStartTimeSystem_ = AudioController::systemTime() + remaining;
    playStartTimeLocal_ = audioObjectTime_ + remaining;
    dspTimeRemainingAtPause_ = -1.0;
  } else if (primaryPaused_ && source1_) {
    source1_->unPause();
  }
  primaryPaused_ = secondaryPaused_ = false;
  // Must come before the flag below is cleared. FadeIn() reads it to see that the running fade-out
  // led to a pause and may be cancelled.
  if (fadeInTime > 0.0f) FadeIn(fadeInTime);
  pauseWithFadeOutRequested_ = false;
}

bool AudioObject::IsPaused(bool returnTrueIfStillFadingOut) const {
  return paused_ && (returnTrueIfStillFadingOut || !pauseWithFadeOutRequested_);
}

bool AudioObject::IsPrimaryPlaying() const { return source1_ && source1_->isPlaying(); }
bool AudioObject::IsSecondaryPlaying() const { return source2_ && source2_->isPlaying(); }

bool AudioObject::DoesBelongToCategory(const std::string& name) const {
  return category_ && category_->isOrDescendsFrom(name);
}

void AudioObject::SwitchAudioSources() {
  if (!source2_ && source1_) {
    // The second source is made at the first switch and takes over the first one's distances,
    // blend and output group, so both parts of a sequence sound alike.
    AudioSource& s = sceneObject().addComponent<AudioSource>();
    s.minDistance = source1_->minDistance;
    s.maxDistance = source1_->maxDistance;
    s.spatialBlend = source1_->spatialBlend;
    s.outputGroup = source1_->outputGroup;
    source2_ = &s;
  }
  // Fader, sub-item, fade level and last written volume belong to a source and move with it. If
  // the last written volume stayed behind, a needed volume write could be skipped.
  std::swap(source1_, source2_);
  std::swap(primaryFader_, secondaryFader_);
  std::swap(subItemPrimary_, subItemSecondary_);
  std::swap(volumeFromPrimaryFade_, volumeFromSecondaryFade_);
  std::swap(lastAppliedPrimary_, lastAppliedSecondary_);
  areSources1and2Swapped_ = !areSources1and2Swapped_;
}

void AudioObject::DestroyAudioObject() {
  if (IsPrimaryPlaying()) stopNow();
  // Set before the object is given up, so update() and refreshFadeVolumes() leave it alone from
  // here on.
  isInactive_ = true;
  Essentials::ObjectPoolController::destroy(sceneObject());
}

// --- the per-frame update ---

bool AudioObject::inLoopSequenceMode() const {
  const AudioItem* item = audioItem();
  if (!item) return false;
  if (item->Loop == AudioItem::LoopMode::LoopSequence) return true;
  const bool primaryLoops = source1_ && source1_->loop;
  // These modes schedule parts only until the source itself is set to loop; from then on it
  // repeats without help.
  return !primaryLoops && (item->Loop == AudioItem::LoopMode::PlaySequenceAndLoopLast ||
                           item->Loop == AudioItem::LoopMode::IntroLoopOutroSequence);
}

void AudioObject::update() {
  if (isInactive_) return;
  const double now = engine::Time::timeAsDouble();
  if (pendingStopAt_ >= 0.0 && now >= pendingStopAt_) {
    pendingStopAt_ = -1.0;
    Stop(pendingStopLength_);
  }
  if (pendingPauseAt_ >= 0.0 && now >= pendingPauseAt_) {
    pendingPauseAt_ = -1.0;
    if (pauseWithFadeOutRequested_ && pendingPauseCounter_ == pauseCoroutineCounter_) pauseNow();
  }
  // The clock keeps running while a fade leads into a pause, or that fade would never move.
  if (!paused_ || pauseWithFadeOutRequested_) {
    audioObjectTime_ += AudioController::systemDeltaTime();
    primaryFader_.time = secondaryFader_.time = audioObjectTime_;
  }
  // Clearing the time once the start has passed allows the next loop part to be scheduled, which
  // waits for a negative value here.
  if (playScheduledTimeDsp_ > 0.0 && audioObjectTime_ > playStartTimeLocal_) playScheduledTimeDsp_ = -1.0;
  primaryWasPlayingLastUpdate_ = IsPrimaryPlaying();
  secondaryWasPlayingLastUpdate_ = IsSecondaryPlaying();
  // Returning here keeps a paused object, whose sources are silent, from being taken for a
  // finished one below.
  if ((paused_ && !pauseWithFadeOutRequested_) || applicationPaused_) {
    refreshFadeVolumes();
    return;
  }
  if (!primaryWasPlayingLastUpdate_ && !secondaryWasPlayingLastUpdate_) {
    if (!stopRequested_ && completelyPlayedDelegate) {
      // The call goes through a copy, so the delegate may be replaced or cleared while it runs.
      AudioEventDelegate cb = completelyPlayedDelegate;
      cb(*this);
      // The delegate may have started a new sound on this same object, which must then not be
      // destroyed.
      if (!isInactive_ && IsPrimaryPlaying()) return;
    }
    if (isCurrentPlaylistTrack_ && audioController_) {
      // Cleared before the call so that one track is reported only once.
      isCurrentPlaylistTrack_ = false;
      audioController_->notifyPlaylistTrackEnded(*this);
    }
    if (!isInactive_) DestroyAudioObject();
    return;
  }
  if (!stopRequested_ && inLoopSequenceMode() && !IsSecondaryPlaying() && playScheduledTimeDsp_ < 0.0) {
    const AudioItem* item = audioItem();
    // Schedules ahead by the overlap plus one second. With a length of 10 and an overlap of 0.5,
    // the next part is set up once audioTime() passes 8.5.
    if (clipLength() - audioTime() < std::max(0.0f, item->loopSequenceOverlap) + 1.0f) scheduleNextLoopPart();
  }
  // A looping source never reaches its end, so no end fade is started for it.
  if (source1_ && source1_->loop) {
    refreshFadeVolumes();
    return;
  }
  if (isCurrentPlaylistTrack_ && audioController_ && audioController_->crossfadePlaylist) {
    if (audioTime() > clipLength() - audioController_->musicCrossFadeTime_Out()) {
      isCurrentPlaylistTrack_ = false;
      audioController_->notifyPlaylistTrackEnded(*this);
    }
  } else {
    autoEndFadeOut();
    if (IsSecondaryPlaying()) {
      // autoEndFadeOut() works on the primary source only. Switching makes it look at the other
      // one, and the second switch restores the roles.
      SwitchAudioSources();
      autoEndFadeOut();
      SwitchAudioSources();
    }
  }
  refreshFadeVolumes();
}

void AudioObject::autoEndFadeOut() {
  if (!subItemPrimary_) {
    engine::Log::warning("subItem == null", this);
    return;
  }
  float lookAhead = -1.0f;
  if (subItemPrimary_->FadeOut > 0.0f)
    lookAhead = subItemPrimary_->FadeOut;
  else if (subItemPrimary_->ClipStopTime > 0.0f)
    lookAhead = 0.1f;
  // With a length of 10 and a FadeOut of 2, the fade starts once audioTime() passes 8. If only
  // ClipStopTime is set, FadeOut() gets a length of 0 in the last 0.1 s. The check for an existing
  // fade-out keeps later frames from starting it again.
  if (lookAhead > 0.0f && !primaryFader_.isFadingOutOrScheduled() && audioTime() > clipLength() - lookAhead)
    FadeOut(subItemPrimary_->FadeOut, 0.0f);
}

void AudioObject::refreshFadeVolumes() {
  if (isInactive_) return;
  bool finished = false;
  float f = equalPower(primaryFader_.Get(finished));
  if (finished) {
    if (stopRequested_) {
      stopNow();
      return;
    }
    if (inLoopSequenceMode()) {
      // The other source may hold a neighbouring part of the sequence, so this one is only
      // silenced; stopNow() would end both.
      f = 0.0f;
    } else if (!stopAfterFadeOut || pauseWithFadeOutRequested_) {
      return;
    } else {
      stopNow();
      return;
    }
  }
  volumeFromPrimaryFade_ = f;
  applyPrimaryVolume();
  if (source2_) {
    bool finished2 = false;
    const float f2 = equalPower(secondaryFader_.Get(finished2));
    if (finished2) {
      // Only the secondary source ends here, while the primary plays on.
      source2_->stop();
    } else if (f2 != volumeFromSecondaryFade_) {
      volumeFromSecondaryFade_ = f2;
      applySecondaryVolume();
    }
  }
}

// Queues the next part on the other source at an exact audio-clock time. loopSequenceCount_ is the
// number of parts added after the first, so it is also the zero-based position of the part now
// playing.
void AudioObject::scheduleNextLoopPart() {
  AudioItem* item = audioItem();
  AudioController* c = audioController_;
  if (!item || !c) return;
  const int count = item->loopSequenceCount >= 1 ? item->loopSequenceCount : static_cast<int>(item->subItems.size());
  if (finishSequence_) {
    if (item->Loop != AudioItem::LoopMode::IntroLoopOutroSequence) return;
    // After FinishSequence() only the outro may still follow. With 5 parts the test lets just
    // position 3, the looping one, continue, and the part it queues is the last.
    if (!(count - 3 < loopSequenceCount_ && loopSequenceCount_ < count - 1)) return;
  }
  // A configured count of 3 ends the sequence at position 2, after three parts; 0 sets no limit.
  if (item->loopSequenceCount >= 1 && loopSequenceCount_ + 1 >= item->loopSequenceCount) return;
  // With the clock at 100, 1.2 s left and an overlap of 0.5, the next part starts at 100.7.
  double t = dspNow() + (clipLength() - audioTime()) - item->loopSequenceOverlap;
  if (item->loopSequenceRandomDelay > 0.0f) t += AudioRandom::range(0.0f, item->loopSequenceRandomDelay);
  // Switching first turns the sounding part into the secondary source, so PlayAudioItem() can set
  // up the primary without cutting it off.
  SwitchAudioSources();
  c->PlayAudioItem(*item, volumeFromScriptCall_, transform().position(), nullptr, 0.0f, 0.0f, this, t,
                   AudioChannelType::Default, 1.0f);
  ++loopSequenceCount_;
  // The count has already gone up, so this tests the part just queued: with 3 parts, the one at
  // position 2 is set to loop. The intro-loop-outro case below loops one part earlier to leave
  // room for the outro.
  if (item->Loop == AudioItem::LoopMode::PlaySequenceAndLoopLast && count <= loopSequenceCount_ + 1) {
    if (source1_) source1_->loop = true;
  } else if (item->Loop == AudioItem::LoopMode::IntroLoopOutroSequence && !finishSequence_ &&
             count <= loopSequenceCount_ + 2) {
    if (source1_) source1_->loop = true;
  }
}

}  // namespace Vt::Sonbox
