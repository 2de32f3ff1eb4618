// A sound decoded once into float samples (WAV or Ogg Vorbis through libsndfile); long ones
// (music, ambience) are streamed as they play. A clip that cannot be read logs once with its
// name and plays as silence.
#pragma once
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace engine::audio {

class ClipStream;

// The sample data the mixer reads; shared so a voice keeps it alive while rendering. A long
// clip is streamed: `samples` has its full size from the start and is decoded front to back
// as far as it is played (by whoever renders it), so loading does not wait for the whole file
// and a headless run hears exactly what a whole decode gives.
struct ClipData {
  ClipData();
  ~ClipData();
  ClipData(const ClipData&) = delete;
  ClipData& operator=(const ClipData&) = delete;

  std::vector<float> samples;  // interleaved
  int channels = 1;
  int frequency = 48000;
  std::int64_t frames = 0;

  // Frames at the front of `samples` that hold the decoded sound (all of them unless streamed).
  [[nodiscard]] std::int64_t ready() const;
  // Decodes until at least `frame` frames are ready (or the file ended); returns ready().
  // Allocates nothing. Safe from the audio thread and the main thread alike.
  std::int64_t decodeTo(std::int64_t frame) const;
  // Decodes the rest now.
  void decodeAll() const { decodeTo(frames); }

  std::unique_ptr<ClipStream> stream;  // null for a clip decoded whole
};

class AudioClip {
 public:
  AudioClip(std::string name, std::string path);
  // A clip over samples made in code (tests, tools).
  static std::shared_ptr<AudioClip> fromSamples(std::string name, std::vector<float> samples, int channels,
                                                int frequency);
  ~AudioClip();
  AudioClip(const AudioClip&) = delete;
  AudioClip& operator=(const AudioClip&) = delete;

  [[nodiscard]] const std::string& name() const { return name_; }
  [[nodiscard]] const std::string& path() const { return path_; }
  // Seconds; 0 when not loaded.
  [[nodiscard]] float length() const;
  [[nodiscard]] std::int64_t samples() const { return data_ ? data_->frames : 0; }
  [[nodiscard]] int frequency() const { return data_ ? data_->frequency : 0; }
  [[nodiscard]] int channels() const { return data_ ? data_->channels : 0; }
  [[nodiscard]] bool loaded() const { return data_ != nullptr; }
  // Whether a load was tried and failed (the clip stays silent; logged once).
  [[nodiscard]] bool failed() const { return failed_; }
  // Opens the file once (short clips decoded whole, long ones as they play); true when the
  // data is there.
  bool load();
  // Drops the sample data (a voice still rendering it keeps its copy until it lets go).
  void unload();
  [[nodiscard]] std::shared_ptr<const ClipData> data() const { return data_; }

 private:
  std::string name_;
  std::string path_;
  std::shared_ptr<const ClipData> data_;
  bool failed_ = false;
};

// Decodes a whole file into float samples; an empty result with `error` set on failure.
std::shared_ptr<ClipData> decodeFile(const std::string& path, std::string& error);
// Opens a file for streaming (only its header is read now); whole files up to
// `wholeBelowSeconds` are decoded at once. An empty result with `error` set on failure.
std::shared_ptr<ClipData> openFile(const std::string& path, std::string& error, double wholeBelowSeconds);

}  // namespace engine::audio
