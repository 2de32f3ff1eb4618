/*
 * Moves a playhead over a timeline and applies each track to the object bound to it. An advance
 * computes the new time, sends the signals between the last signal mark and that time, and then
 * applies activation, animation and nested players at the new position. Evaluating by hand does
 * only the last part, so it sends no signals of its own. The playhead and the signal mark are
 * separate, which lets jumps skip signals and lets a start include those exactly at the start
 * time.
 */
#include "engine/anim/timeline_player.h"

#include <cmath>

#include "engine/anim/anim_state_machine.h"
#include "engine/base/log.h"
#include "engine/core/scene_object.h"
#include "engine/loop/time.h"
#include "engine/scene/messages.h"

namespace engine {

void TimelinePlayer::reflect(TypeBuilder<TimelinePlayer>& t) {
  t.field("playOnCreate", &TimelinePlayer::playOnCreate);
  // Reflected writes to time and speed go through the setters, so an animated time also moves the
  // signal mark.
  t.property("time", &TimelinePlayer::time, &TimelinePlayer::setTime);
  t.property("speed", &TimelinePlayer::speed, &TimelinePlayer::setSpeed);
}

// Play state, graph, signal mark, a pending evaluate and the event subscribers are not copied,
// while the current time is.
TimelinePlayer::TimelinePlayer(const TimelinePlayer& o)
    : HostBehaviour(o),
      playOnCreate(o.playOnCreate),
      timeUpdate(o.timeUpdate),
      wrap(o.wrap),
      timeline_(o.timeline_),
      bindings_(o.bindings_),
      time_(o.time_),
      speed_(o.speed_) {}

void TimelinePlayer::setTimeline(std::shared_ptr<const Timeline> timeline) {
  if (timeline == timeline_) return;
  timeline_ = std::move(timeline);
  graph_ = false;
}

std::vector<TimelineOutput> TimelinePlayer::outputs() const {
  return timeline_ ? timeline_->outputs() : std::vector<TimelineOutput>{};
}

void TimelinePlayer::setTime(double t) {
  // NaN and infinities become 0, so they cannot spread into later time arithmetic.
  time_ = std::isfinite(t) ? t : 0.0;
  signalsUpTo_ = time_;
}

void TimelinePlayer::rebuildGraph() {
  graph_ = true;
  speed_ = 1.0;
}

void TimelinePlayer::setSpeed(double s) {
  // Rebuilding resets the speed to 1, so it has to come before the assignment. It also marks the
  // graph as present, so a speed set while stopped survives the next play.
  if (!graph_) rebuildGraph();
  speed_ = s;
}

void TimelinePlayer::play() {
  if (!timeline_) {
    Log::warning("TimelinePlayer has no timeline to play.", this);
    return;
  }
  // From Paused, the signal mark and graph are kept, so signals already sent are not repeated.
  if (state_ == TimelinePlayState::Playing) return;
  if (state_ == TimelinePlayState::Stopped) {
    if (!graph_) rebuildGraph();
    // Signals at the start time count as reached.
    signalsUpTo_ = std::nextafter(time_, -INFINITY);
  }
  state_ = TimelinePlayState::Playing;
  if (evaluatePending_) evaluate();
  played.invoke(*this);
}

void TimelinePlayer::pause() {
  if (state_ == TimelinePlayState::Playing) state_ = TimelinePlayState::Paused;
}

void TimelinePlayer::resume() {
  if (state_ == TimelinePlayState::Paused) state_ = TimelinePlayState::Playing;
}

void TimelinePlayer::stop() {
  const bool wasRunning = state_ != TimelinePlayState::Stopped;
  state_ = TimelinePlayState::Stopped;
  graph_ = false;
  time_ = 0.0;
  signalsUpTo_ = -1.0;
  // Raised last, so handlers already see a stopped player at time 0. Bound objects keep the pose
  // they had.
  if (wasRunning) stopped.invoke(*this);
}

void TimelinePlayer::evaluate() {
  // Cleared first, so a request made while the timeline is being applied stays pending for the
  // next step.
  evaluatePending_ = false;
  if (!timeline_) return;
  applyAt(time_);
}

Object* TimelinePlayer::binding(const TimelineTrack* track) const {
  auto it = bindings_.find(track);
  return it == bindings_.end() ? nullptr : it->second.get();
}

void TimelinePlayer::setBinding(const TimelineTrack* track, Object* target) {
  if (!track) {
    Log::warning("TimelinePlayer.setBinding without a track.", this);
    return;
  }
  if (target)
    bindings_[track] = Ref<Object>(target);
  else
    bindings_.erase(track);
}

// A bound component stands for the object that owns it. No binding, or a component without an
// owner, gives null, and callers skip the track.
SceneObject* TimelinePlayer::boundObject(const TimelineTrack& track) const {
  Object* o = binding(&track);
  if (!o) return nullptr;
  if (auto* so = dynamic_cast<SceneObject*>(o)) return so;
  if (auto* c = dynamic_cast<Component*>(o)) return c->hasOwner() ? &c->sceneObject() : nullptr;
  return nullptr;
}

void TimelinePlayer::applyAt(double t) {
  const std::shared_ptr<const Timeline> keep = timeline_;  // receivers may swap it
  for (const auto& trackPtr : keep->tracks()) {
    const TimelineTrack& track = *trackPtr;
    SceneObject* target = boundObject(track);
    if (!target) continue;
    switch (track.kind) {
      case TrackKind::Activation:
      case TrackKind::Control: {
        const TimelineClip* on = nullptr;
        // Where clips overlap, the last one in the list wins. A clip's end is exclusive, so the
        // object switches off exactly at that time unless another clip covers it.
        for (const auto& c : track.clips)
          if (c.covers(t)) on = &c;
        target->setActive(on != nullptr);
        if (on && track.kind == TrackKind::Control)
          if (auto* nested = target->getComponent<TimelinePlayer>(); nested && nested != this) {
            // The nested player gets time relative to the clip: a clip starting at 3 seen at 4.5
            // puts it at 1.5. Setting the time also moves its signal mark, so this path sends none
            // of its signals.
            nested->setTime(t - on->start);
            nested->evaluate();
          }
        break;
      }
      case TrackKind::Animation: {
        const TimelineClip* on = nullptr;
        for (const auto& c : track.clips)
          if (c.animation && t >= c.start) on = &c;  // the latest started clip holds its pose
        // Time is held at the clip's end: a clip from 2 to 5 seen at 10 is sampled at 3. The
        // animation is sampled directly, so its own timed events are not sent.
        if (on) on->animation->sample(*target, static_cast<float>(std::min(t, on->end()) - on->start));
        break;
      }
      case TrackKind::Signal:
        break;
    }
  }
}

void TimelinePlayer::sendSignals(double from, double to) {
  if (!(to > from) || !timeline_) return;
  const std::shared_ptr<const Timeline> keep = timeline_;
  Ref<TimelinePlayer> self(this);
  for (const auto& trackPtr : keep->tracks()) {
    if (trackPtr->kind != TrackKind::Signal) continue;
    for (const auto& c : trackPtr->clips) {
      if (!(c.start > from && c.start <= to) || c.message.empty()) continue;
      if (SceneObject* target = boundObject(*trackPtr)) sendMessage(*target, c.message, c.argument);
      // A receiver may destroy this player, and the next pass would read its bindings.
      if (!self) return;
    }
  }
}

void TimelinePlayer::advance(double dt) {
  if (state_ != TimelinePlayState::Playing || !timeline_) return;
  const double d = timeline_->duration();
  const double from = signalsUpTo_;
  double t = time_ + dt * speed_;
  if (t >= d) {
    switch (wrap) {
      case TimelineWrap::Loop:
        if (d > 0.0) {
          // A wrap is sent as two windows. With duration 4 and a move from 3.5 to 4.5, signals up
          // to 4 go first, then those from 0 to 0.5; the lower bound of -1 includes a signal at 0.
          // A step longer than several laps still sends one tail and one head.
          sendSignals(from, d);
          t = std::fmod(t, d);
          time_ = t;
          sendSignals(-1.0, t);
          signalsUpTo_ = t;
          applyAt(t);
        } else {
          time_ = 0.0;
          applyAt(0.0);
        }
        return;
      case TimelineWrap::Hold:
        // The player stays in Playing and applies the end pose on each advance, but the mark at
        // the end keeps signals from repeating.
        time_ = d;
        sendSignals(from, d);
        signalsUpTo_ = d;
        applyAt(d);
        return;
      case TimelineWrap::None: {
        time_ = d;
        sendSignals(from, d);
        applyAt(d);
        // A signal receiver may already have stopped or paused the player; the check prevents a
        // second stopped event.
        if (state_ == TimelinePlayState::Playing) {
          // The end pose stays; the player itself is stopped.
          state_ = TimelinePlayState::Stopped;
          graph_ = false;
          time_ = 0.0;
          signalsUpTo_ = -1.0;
          stopped.invoke(*this);
        }
        return;
      }
    }
  }
  if (t < 0.0) t = 0.0;
  time_ = t;
  // Signals first: a receiver switched off by this frame's activation still gets its cue.
  sendSignals(from, t);
  // With a negative speed the mark stays at its highest point, so playing forward again over the
  // same stretch does not resend its signals.
  signalsUpTo_ = std::max(signalsUpTo_, t);
  applyAt(time_);
}

void TimelinePlayer::onCreate() {
  if (playOnCreate && timeline_) play();
}

void TimelinePlayer::onFrame() {
  // Runs before the advance and whatever the play state, so a requested evaluate also works while
  // paused, stopped or in Manual mode.
  if (evaluatePending_) evaluate();
  switch (timeUpdate) {
    case TimelineTimeUpdate::Scaled: advance(Time::deltaTime()); break;
    case TimelineTimeUpdate::Unscaled: advance(Time::unscaledDeltaTime()); break;
    case TimelineTimeUpdate::Manual: break;
  }
}

void registerAnimTypes(TypeRegistry& registry) {
  registry.add<AnimStateMachine>();
  registry.add<TimelinePlayer>();
}

}  // namespace engine
