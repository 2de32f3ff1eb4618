/*
 * Adds the simulation's component types to the registry the caller passes in, one call per type.
 * It keeps no state of its own. Types are named at compile time, so a new one needs its definition
 * included above and its own line below.
 */
#include "simulation/simulation_types.h"

#include "engine/core/type_registry.h"
#include "simulation/physics_scene/consistent_physics_scene.h"
#include "simulation/snapshots/deserialized_rigidbodies_snapshot_component_checker.h"
#include "simulation/snapshots/physics/collider2d_snapshot.h"
#include "simulation/snapshots/physics/joint2d_snapshot.h"
#include "simulation/snapshots/physics/rigidbody2d_snapshot.h"
#include "simulation/spawning/consistent_physics_entity_spawner.h"
#include "simulation/spawning/global_entity_instantiator.h"
#include "simulation/stepper/debug/physics_stepper_debug_pause_button.h"
#include "simulation/stepper/debug/physics_stepper_debug_step_button.h"
#include "simulation/stepper/debug/physics_stepper_state_visibility.h"
#include "simulation/stepper/debug/physics_stepper_step_text.h"
#include "simulation/stepper/physics_checksum.h"
#include "simulation/stepper/physics_stepper.h"
#include "simulation/stepper/random_seed.h"

// The using directives hold only inside this function; a type name present in both namespaces
// would be ambiguous here and need qualifying.
void registerSimulationTypes(engine::TypeRegistry& registry) {
  using namespace Vt::Snapshots;
  using namespace Vt::GameSDK::ConsistentPhysics;
  registry.add<PhysicsStepper>();
  registry.add<PhysicsChecksum>();
  registry.add<RandomSeed>();
  registry.add<PhysicsStepperDebugPauseButton>();
  registry.add<PhysicsStepperDebugStepButton>();
  registry.add<PhysicsStepperStateVisibility>();
  registry.add<PhysicsStepperStepText>();
  // Enabling this component starts a scene swap: once the level file has been read if a source is
  // installed, otherwise at once.
  registry.add<ConsistentPhysicsScene>();
  registry.add<GlobalEntityInstantiator>();
  registry.add<ConsistentPhysicsEntitySpawner>();
  registry.add<Rigidbody2DSnapshot>();
  registry.add<HingeJoint2DSnapshot>();
  registry.add<SliderJoint2DSnapshot>();
  registry.add<ACollider2DSnapshot>();
  registry.add<CapsuleCollider2DSnapshot>();
  registry.add<DeserializedRigidbodiesSnapshotComponentChecker>();
}
