// A humanoid riding on a vehicle, and the step service that makes riders tilted too far
// against their vehicle fall off (they are hit into the ragdoll).
#pragma once
#include <vector>

#include "engine/core/host_behaviour.h"
#include "engine/core/ref.h"
#include "engine/physics2d/rigid_body_2d.h"
#include "entities/humanoid/physics_entity_humanoid.h"
#include "entities/registry/physics_components_handler.h"

class HumanoidVehicleAttachment : public engine::HostBehaviour {
  ENGINE_TYPE(HumanoidVehicleAttachment, "HumanoidVehicleAttachment", engine::HostBehaviour)

 public:
  static void reflect(engine::TypeBuilder<HumanoidVehicleAttachment>& t);

  HumanoidVehicleAttachment() = default;
  HumanoidVehicleAttachment(const HumanoidVehicleAttachment& o)
      : engine::HostBehaviour(o), vehicleBody(o.vehicleBody), humanoidBody(o.humanoidBody), angleLimit(o.angleLimit) {}

  // Shortest signed difference from `from` to `to` in degrees, in [-180, 180].
  [[nodiscard]] static float deltaAngle(float from, float to);

  // While riding: a tilt of at least `angleLimit` against the vehicle fires Hit at once.
  void checkAngle();

  engine::Ref<engine::RigidBody2D> vehicleBody;
  engine::Ref<engine::RigidBody2D> humanoidBody;
  // Found on the humanoid body's object or its parents.
  engine::Ref<Morn::Entities::Humanoid::PhysicsEntity_Humanoid> humanoid;
  float angleLimit = 30.0f;

 protected:
  void onCreate() override;
  void onEnable() override;
  void onDisable() override;

 private:
  void findHumanoid();
};

class HumanoidVehicleAttachmentHandler
    : public Morn::Entities::APhysicsComponentsHandler<HumanoidVehicleAttachmentHandler, HumanoidVehicleAttachment> {
  ENGINE_TYPE(HumanoidVehicleAttachmentHandler, "HumanoidVehicleAttachmentHandler",
              Vt::Essentials::InitializationBehaviour<>)

 public:
  HumanoidVehicleAttachmentHandler();
  HumanoidVehicleAttachmentHandler(const HumanoidVehicleAttachmentHandler& o);

  int32_t order() const override {
    return Vt::GameSDK::ConsistentPhysics::toOrder(
        Vt::GameSDK::ConsistentPhysics::MornConsistentServicesOrder::Order::HumanoidVehicleAttachments);
  }
  Action updateConsistent() const override { return handle_; }

  void Register(HumanoidVehicleAttachment* attachment) override;
  void Unregister(HumanoidVehicleAttachment* attachment) override;
  // Every attachment's angle check, in registration order.
  void handle();

  [[nodiscard]] const std::vector<HumanoidVehicleAttachment*>& humanoidVehicleAttachments() const {
    return humanoidVehicleAttachments_;
  }

 private:
  std::vector<HumanoidVehicleAttachment*> humanoidVehicleAttachments_;
  Action handle_;
};
