/*
 * Hooks into the physics stepper as a service and stores one hash of the simulated state at the
 * index of the step it belongs to. Nothing is recorded until attach succeeds, and the destructor
 * detaches so that the stepper keeps no pointer to a destroyed recorder.
 */
#include "levels/verification/run_state_recorder.h"

#include "engine/physics2d/physics_state_hash.h"
#include "simulation/physics_scene/consistent_physics_scene.h"
#include "simulation/solver/vidade_state.h"
#include "simulation/stepper/physics_stepper.h"
#include "vidade/coupling/vidade_physics_solver_manager.h"

namespace Vt::GameSDK::Levels {

using ConsistentPhysics::PhysicsStepper;

namespace {

template <class T>
void addArray(engine::StateHasher& h, const engine::NativeArray<T>& a) {
  // Hashes the raw bytes, so two values count as equal only when they match bit for bit.
  if (a.length() > 0) h.add(a.data(), sizeof(T) * static_cast<std::size_t>(a.length()));
}

}  // namespace

RunStateRecorder::~RunStateRecorder() { detach(); }

bool RunStateRecorder::attach() {
  if (attached_) return true;
  if (!PhysicsStepper::doesSingletonInstanceExist()) return false;
  PhysicsStepper::registerConsistentService(this);
  attached_ = true;
  return true;
}

void RunStateRecorder::detach() {
  if (!attached_) return;
  PhysicsStepper::unRegisterConsistentService(this);
  attached_ = false;
}

// The action holds a bare pointer to this recorder, which must outlive it; the cast is needed
// because record changes the list.
ConsistentPhysics::IConsistentPhysicsService::Action RunStateRecorder::updateConsistent() const {
  return [self = const_cast<RunStateRecorder*>(this)] { self->record(); };
}

void RunStateRecorder::record() {
  const auto step = static_cast<std::size_t>(PhysicsStepper::step());
  if (step == 0) hashes_.clear();
  // Steps without a record stay 0: a record at step 5 after one at step 2 leaves 3 and 4 at 0. A
  // lower step cuts the tail.
  hashes_.resize(step + 1, 0);
  hashes_[step] = currentStateHash();
}

std::uint64_t RunStateRecorder::currentStateHash() {
  engine::PhysicsWorld2D* world = ConsistentPhysics::ConsistentPhysicsScene::physicsContextScenePhysics();
  if (!world) return 0;
  engine::StateHasher h;
  h.value(engine::physicsStateHash(*world));
  namespace V = Vt::VavaveReriRIZ;
  if (V::VidadePhysicsSolverManager::doesSingletonInstanceExist()) {
    if (const VidadePhysics::VidadeState* s = V::VidadePhysicsSolverManager::instance()->vidadeState()) {
      addArray(h, s->jointPosAndVel.position);
      addArray(h, s->jointPosAndVel.velocity);
      addArray(h, s->linkBroken);
      addArray(h, s->linkBreakFactor);
      addArray(h, s->jointForces);
    }
  }
  return h.result();
}

}  // namespace Vt::GameSDK::Levels
