#include "engine/audio/audio_clip.h"

#include <sndfile.h>

#include "engine/audio/audio_system.h"
#include "engine/base/log.h"

namespace engine::audio {

std::shared_ptr<ClipData> decodeFile(const std::string& path, std::string& error) {
  SF_INFO info{};
  SNDFILE* f = sf_open(path.c_str(), SFM_READ, &info);
  if (!f) {
    error = sf_strerror(nullptr);
    return nullptr;
  }
  // Bounded so a damaged header cannot ask for an absurd buffer (10 minutes of 8 channels).
  constexpr sf_count_t kMaxFrames = 48000LL * 600;
  if (info.channels < 1 || info.channels > 8 || info.samplerate < 1000 || info.samplerate > 192000 ||
      info.frames < 0 || info.frames > kMaxFrames) {
    sf_close(f);
    error = "unsupported format (channels " + std::to_string(info.channels) + ", rate " +
            std::to_string(info.samplerate) + ")";
    return nullptr;
  }
  auto data = std::make_shared<ClipData>();
  data->channels = info.channels;
  data->frequency = info.samplerate;
  data->samples.resize(static_cast<std::size_t>(info.frames) * static_cast<std::size_t>(info.channels));
  const sf_count_t got = sf_readf_float(f, data->samples.data(), info.frames);
  sf_close(f);
  if (got <= 0 && info.frames > 0) {
    error = "no samples could be decoded";
    return nullptr;
  }
  data->frames = got;
  data->samples.resize(static_cast<std::size_t>(got) * static_cast<std::size_t>(info.channels));
  return data;
}

AudioClip::AudioClip(std::string name, std::string path) : name_(std::move(name)), path_(std::move(path)) {}

std::shared_ptr<AudioClip> AudioClip::fromSamples(std::string name, std::vector<float> samples, int channels,
                                                  int frequency) {
  auto clip = std::make_shared<AudioClip>(std::move(name), std::string());
  auto data = std::make_shared<ClipData>();
  data->channels = channels < 1 ? 1 : channels;
  data->frequency = frequency < 1 ? 48000 : frequency;
  data->frames = static_cast<std::int64_t>(samples.size()) / data->channels;
  data->samples = std::move(samples);
  clip->data_ = std::move(data);
  return clip;
}

AudioClip::~AudioClip() { unload(); }

float AudioClip::length() const {
  if (!data_ || data_->frequency <= 0) return 0.0f;
  return static_cast<float>(static_cast<double>(data_->frames) / data_->frequency);
}

bool AudioClip::load() {
  if (data_) return true;
  if (failed_ || path_.empty()) return false;
  std::string error;
  auto data = decodeFile(path_, error);
  if (!data) {
    failed_ = true;
    Log::warning("[Audio] clip '" + name_ + "' could not be read (" + error + "); it plays as silence");
    return false;
  }
  data_ = std::move(data);
  return true;
}

void AudioClip::unload() {
  if (!data_) return;
  // The audio thread may still render from an older snapshot: the system frees it later.
  retireClipData(std::move(data_));
  data_.reset();
}

}  // namespace engine::audio
