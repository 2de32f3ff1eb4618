// A visual spin about the view axis at a fixed rate of real time (not the simulation's).
#pragma once
#include "engine/core/host_behaviour.h"

namespace Morn::Entities {

class Rotator : public engine::HostBehaviour {
  ENGINE_TYPE(Rotator, "Morn.Entities.Rotator", engine::HostBehaviour)

 public:
  static void reflect(engine::TypeBuilder<Rotator>& t) { t.field("rotationSpeed", &Rotator::rotationSpeed); }
  Rotator() = default;
  Rotator(const Rotator& o) : engine::HostBehaviour(o), rotationSpeed(o.rotationSpeed) {}

  // Degrees per second about the downward axis.
  float rotationSpeed = 0.0f;
  void spin(float deltaTime);

 protected:
  void onFrame() override;
};

// Keeps its object at the world position of another object, once per frame.
class MoveObjectTo : public engine::HostBehaviour {
  ENGINE_TYPE(MoveObjectTo, "Morn.Entities.MoveObjectTo", engine::HostBehaviour)

 public:
  static void reflect(engine::TypeBuilder<MoveObjectTo>& t) { t.field("referenceObject", &MoveObjectTo::referenceObject); }
  MoveObjectTo() = default;
  MoveObjectTo(const MoveObjectTo& o) : engine::HostBehaviour(o), referenceObject(o.referenceObject) {}

  engine::Ref<engine::SceneObject> referenceObject;
  void follow();

 protected:
  void onFrame() override { follow(); }
};

}  // namespace Morn::Entities
