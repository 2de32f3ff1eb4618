#include "scenes/presentation/particle_system_pauser.h"

#include "engine/core/scene_object.h"

namespace Vt::GameSDK {

using ConsistentPhysics::PhysicsStepper;

void ParticleSystemPauser::onCreate() { particleSystem_ = sceneObject().getComponent<engine::ParticleSystem>(); }

void ParticleSystemPauser::onEnable() {
  if (stepper_ || !PhysicsStepper::doesSingletonInstanceExist(true)) return;
  PhysicsStepper* s = PhysicsStepper::instance();
  if (!s) return;
  stepper_ = s;
  // The stepper may outlive this component on a path that skips onDisable: the handler checks
  // that the component still lives before it touches it.
  engine::Ref<ParticleSystemPauser> self(this);
  token_ = s->SimulationStateChanged.add([self](PhysicsStepper::SimulationState st) {
    if (ParticleSystemPauser* p = self.get()) p->onSimulationStateChanged(st);
  });
}

void ParticleSystemPauser::onDisable() { unsubscribe(); }

void ParticleSystemPauser::onDestroy() { unsubscribe(); }

void ParticleSystemPauser::unsubscribe() {
  if (PhysicsStepper* s = stepper_.get()) s->SimulationStateChanged.remove(token_);
  stepper_ = nullptr;
  token_ = {};
}

void ParticleSystemPauser::onSimulationStateChanged(PhysicsStepper::SimulationState state) {
  engine::ParticleSystem* ps = particleSystem_.get();
  if (!ps) return;
  if (state == PhysicsStepper::SimulationState::Paused) {
    ps->pause(true);
  } else if (state == PhysicsStepper::SimulationState::Resumed) {
    // Only what the pause held goes on: a one-shot that had already ended must not play again.
    for (engine::ParticleSystem* s : sceneObject().getComponentsInChildren<engine::ParticleSystem>(true))
      if (s->isPaused()) s->play(false);
  }
}

}  // namespace Vt::GameSDK
