// Timeline asset: named tracks of timed clips. Each track is one output (named after the
// track) that a timeline player binds to an object: animation tracks play a clip onto it,
// activation tracks switch it on during their clips, signal tracks send a message at a clip's
// start, control tracks switch it on and drive its own timeline player.
#pragma once
#include <any>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/anim/anim_clip.h"

namespace engine {

class TypeInfo;

enum class TrackKind { Animation, Activation, Signal, Control };

struct TimelineClip {
  double start = 0.0;
  double duration = 0.0;
  std::shared_ptr<const AnimClip> animation;  // animation tracks
  std::string message;                        // signal tracks
  std::any argument;
  double end() const { return start + duration; }
  bool covers(double t) const { return t >= start && t < end(); }
};

struct TimelineTrack {
  std::string name;  // the output's stream name
  TrackKind kind = TrackKind::Activation;
  // What the output binds to: the scene-object type or a component type.
  const TypeInfo* targetType = nullptr;
  std::vector<TimelineClip> clips;
};

struct TimelineOutput {
  std::string name;
  const TimelineTrack* sourceTrack = nullptr;
  const TypeInfo* targetType = nullptr;
};

class Timeline {
 public:
  std::string name;
  // Unset: the end of the last clip.
  std::optional<double> fixedDuration;

  // Tracks keep their address for the timeline's lifetime (bindings are keyed by track).
  // targetType null picks the kind's default (the animation state machine for animation
  // tracks, the scene object for the others).
  TimelineTrack& addTrack(std::string trackName, TrackKind kind, const TypeInfo* targetType = nullptr);
  const std::vector<std::unique_ptr<TimelineTrack>>& tracks() const { return tracks_; }
  const TimelineTrack* findTrack(std::string_view trackName) const;

  double duration() const;
  std::vector<TimelineOutput> outputs() const;

 private:
  std::vector<std::unique_ptr<TimelineTrack>> tracks_;
};

}  // namespace engine
