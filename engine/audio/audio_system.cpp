/*
 * Feeds the mixer from the main thread and sends its output to SDL or, with no device open,
 * renders it in step with frame time. The hooks set by install drive this: FrameBegin renders what
 * the null output owes and looks for ended plays, FrameEnd copies the sources holding voices into
 * the back snapshot and publishes it. Snapshots carry raw clip pointers, so voiceClips_ owns the
 * data in use and retired_ keeps replaced data until a newer snapshot has been taken.
 */
#include "engine/audio/audio_system.h"

#include <SDL2/SDL.h>

#include <algorithm>
#include <cmath>

#include "engine/audio/audio_source.h"
#include "engine/audio/wav_recorder.h"
#include "engine/base/log.h"
#include "engine/core/transform.h"
#include "engine/loop/engine.h"

namespace engine::audio {

namespace {

struct Installed {
  const Engine* engine;
  AudioSystem* system;
};
std::vector<Installed>& installed() {
  static std::vector<Installed> v;
  return v;
}

constexpr int kChunk = 1024;

// Runs on SDL's audio thread. len counts bytes and a stereo float frame takes 8, so 8192 bytes ask
// for 1024 frames.
void sdlCallback(void* user, Uint8* stream, int len) {
  auto* mixer = static_cast<Mixer*>(user);
  mixer->render(reinterpret_cast<float*>(stream), len / static_cast<int>(2 * sizeof(float)));
}

}  // namespace

AudioSystem::AudioSystem() {
  freeVoices_.reserve(kMaxVoices);
  // Pushed from high to low so that acquireVoice, which pops the back, hands out voice 0 first and
  // the mixer's loop stays short.
  for (int i = kMaxVoices - 1; i >= 0; --i) freeVoices_.push_back(i);
  scratch_.resize(2 * kChunk);
  retired_.reserve(64);
}

AudioSystem::~AudioSystem() {
  // Closing the device first ends the callbacks, which reach mixer_ through a raw pointer.
  if (device_) {
    SDL_CloseAudioDevice(device_);
    SDL_QuitSubSystem(SDL_INIT_AUDIO);
  }
  for (AudioSource* s : voices_)
    if (s) s->system_ = nullptr, s->voice_ = -1;
  std::erase_if(installed(), [this](const Installed& i) { return i.system == this; });
}

AudioSystem* AudioSystem::of(const Engine& engine) {
  for (auto& i : installed())
    if (i.engine == &engine) return i.system;
  return nullptr;
}

AudioSystem* AudioSystem::current() {
  Engine* e = Engine::current();
  return e ? of(*e) : nullptr;
}

bool AudioSystem::openDevice() {
  if (device_) return true;
  if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) {
    Log::warning(std::string("[Audio] no audio output (") + SDL_GetError() + "); the game runs silent");
    return false;
  }
  SDL_AudioSpec want{};
  want.freq = kSampleRate;
  want.format = AUDIO_F32SYS;
  want.channels = 2;
  want.samples = kChunk;
  want.callback = sdlCallback;
  want.userdata = &mixer_;
  SDL_AudioSpec have{};
  // With no changes allowed, SDL converts for differing hardware, so the callback still gets the
  // format requested above.
  device_ = SDL_OpenAudioDevice(nullptr, 0, &want, &have, 0);
  if (!device_) {
    Log::warning(std::string("[Audio] no audio device (") + SDL_GetError() + "); the game runs silent");
    SDL_QuitSubSystem(SDL_INIT_AUDIO);
    return false;
  }
  SDL_PauseAudioDevice(device_, 0);
  return true;
}

bool AudioSystem::recordTo(const std::string& path) {
  auto rec = std::make_unique<WavRecorder>();
  std::string error;
  if (!rec->open(path, kSampleRate, error)) {
    Log::error("[Audio] cannot write '" + path + "': " + error);
    return false;
  }
  // Replaced only after the open succeeded, so a failed call leaves a running recording in place.
  recorder_ = std::move(rec);
  return true;
}

void AudioSystem::stopRecording() { recorder_.reset(); }

void AudioSystem::advanceNull(double realSeconds) {
  if (device_) return;
  // Steps of 10 microseconds are worth 0.48 frames each; taken from the total they owe 0, 0, then
  // 1 frame.
  nullTicks_ += static_cast<std::int64_t>(std::llround(realSeconds * 1e6));
  // Whole frames owed, from the total so that rounding never drifts.
  const std::int64_t owed = nullTicks_ * kSampleRate / 1'000'000 - nullRendered_;
  std::int64_t left = owed;
  while (left > 0) {
    // scratch_ holds kChunk stereo frames, so a larger debt is rendered in blocks.
    const int n = static_cast<int>(std::min<std::int64_t>(left, kChunk));
    // Without a recording the mix is heard by nobody: the voices only move on.
    mixer_.render(recorder_ ? scratch_.data() : nullptr, n);
    if (recorder_) recorder_->write(scratch_.data(), n);
    left -= n;
  }
  nullRendered_ += std::max<std::int64_t>(owed, 0);
  freeRetired();
}

AudioListener* AudioSystem::listener() const { return listeners_.empty() ? nullptr : listeners_.front(); }

int AudioSystem::liveVoices() const { return kMaxVoices - static_cast<int>(freeVoices_.size()); }

void AudioSystem::publish() {
  Snapshot& s = mixer_.back();
  int count = 0;
  Vec3 listenerPos{};
  const AudioListener* l = listener();
  if (l && l->hasOwner()) listenerPos = l->transform().position();
  for (int v = 0; v < kMaxVoices; ++v) {
    AudioSource* src = voices_[static_cast<std::size_t>(v)];
    VoiceParams& p = s.voices[static_cast<std::size_t>(v)];
    if (!src) {
      // The back snapshot still carries the last published values, so a freed voice has to be
      // cleared here.
      if (p.playSerial != 0) p = VoiceParams{};
      continue;
    }
    // One past the highest voice in use: with voices 0 and 5 taken it ends as 6, and the mixer
    // skips the cleared slots between.
    count = v + 1;
    std::shared_ptr<const ClipData> data = src->clip_ ? src->clip_->data() : nullptr;
    auto& held = voiceClips_[static_cast<std::size_t>(v)];
    // The audio thread may still be reading the old clip, so its data is retired rather than
    // dropped.
    if (held != data) {
      if (held) retire(std::move(held));
      held = data;
    }
    p.clip = data.get();
    p.playSerial = src->playSerial_;
    p.seekSerial = src->seekSerial_;
    p.startFrame = src->startFrame_;
    p.startPosition = src->startPosition_;
    p.seekPosition = src->seekPosition_;
    p.loop = src->loop;
    p.active = src->state_ == AudioSource::State::Playing && !paused;
    // A 24000 Hz clip at pitch 1.5 moves 0.75 clip frames per output frame.
    p.step = data ? static_cast<double>(src->pitch_) * data->frequency / kSampleRate : 1.0;
    float g = src->mute ? 0.0f : std::clamp(src->volume, 0.0f, 1.0f);
    if (src->outputGroup) g *= src->outputGroup->effectiveGain();
    if (src->spatialBlend > 0.0f && l && src->hasOwner()) {
      const Vec3 d = src->transform().position() - listenerPos;
      const float dist = std::sqrt(d.x * d.x + d.y * d.y + d.z * d.z);
      // The lower bounds keep the division away from zero and the clamp's limits in order. With
      // minDistance 1, distance 4 and blend 0.5, att is 0.25 and the factor 0.5 + 0.125 = 0.625;
      // past maxDistance the gain stops falling.
      const float minD = std::max(src->minDistance, 0.0001f);
      const float maxD = std::max(src->maxDistance, minD);
      const float att = minD / std::clamp(dist, minD, maxD);
      const float blend = std::clamp(src->spatialBlend, 0.0f, 1.0f);
      g *= (1.0f - blend) + blend * att;
    }
    const float pan = std::clamp(src->pan, -1.0f, 1.0f);
    // The centre leaves both sides at full gain and panning only lowers the far side: pan 0.5
    // gives left 0.5, right 1.
    p.gainL = g * std::min(1.0f, 1.0f - pan);
    p.gainR = g * std::min(1.0f, 1.0f + pan);
  }
  s.voiceCount = count;
  s.masterGain = std::clamp(masterVolume, 0.0f, 1.0f);
  mixer_.publish();
  freeRetired();
}

void AudioSystem::refreshSources() {
  for (AudioSource* s : voices_)
    if (s) s->refreshEnded();
}

AudioMixerGroup& AudioSystem::group(const std::string& name, AudioMixerGroup* parent) {
  if (AudioMixerGroup* g = findGroup(name)) return *g;
  groups_.push_back(std::make_unique<AudioMixerGroup>(name, parent));
  return *groups_.back();
}

AudioMixerGroup* AudioSystem::findGroup(const std::string& name) const {
  for (auto& g : groups_)
    if (g->name() == name) return g.get();
  return nullptr;
}

int AudioSystem::acquireVoice(AudioSource& source) {
  if (freeVoices_.empty()) {
    if (!warnedFull_) Log::warning("[Audio] every voice is in use; a sound stays silent");
    warnedFull_ = true;
    return -1;
  }
  const int v = freeVoices_.back();
  freeVoices_.pop_back();
  voices_[static_cast<std::size_t>(v)] = &source;
  return v;
}

// Ignores -1, the index of a source without a voice. A freed index goes to the front while
// acquireVoice takes from the back, so it is the last free voice to be reused.
void AudioSystem::releaseVoice(int voice) {
  if (voice < 0 || voice >= kMaxVoices) return;
  voices_[static_cast<std::size_t>(voice)] = nullptr;
  auto& held = voiceClips_[static_cast<std::size_t>(voice)];
  if (held) retire(std::move(held));
  held.reset();
  // The next publish clears the voice; it is reused only after that snapshot was taken.
  freeVoices_.insert(freeVoices_.begin(), voice);
}

void AudioSystem::addListener(AudioListener& l) {
  if (std::find(listeners_.begin(), listeners_.end(), &l) == listeners_.end()) listeners_.push_back(&l);
}

void AudioSystem::removeListener(AudioListener& l) { std::erase(listeners_, &l); }

// Stamped with the last published serial: data retired at 7 waits until the mixer has taken 8, the
// first snapshot published afterwards.
void AudioSystem::retire(std::shared_ptr<const ClipData> data) {
  if (!data) return;
  retired_.push_back({std::move(data), mixer_.publishedSerial()});
}

void AudioSystem::freeRetired() {
  const std::uint64_t consumed = mixer_.consumedSerial();
  std::erase_if(retired_, [&](const Retired& r) { return consumed > r.afterSerial; });
}

void retireClipData(std::shared_ptr<const ClipData> data) {
  if (AudioSystem* s = AudioSystem::current()) s->retire(std::move(data));
}

AudioSystem& install(Engine& engine) {
  if (AudioSystem* s = AudioSystem::of(engine)) return *s;
  auto system = std::make_shared<AudioSystem>();
  installed().push_back({&engine, system.get()});
  Engine* e = &engine;
  // The hooks' shared_ptr copies own the system. Rendering comes before refreshSources so that
  // plays ending in these frames are noticed at once.
  engine.addPhaseHook(Phase::FrameBegin, [system, e] {
    system->advanceNull(ticksToSeconds(e->timeState().unscaledDelta));
    system->refreshSources();
  });
  engine.addPhaseHook(Phase::FrameEnd, [system] { system->publish(); });
  return *system;
}

}  // namespace engine::audio

