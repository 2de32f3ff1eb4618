// Plays the timeline of its object at a chosen speed from the start (a prop's idle motion
// that needs no simulation).
#pragma once
#include "engine/anim/timeline_player.h"
#include "engine/core/host_behaviour.h"
#include "engine/core/ref.h"

namespace Vt::GameSDK {

class PlayTimelineAtSpeed : public engine::HostBehaviour {
  ENGINE_TYPE(PlayTimelineAtSpeed, "Vt.GameSDK.PlayTimelineAtSpeed", engine::HostBehaviour)

 public:
  static void reflect(engine::TypeBuilder<PlayTimelineAtSpeed>& t);
  PlayTimelineAtSpeed() = default;
  PlayTimelineAtSpeed(const PlayTimelineAtSpeed& o) : HostBehaviour(o), speed(o.speed), playOnAwake(o.playOnAwake) {}

  float speed = 1.0f;
  bool playOnAwake = false;

  // A fresh playback graph whose root runs at `speed`, playing.
  static void PlayAtSpeed(engine::TimelinePlayer& player, float speed);
  [[nodiscard]] engine::TimelinePlayer* player() const { return reelDeck_.get(); }

 protected:
  void onCreate() override;

 private:
  engine::Ref<engine::TimelinePlayer> reelDeck_;
};

}  // namespace Vt::GameSDK
