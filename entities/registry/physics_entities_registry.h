// The scene-wide list of enabled entities, in the order they were enabled: probes every
// entity's ground after each physics step, resolves entity references stored in snapshots by
// instance id, and tells its dependants (the counters) whenever an entity registers,
// unregisters or changes.
#pragma once
#include <cstdint>
#include <unordered_map>
#include <vector>

#include "entities/base/physics_entity_base.h"
#include "entities/registry/entities_of_type.h"
#include "entities/registry/physics_components_handler.h"
#include "utils/veltane_profiling.h"

namespace Morn::Entities {

class PhysicsEntitiesRegistry : public APhysicsComponentsHandler<PhysicsEntitiesRegistry, PhysicsEntity_Base> {
  ENGINE_TYPE(PhysicsEntitiesRegistry, "Morn.Entities.PhysicsEntitiesRegistry",
              Vt::Essentials::InitializationBehaviour<>)

 public:
  PhysicsEntitiesRegistry();
  PhysicsEntitiesRegistry(const PhysicsEntitiesRegistry& o);

  int32_t order() const override {
    return Vt::GameSDK::ConsistentPhysics::toOrder(
        Vt::GameSDK::ConsistentPhysics::MornConsistentServicesOrder::Order::EntitiesUpdateLateFixed);
  }
  Action initializeSimulation() const override { return initializeEntities_; }
  Action updateConsistent() const override { return updateEntities_; }

  // A second registration of the same entity is refused with an error line.
  void Register(PhysicsEntity_Base* entity) override;
  void Unregister(PhysicsEntity_Base* entity) override;

  [[nodiscard]] PhysicsEntity_Base* findByInstanceId(int32_t instanceId) const;
  [[nodiscard]] const std::vector<PhysicsEntity_Base*>& entities() const { return entities_; }
  template <class T>
  [[nodiscard]] EntitiesOfType<T> getPhysicsEntities() const {
    auto scope = Vt::Essentials::VeltaneProfiling::profile("Returning entities of type", this);
    return EntitiesOfType<T>(&entities_);
  }

  // Run start: every entity's own start hook, then one update.
  void initializeEntities();
  // After every physics step: every entity's properties (ground probe first).
  void updateEntities();

 protected:
  // Entities may outlive the registry when a scene is torn down: they must not call back.
  void onDestroyEx() override;

 private:
  void onEntityChanged(Vt::Essentials::IDependencyObject* changed);
  Vt::Essentials::DependencyChanged entityChanged() {
    return Vt::Essentials::DependencyChanged::member<&PhysicsEntitiesRegistry::onEntityChanged>(this);
  }

  std::vector<PhysicsEntity_Base*> entities_;
  std::unordered_map<int32_t, PhysicsEntity_Base*> entitiesLookup_;
  Action initializeEntities_;
  Action updateEntities_;
};

}  // namespace Morn::Entities
