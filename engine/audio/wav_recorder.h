// Writes rendered stereo float frames to a 16-bit PCM WAV file (the run's mixed output).
#pragma once
#include <string>

typedef struct sf_private_tag SNDFILE;

namespace engine::audio {

class WavRecorder {
 public:
  WavRecorder() = default;
  ~WavRecorder();
  WavRecorder(const WavRecorder&) = delete;
  WavRecorder& operator=(const WavRecorder&) = delete;

  // False (with `error`) when the file cannot be made.
  bool open(const std::string& path, int sampleRate, std::string& error);
  void write(const float* interleavedStereo, int frames);
  void close();
  [[nodiscard]] bool isOpen() const { return file_ != nullptr; }

 private:
  SNDFILE* file_ = nullptr;
};

}  // namespace engine::audio
