/*
 * Turns play, pause and seek calls into state that the mixer works from, and reads back what the
 * mixer reports through per-voice atomics. A play takes a voice on first use and gets a fresh
 * serial; feedback counts only while its serial matches, so reports about an earlier play are
 * ignored. Seeks carry their own serial and stay pending until the mixer echoes it. The listener
 * half forwards volume and pause to the current audio system, with globals standing in when there
 * is none.
 */
#include "engine/audio/audio_source.h"

#include <cmath>

#include "engine/audio/audio_system.h"
#include "engine/core/type_registry.h"

namespace engine::audio {

namespace {
// Serials are unique across sources so a reused voice never mistakes a new play for an old one.
std::uint32_t nextSerial() {
  static std::uint32_t serial = 0;
  // Zero is skipped on wrap-around because startAt uses it to mean that no seek was made.
  if (++serial == 0) ++serial;
  return serial;
}
float g_listenerVolume = 1.0f;
bool g_listenerPause = false;
}  // namespace

// The voice and system stay at their defaults, so the copy acquires its own voice and two
// destructors never release the same one.
AudioSource::AudioSource(const AudioSource& o)
    : Behaviour(o),
      volume(o.volume),
      pan(o.pan),
      loop(o.loop),
      mute(o.mute),
      spatialBlend(o.spatialBlend),
      minDistance(o.minDistance),
      maxDistance(o.maxDistance),
      outputGroup(o.outputGroup),
      clip_(o.clip_),
      pitch_(o.pitch_) {}

AudioSource::~AudioSource() {
  if (system_ && voice_ >= 0) system_->releaseVoice(voice_);
}

void AudioSource::setClip(std::shared_ptr<AudioClip> clip) {
  if (clip == clip_) return;
  // Also clears the start position, so a time set before changing the clip is lost.
  stop();
  clip_ = std::move(clip);
  if (clip_) clip_->load();
}

bool AudioSource::ensureVoice() {
  if (voice_ >= 0 && system_) return true;
  system_ = AudioSystem::current();
  if (!system_) return false;
  voice_ = system_->acquireVoice(*this);
  // Forgetting the system lets the next play try again; until then startAt leaves the state
  // untouched.
  if (voice_ < 0) system_ = nullptr;
  return voice_ >= 0;
}

double AudioSource::clipRate() const { return clip_ && clip_->frequency() > 0 ? clip_->frequency() : kSampleRate; }

void AudioSource::startAt(std::int64_t startFrame) {
  if (!ensureVoice()) return;
  playSerial_ = nextSerial();
  seekSerial_ = 0;
  seekPending_ = false;
  startFrame_ = startFrame;
  state_ = State::Playing;
}

void AudioSource::play() { startAt(0); }

void AudioSource::playDelayed(double seconds) {
  AudioSystem* s = AudioSystem::current();
  const std::int64_t now = s ? s->dspFrames() : 0;
  // Counted in frames of the DSP clock, not of the clip: a delay of 0.5 adds kSampleRate / 2 to
  // the current frame.
  startAt(now + static_cast<std::int64_t>(std::llround(std::max(0.0, seconds) * kSampleRate)));
}

void AudioSource::playScheduled(double dspTime) {
  startAt(static_cast<std::int64_t>(std::llround(std::max(0.0, dspTime) * kSampleRate)));
}

void AudioSource::setScheduledStartTime(double dspTime) {
  startFrame_ = static_cast<std::int64_t>(std::llround(std::max(0.0, dspTime) * kSampleRate));
}

void AudioSource::pause() {
  if (state_ != State::Playing) return;
  // Read before the state changes, since timeSamples answers a paused source from pausedPosition_
  // itself.
  pausedPosition_ = static_cast<double>(timeSamples());
  state_ = State::Paused;
}

void AudioSource::unPause() {
  if (state_ == State::Paused) state_ = State::Playing;
}

void AudioSource::stop() {
  state_ = State::Stopped;
  startPosition_ = 0.0;
  seekPending_ = false;
}

void AudioSource::refreshEnded() {
  if (state_ != State::Playing || !system_ || voice_ < 0) return;
  const VoiceFeedback& fb = system_->mixer().feedback(voice_);
  if (seekPending_ && fb.serial.load(std::memory_order_acquire) == playSerial_ &&
      fb.seekSerial.load(std::memory_order_relaxed) == seekSerial_)
    seekPending_ = false;
  // A pending seek blocks the end, because the mixer may have reached it before seeing the seek
  // that moves playback back.
  if (fb.endedSerial.load(std::memory_order_acquire) == playSerial_ && !loop && !seekPending_) stop();
}

bool AudioSource::isPlaying() const {
  if (state_ != State::Playing) return false;
  if (!system_ || voice_ < 0) return false;
  const VoiceFeedback& fb = system_->mixer().feedback(voice_);
  // Same end test as refreshEnded but without changing state, so the answer is right even before
  // that has run.
  return !(fb.endedSerial.load(std::memory_order_acquire) == playSerial_ && !loop && !seekPending_);
}

std::int64_t AudioSource::timeSamples() const {
  if (state_ == State::Stopped) return static_cast<std::int64_t>(startPosition_);
  if (state_ == State::Paused && !seekPending_) return static_cast<std::int64_t>(pausedPosition_);
  if (seekPending_ || !system_ || voice_ < 0) return static_cast<std::int64_t>(seekPending_ ? seekPosition_ : startPosition_);
  const VoiceFeedback& fb = system_->mixer().feedback(voice_);
  // The mixer has not picked up this play yet, so its position belongs to an earlier one.
  if (fb.serial.load(std::memory_order_acquire) != playSerial_) return static_cast<std::int64_t>(startPosition_);
  return static_cast<std::int64_t>(fb.position.load(std::memory_order_relaxed));
}

float AudioSource::time() const { return static_cast<float>(static_cast<double>(timeSamples()) / clipRate()); }

void AudioSource::setTime(float seconds) {
  setTimeSamples(static_cast<std::int64_t>(std::llround(std::max(0.0f, seconds) * clipRate())));
}

void AudioSource::setTimeSamples(std::int64_t samples) {
  if (samples < 0) samples = 0;
  // Keeps the position on a real frame: with 1000 frames, a request for 1000 becomes 999.
  if (clip_ && clip_->samples() > 0 && samples >= clip_->samples()) samples = clip_->samples() - 1;
  if (state_ == State::Stopped) {
    // No seek is needed while stopped; startAt leaves this value in place for the next play.
    startPosition_ = static_cast<double>(samples);
    return;
  }
  seekPosition_ = static_cast<double>(samples);
  pausedPosition_ = seekPosition_;
  seekSerial_ = nextSerial();
  seekPending_ = true;
}

void AudioSource::onDisable() { stop(); }

AudioListener::~AudioListener() {
  if (AudioSystem* s = AudioSystem::current()) s->removeListener(*this);
}

void AudioListener::onEnable() {
  if (AudioSystem* s = AudioSystem::current()) s->addListener(*this);
}

void AudioListener::onDisable() {
  if (AudioSystem* s = AudioSystem::current()) s->removeListener(*this);
}

float AudioListener::volume() {
  AudioSystem* s = AudioSystem::current();
  return s ? s->masterVolume : g_listenerVolume;
}

void AudioListener::setVolume(float v) {
  g_listenerVolume = v;
  if (AudioSystem* s = AudioSystem::current()) s->masterVolume = v;
}

bool AudioListener::pause() {
  AudioSystem* s = AudioSystem::current();
  return s ? s->paused : g_listenerPause;
}

void AudioListener::setPause(bool paused) {
  g_listenerPause = paused;
  if (AudioSystem* s = AudioSystem::current()) s->paused = paused;
}

void registerAudioTypes(TypeRegistry& registry) {
  registry.add<AudioSource>();
  registry.add<AudioListener>();
}

}  // namespace engine::audio
