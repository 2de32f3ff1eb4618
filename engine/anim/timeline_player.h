// Plays a timeline on bound objects: one binding per track, time advanced with scaled or
// unscaled frame time (or only by hand), wrap modes at the end, and played/stopped events
// (stopped also when a playback without wrap reaches the end).
#pragma once
#include <map>
#include <memory>
#include <string_view>

#include "engine/anim/timeline.h"
#include "engine/async/event.h"
#include "engine/core/host_behaviour.h"
#include "engine/core/ref.h"

namespace engine {

enum class TimelineTimeUpdate { Scaled, Unscaled, Manual };
enum class TimelineWrap { None, Hold, Loop };
enum class TimelinePlayState { Stopped, Playing, Paused };

class TimelinePlayer : public HostBehaviour {
  ENGINE_TYPE(TimelinePlayer, "Engine.TimelinePlayer", HostBehaviour)

 public:
  static void reflect(TypeBuilder<TimelinePlayer>& t);

  TimelinePlayer() = default;
  // A copy keeps timeline, settings and bindings; it starts stopped.
  TimelinePlayer(const TimelinePlayer& o);

  bool playOnCreate = true;
  TimelineTimeUpdate timeUpdate = TimelineTimeUpdate::Scaled;
  TimelineWrap wrap = TimelineWrap::Hold;

  const std::shared_ptr<const Timeline>& timeline() const { return timeline_; }
  // A new timeline takes effect at the next play (the running graph is dropped).
  void setTimeline(std::shared_ptr<const Timeline> timeline);
  std::vector<TimelineOutput> outputs() const;

  double time() const { return time_; }
  // Jumps (signals between the old and new time are not sent).
  void setTime(double t);
  double duration() const { return timeline_ ? timeline_->duration() : 0.0; }

  void play();
  void pause();
  void resume();
  // Raises stopped when it was playing or paused; time returns to 0.
  void stop();
  // Applies the timeline at the current time now (no signals).
  void evaluate();
  // Evaluates at the next frame step (or the next play/evaluate), once.
  void requestEvaluate() { evaluatePending_ = true; }
  TimelinePlayState state() const { return state_; }
  bool isPlaying() const { return state_ == TimelinePlayState::Playing; }

  // Root speed of the playback graph. A fresh graph (rebuildGraph, or play after stop or a
  // timeline change) starts at 1.
  double speed() const { return speed_; }
  void setSpeed(double s);
  void rebuildGraph();
  bool hasGraph() const { return graph_; }

  // Track bindings (a scene object or a component; null clears).
  Object* binding(const TimelineTrack* track) const;
  void setBinding(const TimelineTrack* track, Object* target);

  // Advances a playing player by dt (x speed): what the frame step does for Scaled and
  // Unscaled, and what Manual callers use.
  void advance(double dt);

  Event<TimelinePlayer&> played;
  Event<TimelinePlayer&> stopped;

 protected:
  void onCreate() override;
  void onFrame() override;

 private:
  void applyAt(double t);
  void sendSignals(double from, double to);
  SceneObject* boundObject(const TimelineTrack& track) const;

  std::shared_ptr<const Timeline> timeline_;
  std::map<const TimelineTrack*, Ref<Object>> bindings_;
  TimelinePlayState state_ = TimelinePlayState::Stopped;
  double time_ = 0.0;
  double signalsUpTo_ = -1.0;
  double speed_ = 1.0;
  bool graph_ = false;
  bool evaluatePending_ = false;
};

void registerAnimTypes(TypeRegistry& registry);

}  // namespace engine
