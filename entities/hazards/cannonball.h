// A cannonball that flies from the moment a run starts: every run launches its body with the
// authored direction times speed.
#pragma once
#include <cstdint>

#include "engine/base/math/vec2.h"
#include "simulation/snapshots/snapshot_component.h"
#include "simulation/stepper/consistent_physics_service.h"

namespace engine {
class RigidBody2D;
}

namespace Morn::Entities::Hazards {

class Cannonball : public Vt::Snapshots::ASnapshotComponent,
                   public Vt::GameSDK::ConsistentPhysics::IConsistentPhysicsService {
  ENGINE_TYPE(Cannonball, "Cannonball", Vt::Snapshots::ASnapshotComponent)

 public:
  static void reflect(engine::TypeBuilder<Cannonball>& t);
  static void registerSceneMembers();

  Cannonball() : launch_([this] { launch(); }) {}
  // The copy builds its own action instead of copying launch_, whose lambda captured the source's
  // this and would launch the source's body.
  Cannonball(const Cannonball& o)
      : Vt::Snapshots::ASnapshotComponent(o),
        Vt::GameSDK::ConsistentPhysics::IConsistentPhysicsService(o),
        direction(o.direction),
        speed(o.speed),
        _order(o._order),
        launch_([this] { launch(); }) {}

  int32_t order() const override { return _order; }
  // Hands out the stored action without running it; the body is launched only when the action is
  // called.
  Action initializeSimulation() const override { return launch_; }

  void launch();
  [[nodiscard]] engine::Vec2 rbVelocity() const;
  void setRbVelocity(engine::Vec2 v);

  engine::Vec2 direction;  // not normalised
  float speed = 0.0f;
  // Reflected, but left out of registerSceneMembers, unlike direction and speed.
  int32_t _order = 10;

 protected:
  void onEnable() override;
  void onDisable() override;

 private:
  // Looked up again on each call and null when the object has no rigid body, so callers check the
  // result before using it.
  engine::RigidBody2D* body() const;
  Action launch_;
};

}  // namespace Morn::Entities::Hazards
