// Inert stand-ins for the engine's 3D joint and rigid-body types; code that looks for them
// (by type flags) can be exercised without a 3D physics engine.
#pragma once
#include "engine/core/component.h"

namespace engine {

class RigidBody3D : public Component {
  ENGINE_TYPE(RigidBody3D, "Engine.RigidBody3D", Component)
 public:
  static void reflect(TypeBuilder<RigidBody3D>& t) { t.markRigidBody3D(); }
};

class Joint3D : public Component {
  ENGINE_TYPE(Joint3D, "Engine.Joint3D", Component)
 public:
  static void reflect(TypeBuilder<Joint3D>& t) { t.markJoint3D(); }
  Ref<RigidBody3D> connectedBody;
};

}  // namespace engine
