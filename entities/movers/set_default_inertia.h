// Gives a body a fixed rotational inertia at creation, whatever its colliders would give, so
// that bodies of one kind turn alike however their shapes are authored.
#pragma once
#include "engine/core/host_behaviour.h"
#include "engine/core/ref.h"

namespace engine {
class RigidBody2D;
}

namespace Morn::Entities {

class SetDefaultInertia : public engine::HostBehaviour {
  ENGINE_TYPE(SetDefaultInertia, "Morn.Entities.SetDefaultInertia", engine::HostBehaviour)

 public:
  static void reflect(engine::TypeBuilder<SetDefaultInertia>& t);
  SetDefaultInertia() = default;
  SetDefaultInertia(const SetDefaultInertia& o)
      : engine::HostBehaviour(o), inertia(o.inertia), rigidbody2D(o.rigidbody2D) {}

  float inertia = 0.13f;
  // The body to adjust; the one on this object when empty.
  engine::Ref<engine::RigidBody2D> rigidbody2D;

  // Sets the inertia; a missing body is logged.
  void apply();

 protected:
  void onCreate() override { apply(); }
};

}  // namespace Morn::Entities
