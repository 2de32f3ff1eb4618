#include "entities/entities_types.h"

#include "engine/core/type_registry.h"
#include "entities/base/physics_entity_base.h"
#include "entities/base/physics_entity_controlled.h"
#include "entities/overlap/ignore_collision.h"
#include "entities/registry/physics_entities_registry.h"
#include "entities/vehicles/humanoid_vehicle_attachment.h"

namespace Morn::Entities {

void registerEntitiesTypes(engine::TypeRegistry& registry) {
  registry.add<PhysicsEntity_Base>();
  registry.add<PhysicsEntity_Controlled>();
  registry.add<PhysicsEntitiesRegistry>();
  registry.add<Humanoid::IgnoreCollision>();
  registry.add<HumanoidVehicleAttachment>();
  registry.add<HumanoidVehicleAttachmentHandler>();
}

}  // namespace Morn::Entities
