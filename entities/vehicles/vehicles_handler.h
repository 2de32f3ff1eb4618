// The step service that updates the wheel motors of every registered vehicle before each
// physics step, and holds the high-friction material of braking wheels.
#pragma once
#include <vector>

#include "engine/core/ref.h"
#include "engine/physics2d/physics_types.h"
#include "entities/registry/physics_components_handler.h"
#include "entities/vehicles/vehicle.h"

namespace Morn::Entities::Vehicle {

class VehiclesHandler : public APhysicsComponentsHandler<VehiclesHandler, Vehicle> {
  ENGINE_TYPE(VehiclesHandler, "Morn.Entities.Vehicle.VehiclesHandler", Vt::Essentials::InitializationBehaviour<>)

 public:
  static void reflect(engine::TypeBuilder<VehiclesHandler>& t);

  VehiclesHandler() : handle_([this] { handle(); }) {}
  // The copy builds its own handle_ because the lambda captures this; a copied o.handle_ would go
  // on updating the other handler's vehicles. vehicles_ is not copied, so the new handler starts
  // with an empty list.
  VehiclesHandler(const VehiclesHandler& o)
      : APhysicsComponentsHandler(o), brakingMaterial(o.brakingMaterial), handle_([this] { handle(); }) {}

  int32_t order() const override {
    return Vt::GameSDK::ConsistentPhysics::toOrder(
        Vt::GameSDK::ConsistentPhysics::MornConsistentServicesOrder::Order::Vehicles);
  }
  // The returned Action calls handle() on this very object, so it must not run after the handler
  // is gone.
  Action beforePhysics2D() const override { return handle_; }

  void Register(Vehicle* vehicle) override;
  void Unregister(Vehicle* vehicle) override;
  void handle();

  [[nodiscard]] const std::vector<Vehicle*>& vehicles() const { return vehicles_; }

  engine::Ref<engine::PhysicsMaterial2D> brakingMaterial;

 private:
  // Pointers the handler does not own. A vehicle must unregister before it is destroyed, since
  // handle() dereferences each entry.
  std::vector<Vehicle*> vehicles_;
  Action handle_;
};

}  // namespace Morn::Entities::Vehicle
