#include "tactics/stimulus/vehicle_engine_noise.h"

#include "engine/core/scene_object.h"
#include "engine/physics2d/rigid_body_2d.h"
#include "entities/vehicles/vehicle.h"

namespace Morn::StimulusSystem {

VehicleEngineNoise::VehicleEngineNoise() {
  activateOnEnable = false;
  radiusInStep_Curve = engine::AnimationCurve({engine::Keyframe{0.0f, kRadius, 0.0f, 0.0f}});
  radiusInStep_Curve.postWrapMode = engine::WrapMode::Loop;  // permanent while running
  setSource(StimulusSource::Human);                          // the party's noise: what zombies listen for
}

void VehicleEngineNoise::addTo(engine::SceneObject& vehicleRoot) {
  if (vehicleRoot.getComponentInChildren<VehicleEngineNoise>(true) != nullptr) return;
  // On the body that drives: the root stays where the vehicle was placed.
  engine::Transform* parent = &vehicleRoot.transform();
  if (auto* vehicle = vehicleRoot.getComponent<Entities::Vehicle::Vehicle>())
    if (engine::RigidBody2D* body = vehicle->mainBody()) parent = &body->sceneObject().transform();
  engine::SceneObject::create("EngineNoise", parent).addComponent<VehicleEngineNoise>();
}

}  // namespace Morn::StimulusSystem
