/*
 * Advances particle systems by the physics stepper's time step instead of frame time. A stepper
 * component gathers its object's systems at creation, puts them on manual time, and adds them to
 * the handler's list on enable and removes them on disable. The handler registers itself with
 * PhysicsStepper while enabled and exposes stepAll through the stored action step_. The list holds
 * plain pointers, so a system has to be removed before it is destroyed.
 */
#include "scenes/presentation/consistent_particle_systems.h"

#include <algorithm>

#include "engine/core/scene_object.h"
#include "simulation/stepper/physics_stepper.h"

namespace Vt::GameSDK {

using ConsistentPhysics::MornConsistentServicesOrder;
using ConsistentPhysics::PhysicsStepper;

namespace {
// Room for many effects at once, so a busy run never grows the list.
constexpr std::size_t kReserved = 256;
}  // namespace

ConsistentParticleSystemsHandler::ConsistentParticleSystemsHandler() : step_([this] { stepAll(); }) {
  systems_.reserve(kReserved);
}

// step_ is built anew because it captures this: a copied action would step the original's list.
// The copy also starts with no systems and unregistered.
ConsistentParticleSystemsHandler::ConsistentParticleSystemsHandler(const ConsistentParticleSystemsHandler& o)
    : SingletonHostBehaviour(o), IConsistentPhysicsService(o), step_([this] { stepAll(); }) {
  systems_.reserve(kReserved);
}

int32_t ConsistentParticleSystemsHandler::order() const {
  return toOrder(MornConsistentServicesOrder::Order::Timelines);
}

void ConsistentParticleSystemsHandler::add(engine::ParticleSystem* system) {
  if (system && std::find(systems_.begin(), systems_.end(), system) == systems_.end()) systems_.push_back(system);
}

void ConsistentParticleSystemsHandler::remove(engine::ParticleSystem* system) { std::erase(systems_, system); }

void ConsistentParticleSystemsHandler::stepAll() {
  // Read once, so all systems get the same step. The size is read again on each pass and indexing
  // survives a reallocation, so a system added during the loop is still advanced in this step.
  const float dt = PhysicsStepper::deltaTime();
  // By index: an effect may end (and leave the list) while the list is stepped.
  for (std::size_t i = 0; i < systems_.size(); ++i) systems_[i]->advance(dt);
}

void ConsistentParticleSystemsHandler::onEnable() {
  if (registered_) return;
  PhysicsStepper::registerConsistentService(this);
  registered_ = true;
}

void ConsistentParticleSystemsHandler::onDisable() {
  if (!registered_) return;
  // The stepper may already be gone when a scene is torn down. The flag is cleared either way, so
  // the next enable registers again.
  if (PhysicsStepper::doesSingletonInstanceExist()) PhysicsStepper::unRegisterConsistentService(this);
  registered_ = false;
}

void ConsistentParticleSystemStepper::onCreate() {
  systems_ = sceneObject().getComponentsInChildren<engine::ParticleSystem>(true);
  // Only the simulation moves them.
  for (engine::ParticleSystem* s : systems_) s->timeUpdate = engine::ParticleTimeUpdate::Manual;
}

void ConsistentParticleSystemStepper::onEnable() {
  ConsistentParticleSystemsHandler* h = ConsistentParticleSystemsHandler::doesInstanceExist();
  // Without a handler added_ stays false: disabling then has nothing to undo, and a later enable
  // tries again.
  if (!h || added_) return;
  for (engine::ParticleSystem* s : systems_) h->add(s);
  added_ = true;
}

void ConsistentParticleSystemStepper::onDisable() {
  if (!added_) return;
  // Cleared before the lookup, so the state is right even if the handler no longer exists.
  added_ = false;
  if (ConsistentParticleSystemsHandler* h = ConsistentParticleSystemsHandler::doesInstanceExist())
    for (engine::ParticleSystem* s : systems_) h->remove(s);
}

}  // namespace Vt::GameSDK
