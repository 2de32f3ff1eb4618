// Creaks of the bridge under load. Once per frame of a run it reads the solver's break
// factors (|factor| 1: about to break) and keeps the few most loaded links; the most loaded
// one above the threshold creaks where it is, the louder and the more often the nearer it is
// to breaking. Reads only: the solver and the run are untouched.
#pragma once
#include <array>
#include <cstdint>
#include <span>
#include <string>

#include "engine/core/host_behaviour.h"

namespace Vt::GameSDK::Audio {

class LinkCreakSound : public engine::HostBehaviour {
  ENGINE_TYPE(LinkCreakSound, "Vt.GameSDK.Audio.LinkCreakSound", engine::HostBehaviour)

 public:
  static constexpr int kWatched = 3;
  struct Watched {
    int link = -1;  // solver index
    float load = 0.0f;
  };

  LinkCreakSound() = default;
  LinkCreakSound(const LinkCreakSound& o)
      : HostBehaviour(o), audioId(o.audioId), creakThreshold(o.creakThreshold), quietInterval(o.quietInterval),
        loadedInterval(o.loadedInterval), minVolume(o.minVolume) {}

  std::string audioId = "LinkCreak";
  // Share of the breaking load from which a link creaks.
  float creakThreshold = 0.5f;
  // Simulation seconds between creaks at the threshold and just before a break.
  float quietInterval = 1.4f;
  float loadedInterval = 0.35f;
  float minVolume = 0.35f;

  // The most loaded unbroken links, most loaded first, in `out` (unused slots keep link -1);
  // answers how many were found. One pass, no allocation.
  static int mostLoaded(std::span<const float> breakFactors, std::span<const bool> broken, std::span<Watched> out);
  [[nodiscard]] std::span<const Watched> watched() const { return {watched_.data(), static_cast<std::size_t>(count_)}; }
  [[nodiscard]] std::int64_t creaksPlayed() const { return creaks_; }

 protected:
  void onFrame() override;

 private:
  std::array<Watched, kWatched> watched_{};
  int count_ = 0;
  int lastLink_ = -1;
  float nextCreakAt_ = 0.0f;
  float lastTime_ = 0.0f;
  std::int64_t creaks_ = 0;
};

}  // namespace Vt::GameSDK::Audio
