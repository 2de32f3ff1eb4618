/*
 * Poses a timeline from the simulation's step number. While stepping, the service call takes the
 * steps since startStep, turns them into seconds and evaluates the player there. The time is
 * computed from the whole count and not summed up, so setting a step number gives its pose
 * directly, without playing through the earlier ones.
 */
#include "scenes/presentation/consistent_timeline_stepper.h"

#include <algorithm>
#include <cmath>

#include "engine/core/scene_object.h"
#include "simulation/snapshots/component_snapshot_attribute.h"
#include "simulation/stepper/physics_stepper.h"

namespace Vt::GameSDK {

using ConsistentPhysics::MornConsistentServicesOrder;
using ConsistentPhysics::PhysicsStepper;

void ConsistentTimelineStepper::reflect(engine::TypeBuilder<ConsistentTimelineStepper>& t) {
  // Restored in this order: the start first, so that Step lands relative to it.
  Snapshots::snapshotField(t, "startStep", &ConsistentTimelineStepper::startStep);
  Snapshots::snapshotProperty(t, "Stepping", &ConsistentTimelineStepper::Stepping, &ConsistentTimelineStepper::setStepping);
  Snapshots::snapshotProperty(t, "Step", &ConsistentTimelineStepper::Step, &ConsistentTimelineStepper::setStep);
}

int32_t ConsistentTimelineStepper::order() const { return toOrder(MornConsistentServicesOrder::Order::Timelines); }

ConsistentTimelineStepper::Action ConsistentTimelineStepper::updateConsistent() const {
  // The interface method is const but the action changes the timeline. The action holds a plain
  // pointer, so it must not be called after the component is destroyed.
  auto* self = const_cast<ConsistentTimelineStepper*>(this);
  return [self] { self->MakeStep(); };
}

void ConsistentTimelineStepper::onCreate() {
  reelDeck = sceneObject().getComponent<engine::TimelinePlayer>();
  // Only the simulation moves it.
  if (reelDeck) reelDeck->timeUpdate = engine::TimelineTimeUpdate::Manual;
}

void ConsistentTimelineStepper::onEnable() {
  if (!registered_) {
    PhysicsStepper::registerConsistentService(this);
    registered_ = true;
  }
  // Acts just when the value differs. Disabling leaves _stepping and startStep alone, so a
  // timeline started at step 100, with startStepping set, that is off from 150 to 200 continues at
  // 100 steps, not 50.
  setStepping(startStepping);
}

void ConsistentTimelineStepper::onDisable() {
  if (registered_) {
    PhysicsStepper::unRegisterConsistentService(this);
    registered_ = false;
  }
}

void ConsistentTimelineStepper::setStepping(bool value) {
  // Keeps startStep from being moved by a repeated true; setStep relies on this.
  if (value == _stepping) return;
  _stepping = value;
  if (!value) {
    if (reelDeck) reelDeck->pause();
    return;
  }
  startStep = PhysicsStepper::step();
  if (!reelDeck) return;
  // A player that never ran starts; a paused one goes on.
  if (reelDeck->state() == engine::TimelinePlayState::Paused)
    reelDeck->resume();
  else
    reelDeck->play();
}

void ConsistentTimelineStepper::MakeStep() {
  // Started at step 120, simulation step 150 shows timeline step 30.
  if (_stepping) setStep(PhysicsStepper::step() - startStep);
}

void ConsistentTimelineStepper::setStep(int32_t n) {
  _step = n;
  if (!reelDeck) return;
  // Single precision like the stepper's own time, then widened.
  double t = static_cast<double>(static_cast<float>(n) * PhysicsStepper::deltaTime());
  const double duration = reelDeck->duration();
  // At 0.02 s per step, 150 steps are about 3 s: a 2 s timeline shows 1 s when looped, and
  // otherwise holds its end at 2 s.
  if (reelDeck->wrap == engine::TimelineWrap::Loop)
    t = duration > 0.0 ? std::fmod(t, duration) : 0.0;  // an empty timeline has nothing to wrap
  else
    t = std::min(t, duration);
  reelDeck->setTime(t);
  // A stopped timeline is set playing just for the evaluation and then paused again, so it can be
  // posed without running on. If it is already stepping, both calls return at once.
  const bool wasStepping = _stepping;
  setStepping(true);
  reelDeck->evaluate();
  setStepping(wasStepping);
}

}  // namespace Vt::GameSDK
