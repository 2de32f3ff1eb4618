// A sound source on a scene object: one clip with its play state (immediate, delayed or
// scheduled on the DSP clock), volume, pitch, pan, looping, distance roll-off and mixer group.
// The mixer hears it through the snapshot the audio system publishes once per frame.
#pragma once
#include <cstdint>
#include <memory>

#include "engine/audio/audio_clip.h"
#include "engine/core/behaviour.h"

namespace engine::audio {

class AudioMixerGroup;
class AudioSystem;

class AudioSource : public Behaviour {
  ENGINE_TYPE(AudioSource, "Engine.AudioSource", Behaviour)

 public:
  AudioSource() = default;
  // A copy takes the settings, not the play state.
  AudioSource(const AudioSource& o);
  ~AudioSource() override;

  void setClip(std::shared_ptr<AudioClip> clip);
  [[nodiscard]] const std::shared_ptr<AudioClip>& clip() const { return clip_; }

  void play();
  void playDelayed(double seconds);
  // Starts at this time of the DSP clock (seconds); a time already past starts at once.
  void playScheduled(double dspTime);
  // Moves the start of a play that has not begun yet.
  void setScheduledStartTime(double dspTime);
  void pause();
  void unPause();
  void stop();
  // Playing or waiting for a scheduled start (not paused).
  [[nodiscard]] bool isPlaying() const;
  [[nodiscard]] bool isPaused() const { return state_ == State::Paused; }

  // Seconds into the clip.
  [[nodiscard]] float time() const;
  void setTime(float seconds);
  [[nodiscard]] std::int64_t timeSamples() const;
  void setTimeSamples(std::int64_t samples);

  float volume = 1.0f;  // 0..1
  float pan = 0.0f;     // -1 left .. 1 right
  bool loop = false;
  bool mute = false;
  float spatialBlend = 0.0f;  // 0: 2D, 1: fully attenuated by distance
  float minDistance = 1.0f;
  float maxDistance = 500.0f;
  // Pitch > 0 (values at or below 0 are kept at a small positive value).
  [[nodiscard]] float pitch() const { return pitch_; }
  void setPitch(float p) { pitch_ = p > 0.01f ? p : 0.01f; }
  AudioMixerGroup* outputGroup = nullptr;

  // Used by the audio system.
  [[nodiscard]] int voice() const { return voice_; }
  void refreshEnded();

 protected:
  void onDisable() override;

 private:
  friend class AudioSystem;
  enum class State { Stopped, Playing, Paused };
  void startAt(std::int64_t startFrame);
  bool ensureVoice();
  [[nodiscard]] double clipRate() const;

  std::shared_ptr<AudioClip> clip_;
  float pitch_ = 1.0f;
  State state_ = State::Stopped;
  int voice_ = -1;
  AudioSystem* system_ = nullptr;
  std::uint32_t playSerial_ = 0;
  std::uint32_t seekSerial_ = 0;
  std::int64_t startFrame_ = 0;
  double startPosition_ = 0.0;  // clip frame the next (or current) play starts from
  double seekPosition_ = 0.0;
  bool seekPending_ = false;
  double pausedPosition_ = 0.0;
};

// The listener: spatial sources are heard from its position. The first enabled one counts.
class AudioListener : public Behaviour {
  ENGINE_TYPE(AudioListener, "Engine.AudioListener", Behaviour)

 public:
  AudioListener() = default;
  AudioListener(const AudioListener& o) : Behaviour(o) {}
  ~AudioListener() override;

  // Master volume of everything heard (0..1) and a global pause of all sources.
  static float volume();
  static void setVolume(float v);
  static bool pause();
  static void setPause(bool paused);

 protected:
  void onEnable() override;
  void onDisable() override;
};

void registerAudioTypes(TypeRegistry& registry);

}  // namespace engine::audio
