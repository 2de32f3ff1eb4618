// Our float stereo mixer. The main thread writes voice parameters into a snapshot and
// publishes it once per frame; the audio thread renders from the newest published snapshot,
// never allocates, never locks and reports each voice's position back through atomics.
#pragma once
#include <array>
#include <atomic>
#include <cstdint>
#include <memory>

#include "engine/audio/audio_clip.h"

namespace engine::audio {

constexpr int kSampleRate = 48000;
constexpr int kMaxVoices = 256;

// What the audio thread needs of one voice. A new play changes `playSerial`; a position set
// changes `seekSerial`.
struct VoiceParams {
  const ClipData* clip = nullptr;
  std::uint32_t playSerial = 0;
  std::uint32_t seekSerial = 0;
  std::int64_t startFrame = 0;  // DSP frame at which the play begins (already past: at once)
  double startPosition = 0.0;   // clip frame the play begins at
  double seekPosition = 0.0;
  double step = 1.0;  // clip frames per output frame (pitch and rate)
  float gainL = 0.0f;
  float gainR = 0.0f;
  bool active = false;  // playing or waiting for its start (not paused, not stopped)
  bool loop = false;
};

struct Snapshot {
  std::array<VoiceParams, kMaxVoices> voices{};
  int voiceCount = 0;  // voices at or above this index are unused
  float masterGain = 1.0f;
  std::uint64_t serial = 0;
};

// What the audio thread tells the main thread about one voice.
struct VoiceFeedback {
  std::atomic<std::uint32_t> serial{0};       // the play the values below belong to
  std::atomic<double> position{0.0};          // clip frame
  std::atomic<std::uint32_t> endedSerial{0};  // a play that reached its end (not looping)
  std::atomic<std::uint32_t> startedSerial{0};
  std::atomic<std::uint32_t> seekSerial{0};  // the last position set the mixer applied
};

class Mixer {
 public:
  Mixer();
  Mixer(const Mixer&) = delete;
  Mixer& operator=(const Mixer&) = delete;

  // Main thread: the snapshot being filled for the next publish.
  Snapshot& back() { return *buffers_[back_]; }
  // Main thread: hands the back snapshot to the audio thread (keeps a copy to fill on).
  void publish();

  // Audio thread: renders `frames` stereo frames into `out` (interleaved, overwritten); with a
  // null `out` the voices only advance as if rendered.
  void render(float* out, int frames);

  // Any thread.
  [[nodiscard]] std::int64_t dspFrames() const { return dspFrames_.load(std::memory_order_acquire); }
  [[nodiscard]] const VoiceFeedback& feedback(int voice) const { return feedback_[static_cast<std::size_t>(voice)]; }
  // The newest snapshot serial the audio thread has taken.
  [[nodiscard]] std::uint64_t consumedSerial() const { return consumedSerial_.load(std::memory_order_acquire); }
  [[nodiscard]] std::uint64_t publishedSerial() const { return publishedSerial_; }

 private:
  struct Runtime {
    std::uint32_t serial = 0;
    std::uint32_t seekSerial = 0;
    double position = 0.0;
    float lastL = 0.0f;
    float lastR = 0.0f;
    bool started = false;
    bool ended = false;
  };
  void mixVoice(const VoiceParams& p, Runtime& rt, float* out, int from, int frames);

  std::array<std::unique_ptr<Snapshot>, 3> buffers_;
  int back_ = 0;
  int front_ = 1;
  // Index of the middle buffer; bit 4 set while it holds a snapshot the audio thread has not taken.
  std::atomic<int> middle_{2};
  std::uint64_t publishedSerial_ = 0;
  // The highest voice count ever published: voices above it were never filled in any buffer.
  int voicesUsed_ = 0;
  std::atomic<std::uint64_t> consumedSerial_{0};
  std::atomic<std::int64_t> dspFrames_{0};
  std::array<Runtime, kMaxVoices> runtime_{};
  std::array<VoiceFeedback, kMaxVoices> feedback_{};
};

}  // namespace engine::audio
