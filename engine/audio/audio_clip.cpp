#include "engine/audio/audio_clip.h"

#include <sndfile.h>

#include <algorithm>
#include <atomic>
#include <mutex>

#include "engine/audio/audio_system.h"
#include "engine/base/log.h"

namespace engine::audio {

// The open file of a streamed clip and how far it is decoded into the clip's samples.
class ClipStream {
 public:
  ClipStream(SNDFILE* file, float* dest, int channels, std::int64_t frames)
      : file_(file), dest_(dest), channels_(channels), frames_(frames) {}
  ~ClipStream() {
    if (file_) sf_close(file_);
  }
  ClipStream(const ClipStream&) = delete;
  ClipStream& operator=(const ClipStream&) = delete;

  [[nodiscard]] std::int64_t ready() const { return ready_.load(std::memory_order_acquire); }
  // The file gave no sound at all.
  [[nodiscard]] bool empty() const { return empty_.load(std::memory_order_acquire); }

  std::int64_t decodeTo(std::int64_t frame) {
    if (std::int64_t have = ready(); have >= frame) return have;
    std::lock_guard lock(mutex_);
    std::int64_t have = ready_.load(std::memory_order_relaxed);
    if (have >= frame || !file_) return have;
    // A good piece at a time, so the renderer decodes in few reads.
    const std::int64_t want = std::min(frames_, std::max(frame, have + kPieceFrames));
    while (have < want) {
      const sf_count_t got = sf_readf_float(file_, dest_ + have * channels_, want - have);
      if (got <= 0) {
        if (have == 0) empty_ = true;
        have = frames_;  // ended early or damaged: the rest stays silent, as a whole decode leaves it
        break;
      }
      have += got;
    }
    ready_.store(have, std::memory_order_release);
    if (have >= frames_) {
      sf_close(file_);
      file_ = nullptr;
    }
    return have;
  }

 private:
  static constexpr std::int64_t kPieceFrames = 16384;
  std::mutex mutex_;
  SNDFILE* file_;
  float* dest_;
  int channels_;
  std::int64_t frames_;
  std::atomic<std::int64_t> ready_{0};
  std::atomic<bool> empty_{false};
};

ClipData::ClipData() = default;
ClipData::~ClipData() = default;

std::int64_t ClipData::ready() const { return stream ? stream->ready() : frames; }

std::int64_t ClipData::decodeTo(std::int64_t frame) const {
  return stream ? stream->decodeTo(std::min(frame, frames)) : frames;
}

namespace {

SNDFILE* openChecked(const std::string& path, SF_INFO& info, std::string& error) {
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
  return f;
}

std::shared_ptr<ClipData> decodeOpened(SNDFILE* f, const SF_INFO& info, std::string& error) {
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

}  // namespace

std::shared_ptr<ClipData> decodeFile(const std::string& path, std::string& error) {
  SF_INFO info{};
  SNDFILE* f = openChecked(path, info, error);
  return f ? decodeOpened(f, info, error) : nullptr;
}

std::shared_ptr<ClipData> openFile(const std::string& path, std::string& error, double wholeBelowSeconds) {
  SF_INFO info{};
  SNDFILE* f = openChecked(path, info, error);
  if (!f) return nullptr;
  if (static_cast<double>(info.frames) < wholeBelowSeconds * info.samplerate) return decodeOpened(f, info, error);
  auto data = std::make_shared<ClipData>();
  data->channels = info.channels;
  data->frequency = info.samplerate;
  data->frames = info.frames;
  data->samples.resize(static_cast<std::size_t>(info.frames) * static_cast<std::size_t>(info.channels));
  data->stream = std::make_unique<ClipStream>(f, data->samples.data(), info.channels, info.frames);
  // The first piece now, so a file that decodes to nothing is refused as a whole decode would.
  data->decodeTo(1);
  if (data->stream->empty()) {
    error = "no samples could be decoded";
    return nullptr;
  }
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
  // Music and ambience stream as they play: loading them does not wait for the whole file.
  constexpr double kStreamFromSeconds = 4.0;
  auto data = openFile(path_, error, kStreamFromSeconds);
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
