/*
 * Ties a body setup to its humanoid: creation registers it under its kind, and the first enabling
 * with a humanoid set applies the start configuration.
 */
#include "entities/humanoid/setups/physics_setup.h"

#include "entities/humanoid/physics_entity_humanoid.h"

namespace Morn::Entities::Humanoid {

void APhysicsSetup::reflect(engine::TypeBuilder<APhysicsSetup>& t) { t.notAddable(); }

void APhysicsSetup::onCreate() {
  if (physicsEntity_Humanoid) physicsEntity_Humanoid->setPhysicsSetup(physicsSetup(), this);
}

void APhysicsSetup::onDestroy() {
  // Clears the slot only while it still holds this setup, so a replacement stays registered.
  if (physicsEntity_Humanoid && physicsEntity_Humanoid->physicsSetup(physicsSetup()) == this)
    physicsEntity_Humanoid->setPhysicsSetup(physicsSetup(), nullptr);
}

void APhysicsSetup::onEnable() {
  if (initialized_ || !physicsEntity_Humanoid) return;
  initialized_ = true;
  initialize(physicsEntity_Humanoid->startConfiguration);
}

}  // namespace Morn::Entities::Humanoid
