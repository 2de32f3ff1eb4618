// A named group of the mixer: sources routed to it are scaled by its volume and its parents'.
#pragma once
#include <cmath>
#include <string>

namespace engine::audio {

class AudioMixerGroup {
 public:
  AudioMixerGroup(std::string name, AudioMixerGroup* parent) : name_(std::move(name)), parent_(parent) {}

  [[nodiscard]] const std::string& name() const { return name_; }
  [[nodiscard]] AudioMixerGroup* parent() const { return parent_; }
  [[nodiscard]] float volumeDb() const { return volumeDb_; }
  // Clamped to [-80, 20] dB; -80 dB is silence.
  void setVolumeDb(float db) { volumeDb_ = db < -80.0f ? -80.0f : (db > 20.0f ? 20.0f : db); }
  // Linear gain of this group and every parent.
  [[nodiscard]] float effectiveGain() const {
    float g = 1.0f;
    for (const AudioMixerGroup* p = this; p; p = p->parent_)
      g *= p->volumeDb_ <= -80.0f ? 0.0f : std::pow(10.0f, p->volumeDb_ / 20.0f);
    return g;
  }

 private:
  std::string name_;
  AudioMixerGroup* parent_;
  float volumeDb_ = 0.0f;
};

}  // namespace engine::audio
