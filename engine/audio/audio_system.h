// The audio of one engine: the mixer, its output (the SDL device in the window, or a null
// output whose DSP clock advances by the frame time), the mixer groups, the listener and the
// sources' voices. It publishes the sources' state to the mixer once per frame.
#pragma once
#include <array>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "engine/audio/audio_mixer_group.h"
#include "engine/audio/mixer.h"

namespace engine {
class Engine;
}

namespace engine::audio {

class AudioSource;
class AudioListener;
class WavRecorder;

class AudioSystem {
 public:
  AudioSystem();
  ~AudioSystem();
  AudioSystem(const AudioSystem&) = delete;
  AudioSystem& operator=(const AudioSystem&) = delete;

  // The system of the running engine (null when none is installed).
  static AudioSystem* current();
  static AudioSystem* of(const Engine& engine);

  // Seconds of the DSP clock (frames the output has rendered).
  [[nodiscard]] double dspTime() const { return static_cast<double>(mixer_.dspFrames()) / kSampleRate; }
  [[nodiscard]] std::int64_t dspFrames() const { return mixer_.dspFrames(); }

  // Opens the SDL output device; false (logged) keeps the null output.
  bool openDevice();
  [[nodiscard]] bool deviceOpen() const { return device_ != 0; }
  // Writes everything the null output renders to a 16-bit stereo WAV file from now on.
  bool recordTo(const std::string& path);
  void stopRecording();

  // Null output: renders the frames the clock owes for `realSeconds` of run time.
  void advanceNull(double realSeconds);
  // Main thread, once per frame: writes every source into the snapshot and publishes it.
  void publish();
  // Main thread: notices plays that ended.
  void refreshSources();

  // Mixer groups by name (made on first use; a parent is only set when the group is new).
  AudioMixerGroup& group(const std::string& name, AudioMixerGroup* parent = nullptr);
  [[nodiscard]] AudioMixerGroup* findGroup(const std::string& name) const;

  [[nodiscard]] AudioListener* listener() const;
  [[nodiscard]] Mixer& mixer() { return mixer_; }
  [[nodiscard]] int liveVoices() const;

  // Used by sources and listeners.
  int acquireVoice(AudioSource& source);
  void releaseVoice(int voice);
  void addListener(AudioListener& l);
  void removeListener(AudioListener& l);
  void retire(std::shared_ptr<const ClipData> data);
  float masterVolume = 1.0f;
  bool paused = false;

 private:
  void freeRetired();
  Mixer mixer_;
  std::array<AudioSource*, kMaxVoices> voices_{};
  std::array<std::shared_ptr<const ClipData>, kMaxVoices> voiceClips_{};
  std::vector<int> freeVoices_;
  std::vector<AudioListener*> listeners_;
  std::vector<std::unique_ptr<AudioMixerGroup>> groups_;
  struct Retired {
    std::shared_ptr<const ClipData> data;
    std::uint64_t afterSerial;
  };
  std::vector<Retired> retired_;
  std::uint32_t device_ = 0;
  std::unique_ptr<WavRecorder> recorder_;
  std::vector<float> scratch_;
  std::int64_t nullTicks_ = 0;  // run time the null output has rendered for, in microseconds
  std::int64_t nullRendered_ = 0;
  bool warnedFull_ = false;
};

// Installs the audio system into an engine: null output, publish at the end of each frame.
AudioSystem& install(Engine& engine);

// Clip data no longer needed: freed once the audio thread cannot be reading it.
void retireClipData(std::shared_ptr<const ClipData> data);

}  // namespace engine::audio
