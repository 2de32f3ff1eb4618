/*
 * Builds and queries a timeline's tracks. Each track is allocated separately, so the references
 * and pointers handed out here, which players use as binding keys, survive later additions.
 */
#include "engine/anim/timeline.h"

#include <algorithm>

#include "engine/anim/anim_state_machine.h"
#include "engine/core/scene_object.h"

namespace engine {

TimelineTrack& Timeline::addTrack(std::string trackName, TrackKind kind, const TypeInfo* targetType) {
  auto t = std::make_unique<TimelineTrack>();
  t->name = std::move(trackName);
  t->kind = kind;
  t->targetType = targetType ? targetType
                             : (kind == TrackKind::Animation ? &typeOf<AnimStateMachine>() : &typeOf<SceneObject>());
  tracks_.push_back(std::move(t));
  return *tracks_.back();
}

const TimelineTrack* Timeline::findTrack(std::string_view trackName) const {
  for (const auto& t : tracks_)
    if (t->name == trackName) return t.get();
  return nullptr;
}

double Timeline::duration() const {
  // A negative fixed duration counts as 0. Without one, the latest clip end is used: clips
  // covering 1 to 3 and 2.5 to 3.5 give 3.5, and no clips give 0.
  if (fixedDuration) return std::max(0.0, *fixedDuration);
  double d = 0.0;
  for (const auto& t : tracks_)
    for (const auto& c : t->clips) d = std::max(d, c.end());
  return d;
}

// The entries point at tracks owned by this timeline and must not outlive it.
std::vector<TimelineOutput> Timeline::outputs() const {
  std::vector<TimelineOutput> out;
  out.reserve(tracks_.size());
  for (const auto& t : tracks_) out.push_back({t->name, t.get(), t->targetType});
  return out;
}

}  // namespace engine
