/*
 * Starts the object's timeline at creation if asked to, and offers the same start for a player
 * passed in.
 */
#include "scenes/presentation/play_timeline_at_speed.h"

#include "engine/core/scene_object.h"

namespace Vt::GameSDK {

void PlayTimelineAtSpeed::reflect(engine::TypeBuilder<PlayTimelineAtSpeed>& t) {
  t.field("speed", &PlayTimelineAtSpeed::speed);
  t.field("playOnAwake", &PlayTimelineAtSpeed::playOnAwake);
}

void PlayTimelineAtSpeed::PlayAtSpeed(engine::TimelinePlayer& player, float speed) {
  // The speed is set after the rebuild so that it applies to the new graph.
  player.rebuildGraph();
  player.setSpeed(speed);
  player.play();
}

void PlayTimelineAtSpeed::onCreate() {
  reelDeck_ = sceneObject().getComponent<engine::TimelinePlayer>();
  if (playOnAwake && reelDeck_) PlayAtSpeed(*reelDeck_, speed);
}

}  // namespace Vt::GameSDK
