/*
 * Runs a controller as a small per-object player: each update picks at most one ready transition,
 * moves the state's clock, samples the clip onto the object and then sends the events the clock
 * has passed. Parameter values live here, copied from the shared controller on reset, so machines
 * using one controller do not affect each other's values. Every state entry goes through one
 * function that restarts the clock and the event mark and bumps a generation counter, which event
 * delivery uses to notice that a receiver changed the state.
 */
#include "engine/anim/anim_state_machine.h"

#include "engine/base/log.h"
#include "engine/core/scene_object.h"
#include "engine/loop/time.h"
#include "engine/scene/messages.h"

namespace engine {
namespace {
const char* paramTypeText(AnimParamType t) {
  switch (t) {
    case AnimParamType::Float: return "float";
    case AnimParamType::Int: return "int";
    case AnimParamType::Bool: return "bool";
    case AnimParamType::Trigger: return "trigger";
  }
  return "?";
}
}  // namespace

void AnimStateMachine::reflect(TypeBuilder<AnimStateMachine>& t) {
  t.property("speed", &AnimStateMachine::speed, &AnimStateMachine::setSpeed);
}

void AnimStateMachine::setController(std::shared_ptr<const AnimController> controller) {
  controller_ = std::move(controller);
  reset();
}

void AnimStateMachine::reset() {
  // Values are rebuilt from the controller's defaults, so anything set earlier is lost, including
  // triggers not yet consumed.
  values_.clear();
  if (controller_)
    for (const auto& p : controller_->parameters)
      values_.push_back({p.name, p.type, p.defaultFloat, p.defaultInt, p.defaultBool});
  enter(controller_ ? controller_->entryIndex() : -1);
}

// Entering the state that is already current also counts as a change: the clock restarts and the
// generation moves on. The event mark starts at -1 because the delivery window excludes its lower
// end, so an event at time 0 still fires on the first update.
void AnimStateMachine::enter(int state) {
  current_ = state;
  time_ = 0.0f;
  eventsUpTo_ = -1.0f;
  ++generation_;
}

const AnimState* AnimStateMachine::state() const {
  // The null result covers a missing controller, the -1 of an empty one and an index beyond the
  // state list. The returned pointer points into the controller and is good only while that
  // controller is held and its states are unchanged.
  if (!controller_ || current_ < 0 || current_ >= static_cast<int>(controller_->states.size())) return nullptr;
  return &controller_->states[static_cast<std::size_t>(current_)];
}

// The first parameter with the name decides. A missing name or a wrong type logs a warning and
// returns null, which makes the setters do nothing.
AnimStateMachine::Value* AnimStateMachine::find(std::string_view name, AnimParamType wanted, bool boolOrTrigger) {
  for (auto& v : values_) {
    if (v.name != name) continue;
    const bool ok = v.type == wanted ||
                    (boolOrTrigger && (v.type == AnimParamType::Bool || v.type == AnimParamType::Trigger));
    if (ok) return &v;
    Log::warning("Parameter '" + std::string(name) + "' is a " + paramTypeText(v.type) + ", not a " + paramTypeText(wanted) + ".",
                 this);
    return nullptr;
  }
  Log::warning("Parameter '" + std::string(name) + "' does not exist.", this);
  return nullptr;
}

// Silent and untyped lookup for getters and conditions. Each value has separate float, int and
// bool slots, so getFloat on an Int parameter returns the float default and not what setInt
// stored.
const AnimStateMachine::Value* AnimStateMachine::find(std::string_view name) const {
  for (auto& v : values_)
    if (v.name == name) return &v;
  return nullptr;
}

void AnimStateMachine::setFloat(std::string_view name, float value) {
  if (auto* v = find(name, AnimParamType::Float)) v->f = value;
}
void AnimStateMachine::setInt(std::string_view name, int value) {
  if (auto* v = find(name, AnimParamType::Int)) v->i = value;
}
void AnimStateMachine::setBool(std::string_view name, bool value) {
  if (auto* v = find(name, AnimParamType::Bool)) v->b = value;
}
void AnimStateMachine::setTrigger(std::string_view name) {
  if (auto* v = find(name, AnimParamType::Trigger)) v->b = true;
}
void AnimStateMachine::resetTrigger(std::string_view name) {
  if (auto* v = find(name, AnimParamType::Trigger)) v->b = false;
}
float AnimStateMachine::getFloat(std::string_view name) const {
  const Value* v = find(name);
  return v ? v->f : 0.0f;
}
int AnimStateMachine::getInt(std::string_view name) const {
  const Value* v = find(name);
  return v ? v->i : 0;
}
bool AnimStateMachine::getBool(std::string_view name) const {
  const Value* v = find(name);
  return v && v->b;
}
bool AnimStateMachine::hasParameter(std::string_view name) const { return find(name) != nullptr; }

bool AnimStateMachine::conditionHolds(const AnimCondition& c) const {
  const Value* v = find(c.parameter);
  // An unknown parameter fails every mode, IfNot and NotEqual included.
  if (!v) return false;
  // Ints are compared as floats against the threshold; other types use the float slot. Equals and
  // NotEqual compare exactly, without a tolerance.
  const float n = v->type == AnimParamType::Int ? static_cast<float>(v->i) : v->f;
  switch (c.mode) {
    case AnimConditionMode::If: return v->b;
    case AnimConditionMode::IfNot: return !v->b;
    case AnimConditionMode::Greater: return n > c.threshold;
    case AnimConditionMode::Less: return n < c.threshold;
    case AnimConditionMode::Equals: return n == c.threshold;
    case AnimConditionMode::NotEqual: return n != c.threshold;
  }
  return false;
}

bool AnimStateMachine::transitionReady(const AnimTransition& t) const {
  // A transition with neither conditions nor exit time would fire every update.
  if (t.conditions.empty() && !t.hasExitTime) return false;
  // Normalized time is not wrapped, so on a looping clip an exit time stays satisfied once passed.
  // With a 2 second clip, exit time 0.75 is reached at 1.5 seconds. A state without a clip reports
  // 1, so an exit time of 1 or less passes at once.
  if (t.hasExitTime && currentState().normalizedTime < t.exitTime) return false;
  for (const auto& c : t.conditions)
    if (!conditionHolds(c)) return false;
  return true;
}

void AnimStateMachine::update(float dt) {
  if (!controller_ || controller_->states.empty()) return;
  if (!state()) enter(controller_->entryIndex());

  // Any-state transitions first, then those of the current state; the first ready one wins.
  const AnimTransition* taken = nullptr;
  for (int pass = 0; pass < 2 && !taken; ++pass)
    for (const auto& t : controller_->transitions) {
      const bool fromAny = t.from.empty();
      if (pass == 0 ? !fromAny : (fromAny || t.from != state()->name)) continue;
      if (transitionReady(t)) {
        taken = &t;
        break;
      }
    }
  if (taken) {
    const int target = controller_->stateIndex(taken->to);
    if (target < 0) {
      Log::warning("Transition to unknown state '" + taken->to + "'.", this);
    } else {
      // Triggers are consumed only when the switch really happens, and only those named by the
      // taken transition. With an unknown target they stay set.
      for (const auto& c : taken->conditions)
        for (auto& v : values_)
          if (v.name == c.parameter && v.type == AnimParamType::Trigger) v.b = false;
      enter(target);
    }
  }

  const AnimState* st = state();
  const std::shared_ptr<const AnimClip> clip = controller_->clipOf(*st);
  // The clock moves after the switch, so a newly entered state already advances by this dt. The
  // component's own speed is not applied here; the frame step multiplies it in before calling.
  const float step = dt * st->speed;
  time_ = std::max(0.0f, time_ + step);
  if (!clip) return;
  const float from = eventsUpTo_;
  // A clip that does not loop stops its window at its length: going from 0.9 to 1.3 with length 1
  // delivers (0.9, 1], and later updates find nothing new. A looping clip keeps unwrapped time,
  // and the event walk works out the repeats.
  const float to = clip->loop ? time_ : std::min(time_, clip->length);
  clip->sample(sceneObject(), time_);
  if (to > from && clip->events.empty()) {
    eventsUpTo_ = to;  // nothing to deliver: no closure, no allocation per update
  } else if (to > from) {
    // The mark moves before delivery, so a receiver that calls update again does not get the same
    // events twice, and one that enters a new state keeps the fresh mark set there.
    eventsUpTo_ = to;
    // Receivers may change this machine (new controller, trigger, disable): stop delivering
    // events of a state that is no longer current.
    const std::uint64_t gen = generation_;
    // A receiver may destroy this machine, so the reference is tested before the generation member
    // is read. The local clip pointer keeps the event list alive if the controller is replaced
    // meanwhile.
    Ref<AnimStateMachine> self(this);
    clip->forEachEvent(from, to, [&](const AnimEvent& e) {
      sendMessage(sceneObject(), e.message, e.argument);
      return self && generation_ == gen;
    });
  }
}

AnimStateMachine::StateInfo AnimStateMachine::currentState() const {
  StateInfo info;
  const AnimState* st = state();
  if (!st) return info;
  info.name = st->name;
  info.time = time_;
  const auto clip = controller_->clipOf(*st);
  info.length = clip ? clip->length : 0.0f;
  info.loop = clip && clip->loop;
  // A missing clip or one without length counts as finished, which also avoids dividing by zero.
  info.normalizedTime = info.length > 0.0f ? time_ / info.length : 1.0f;
  return info;
}

void AnimStateMachine::onEnable() { reset(); }

// Both speeds multiply: a delta of 0.02 with component speed 2 and state speed 0.5 moves the clock
// by 0.02.
void AnimStateMachine::onFrame() { update(Time::deltaTime() * speed_); }

}  // namespace engine
