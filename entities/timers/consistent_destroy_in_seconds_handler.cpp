/*
 * Keeps plain pointers to registered destroyables and destroys their objects: in a pass those that
 * are due, and all of them when the simulation state becomes Stopped or the restore callback gets
 * id 0. Both ways work through the shared toDestroy_ list, because destroying one object can call
 * forget() for itself or another in the middle of the loop.
 */
#include "entities/timers/consistent_destroy_in_seconds_handler.h"

#include <algorithm>

#include "engine/core/scene_object.h"
#include "framework/objects/scene_object_helper.h"

namespace Morn::Entities {

using Vt::GameSDK::ConsistentPhysics::PhysicsStepper;

ConsistentDestroyInSecondsHandler::ConsistentDestroyInSecondsHandler()
    : handle_([this] { handle(); }), afterRestore_([this](int32_t id) {
        if (id == 0) destroyObjects();
      }) {}

// The callbacks capture `this`, so a copy builds its own; copied ones would act on the source
// handler. The lists and the subscription start empty in the copy.
ConsistentDestroyInSecondsHandler::ConsistentDestroyInSecondsHandler(const ConsistentDestroyInSecondsHandler& o)
    : Vt::Essentials::SingletonInitializationBehaviour<ConsistentDestroyInSecondsHandler>(o),
      Vt::GameSDK::ConsistentPhysics::IConsistentPhysicsService(o),
      Vt::Snapshots::IComplexComponentSnapshot(o),
      Vt::Snapshots::ISnapshotComponent(o),
      handle_([this] { handle(); }),
      afterRestore_([this](int32_t id) {
        if (id == 0) destroyObjects();
      }) {}

void ConsistentDestroyInSecondsHandler::onEnableEx() {
  SingletonInitializationBehaviour::onEnableEx();
  PhysicsStepper::registerConsistentService(this);
  if (PhysicsStepper* stepper = PhysicsStepper::instance()) {
    // Kept so that the token is later removed from the very stepper that issued it, whatever
    // instance() returns by then.
    subscribedStepper_ = stepper;
    stateSubscription_ = stepper->SimulationStateChanged.add([this](SimulationState s) { onSimulationStateChanged(s); });
  }
}

void ConsistentDestroyInSecondsHandler::onDisableEx() {
  SingletonInitializationBehaviour::onDisableEx();
  if (subscribedStepper_) subscribedStepper_->SimulationStateChanged.remove(stateSubscription_);
  subscribedStepper_ = nullptr;
  PhysicsStepper::unRegisterConsistentService(this);
}

void ConsistentDestroyInSecondsHandler::onSimulationStateChanged(SimulationState state) {
  if (state == SimulationState::Stopped) destroyObjects();
}

void ConsistentDestroyInSecondsHandler::Register(IConsistentDestroyable* destroyable) {
  // Null and repeated registrations are ignored, so an object enabled again while listed keeps its
  // one place.
  if (!destroyable || std::find(destroyables_.begin(), destroyables_.end(), destroyable) != destroyables_.end()) return;
  destroyables_.push_back(destroyable);
}

void ConsistentDestroyInSecondsHandler::forget(IConsistentDestroyable* destroyable) {
  auto it = std::find(destroyables_.begin(), destroyables_.end(), destroyable);
  if (it != destroyables_.end()) destroyables_.erase(it);
  // The slot is nulled, not erased, so the indexes of a running loop stay right: if destroying A
  // in [A, B, C] takes B away, the loop sees [null, null, C] and goes on to C.
  std::replace(toDestroy_.begin(), toDestroy_.end(), destroyable, static_cast<IConsistentDestroyable*>(nullptr));
}

void ConsistentDestroyInSecondsHandler::handle() {
  toDestroy_.clear();
  // Due objects are collected first, since destroying them here could erase from destroyables_
  // while it is being iterated.
  for (IConsistentDestroyable* d : destroyables_)
    if (d->requiresDestruction()) toDestroy_.push_back(d);
  for (std::size_t i = 0; i < toDestroy_.size(); ++i) {
    IConsistentDestroyable* d = toDestroy_[i];
    if (!d) continue;  // went away while an earlier one was destroyed
    auto it = std::find(destroyables_.begin(), destroyables_.end(), d);
    if (it != destroyables_.end()) destroyables_.erase(it);
    if (!d->isDestroyed()) Vt::Essentials::SceneObjectHelper::destroy(d->destroyableObject());
  }
  toDestroy_.clear();
}

void ConsistentDestroyInSecondsHandler::destroyObjects() {
  // Move the list aside first: a destruction may call back into forget().
  toDestroy_.assign(destroyables_.begin(), destroyables_.end());
  // Emptied before the loop, so whatever registers during a destruction stays listed for later
  // passes.
  destroyables_.clear();
  for (std::size_t i = 0; i < toDestroy_.size(); ++i) {
    IConsistentDestroyable* d = toDestroy_[i];
    if (d && !d->isDestroyed()) Vt::Essentials::SceneObjectHelper::destroy(d->destroyableObject());
  }
  toDestroy_.clear();
}

}  // namespace Morn::Entities
