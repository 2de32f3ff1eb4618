// Logs a 2D rigid body's position and rotation every frame (physics debugging).
#pragma once
#include "engine/core/host_behaviour.h"
#include "engine/core/ref.h"
#include "engine/physics2d/rigid_body_2d.h"

namespace Vt::Essentials {

class DebugLogRbRotation final : public engine::HostBehaviour {
  ENGINE_TYPE(DebugLogRbRotation, "Vt.Essentials.DebugLogRbRotation", engine::HostBehaviour)

 public:
  // Taken from the own object when not set.
  engine::Ref<engine::RigidBody2D> rigidbody2D;

  static void reflect(engine::TypeBuilder<DebugLogRbRotation>& t);

 protected:
  void onFrame() override;
};

}  // namespace Vt::Essentials
