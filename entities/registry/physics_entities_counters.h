// The counters that level rules and HUD texts read: enemy humans, zombies, and both together.
#pragma once
#include "entities/humanoid/physics_entity_ai.h"
#include "entities/registry/physics_entities_counter.h"

namespace Morn::Entities {

// Ties the shared counting code to three kinds of entity; each class passes itself as the first
// template argument, which gives it a singleton and totals of its own.
class PhysicsEntitiesCounter_Enemies
    : public PhysicsEntitiesCounter<PhysicsEntitiesCounter_Enemies, Humanoid::PhysicsEntity_AI_Human> {
  ENGINE_TYPE(PhysicsEntitiesCounter_Enemies, "Morn.Entities.PhysicsEntitiesCounter_Enemies",
              Vt::Essentials::InitializationBehaviour<>)
};

class PhysicsEntitiesCounter_Zombies
    : public PhysicsEntitiesCounter<PhysicsEntitiesCounter_Zombies, Humanoid::PhysicsEntity_AI_Zombie> {
  ENGINE_TYPE(PhysicsEntitiesCounter_Zombies, "Morn.Entities.PhysicsEntitiesCounter_Zombies",
              Vt::Essentials::InitializationBehaviour<>)
};

// Makes its own walk for everything that casts to PhysicsEntity_AI instead of adding up the two
// counters above, so it does not depend on either being present.
class PhysicsEntitiesCounter_Enemies_And_Zombies
    : public PhysicsEntitiesCounter<PhysicsEntitiesCounter_Enemies_And_Zombies, Humanoid::PhysicsEntity_AI> {
  ENGINE_TYPE(PhysicsEntitiesCounter_Enemies_And_Zombies, "Morn.Entities.PhysicsEntitiesCounter_Enemies_And_Zombies",
              Vt::Essentials::InitializationBehaviour<>)
};

}  // namespace Morn::Entities
