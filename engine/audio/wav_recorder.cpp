/*
 * Streams interleaved stereo float frames into a 16-bit WAV file through libsndfile. file_ is null
 * while nothing is open, which write and close check, and both reopening and destruction close the
 * current file first.
 */
#include "engine/audio/wav_recorder.h"

#include <sndfile.h>

namespace engine::audio {

WavRecorder::~WavRecorder() { close(); }

bool WavRecorder::open(const std::string& path, int sampleRate, std::string& error) {
  close();
  SF_INFO info{};
  info.samplerate = sampleRate;
  info.channels = 2;
  info.format = SF_FORMAT_WAV | SF_FORMAT_PCM_16;
  file_ = sf_open(path.c_str(), SFM_WRITE, &info);
  if (!file_) {
    // A failed open leaves no handle, so the error is asked for with null.
    error = sf_strerror(nullptr);
    return false;
  }
  // Float input is clipped to full scale instead of wrapping.
  sf_command(file_, SFC_SET_CLIPPING, nullptr, SF_TRUE);
  return true;
}

void WavRecorder::write(const float* interleavedStereo, int frames) {
  if (file_ && frames > 0) sf_writef_float(file_, interleavedStereo, frames);
}

void WavRecorder::close() {
  if (file_) sf_close(file_);
  file_ = nullptr;
}

}  // namespace engine::audio
