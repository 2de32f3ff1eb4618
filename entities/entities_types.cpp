/*
 * Makes the entity types known to the engine in two ways: by adding them to a type registry and by
 * setting up the members that level files refer to by id. registerEntitiesTypes does both, since
 * it calls registerEntitySceneMembers partway through its list. registerEntitySceneMembers can
 * also run alone, because it takes no registry and creates no entities. Both are fixed lists, so a
 * new type has to be entered by hand.
 */
#include "entities/entities_types.h"

#include "entities/visuals/body_part_alive_visibility.h"
#include "entities/explosives/explosive_object.h"
#include "entities/hazards/cannonball.h"
#include "entities/portals/portal.h"
#include "entities/vehicles/vehicle.h"

#include "engine/core/type_registry.h"
#include "entities/base/physics_entity_base.h"
#include "entities/base/physics_entity_controlled.h"
#include "entities/humanoid/body_parts/body_part_reduced_damage_angle.h"
#include "entities/humanoid/body_parts/body_parts.h"
#include "entities/humanoid/body_parts/body_parts_mapping_capsule.h"
#include "entities/humanoid/body_parts/body_parts_mapping_ragdoll.h"
#include "entities/humanoid/damage/capsule_damage_zone_humanoid.h"
#include "entities/humanoid/damage/collision_sensor_handler.h"
#include "entities/humanoid/damage/damage_zone_simple.h"
#include "entities/humanoid/damage/damage_zone_vidade_link.h"
#include "entities/humanoid/entity_state_machines.h"
#include "entities/humanoid/gaps/gap_agent_handler.h"
#include "entities/humanoid/melee/melee_agent_handler.h"
#include "entities/humanoid/spawner/humanoid_spawner.h"
#include "entities/humanoid/setups/capsule.h"
#include "entities/hinge_bars/accumulated_damage_jiggle_hinge_bar.h"
#include "entities/hinge_bars/jiggle_hinge_bar.h"
#include "entities/hinge_bars/vehicle_jiggle_hinge_bar.h"
#include "entities/hinge_bars/jiggle_hinge_bar_handler.h"
#include "entities/hazards/level_props_types.h"
#include "entities/humanoid/setups/capsule_renderer.h"
#include "entities/humanoid/setups/ragdoll.h"
#include "entities/visuals/capsule_visual_updater.h"
#include "entities/visuals/event_handler_animator.h"
#include "entities/visuals/humanoid_figure.h"
#include "entities/visuals/humanoid_state_visibility.h"
#include "entities/visuals/humanoid_visualization.h"
#include "entities/visuals/int_binding_to_animator_parameter.h"
#include "entities/visuals/spawn_prefab_on_enable.h"
#include "entities/visuals/ragdoll_visual_updater.h"
#include "entities/visuals/visual_updater_handler.h"
#include "entities/movers/physics_object_mover_linear_humanoid.h"
#include "entities/movers/set_default_inertia.h"
#include "entities/overlap/ignore_collision.h"
#include "entities/registry/physics_entities_counters.h"
#include "entities/registry/physics_entities_registry.h"
#include "entities/vehicles/humanoid_vehicle_attachment.h"

namespace Morn::Entities {

// Calls a static function on each class, which binds ids to that class's own fields.
// ExplosiveObject, for example, ties one id to the name "timer" and to its timer member. A class
// that gains its first level-file field needs a line here, while further fields go into its own
// registerSceneMembers.
void registerEntitySceneMembers() {
  PhysicsEntity_Base::registerSceneMembers();
  Humanoid::PhysicsEntity_Humanoid::registerSceneMembers();
  Visuals::HumanoidVisualization::registerSceneMembers();
  Humanoid::DamageZone_Simple::registerSceneMembers();
  Humanoid::GapAgent::registerSceneMembers();
  Humanoid::HumanoidSpawner::registerSceneMembers();
  // The props' fields, so level sources can be read without the entity types.
  Explosives::ExplosiveObject::registerSceneMembers();
  // Cannonball, Portal and Vehicle, like ExplosiveObject above, are not added by name in
  // registerEntitiesTypes, so finding a class in this list does not mean that the list below holds
  // it too.
  Hazards::Cannonball::registerSceneMembers();
  Portals::Portal::registerSceneMembers();
  Vehicle::Vehicle::registerSceneMembers();
}

// Fills the registry it is given and keeps no reference to it here. Base types stand ahead of the
// more specific ones in their group, as with PhysicsEntity_Base, ADamageZone and AJiggleHingeBar;
// keep to that order when adding a type.
void registerEntitiesTypes(engine::TypeRegistry& registry) {
  registry.add<PhysicsEntity_Base>();
  registry.add<PhysicsEntity_Controlled>();
  registry.add<PhysicsEntitiesRegistry>();
  registry.add<PhysicsEntitiesCounter_Enemies>();
  registry.add<PhysicsEntitiesCounter_Zombies>();
  registry.add<PhysicsEntitiesCounter_Enemies_And_Zombies>();
  registry.add<Humanoid::PhysicsEntity_Humanoid>();
  registry.add<Humanoid::PhysicsEntity_AI>();
  registry.add<Humanoid::PhysicsEntity_AI_Human>();
  registry.add<Humanoid::PhysicsEntity_AI_Zombie>();
  registry.add<Humanoid::PhysicsEntity_Protagonist>();
  registry.add<Humanoid::EntityStateMachine_AI_PendingTransitions>();
  registry.add<Humanoid::EntityStateMachine_Human_PendingTransitions>();
  registry.add<Humanoid::EntityStateMachine_AI>();
  registry.add<Humanoid::EntityStateMachine_Human>();
  // Belongs to the Humanoid namespace although its header lies under entities/overlap. The folder
  // of a header does not tell which qualifier a type needs here.
  registry.add<Humanoid::IgnoreCollision>();
  registry.add<Humanoid::Capsule>();
  registry.add<Humanoid::CapsuleRenderer>();
  registry.add<PhysicsObjectMover_LinearHumanoid>();
  registry.add<SetDefaultInertia>();
  registry.add<Humanoid::BodyPart>();
  registry.add<Humanoid::BodyPart_ReducedDamageAngle>();
  registry.add<Humanoid::BodyParts>();
  registry.add<Humanoid::ABodyPartsMapping>();
  registry.add<Humanoid::BodyPartsMapping_Capsule>();
  registry.add<Humanoid::BodyPartsMapping_Ragdoll>();
  // ADamageZone is listed in its own right, beside the particular zones that follow. Fields such
  // as ExplosiveObjectDamageZoneDestroyedExplode::damageZone are typed on it and not on one kind
  // of zone.
  registry.add<Humanoid::ADamageZone>();
  registry.add<Humanoid::DamageZone_Simple>();
  registry.add<Humanoid::DamageZone_VidadeLink>();
  registry.add<Humanoid::DamageZone_Humanoid>();
  registry.add<Humanoid::CapsuleDamageZone_Humanoid>();
  registry.add<Humanoid::CollisionSensor>();
  registry.add<Humanoid::CollisionSensorHandler>();
  registry.add<Humanoid::MeleeAgent>();
  registry.add<Humanoid::MeleeSensor>();
  registry.add<Humanoid::MeleeAgentHandler>();
  registry.add<Humanoid::GapAgent>();
  registry.add<Humanoid::ObstacleGapSensor>();
  registry.add<Humanoid::GapAgentHandler>();
  registry.add<Humanoid::HumanoidSpawner>();
  // Writes to the scene member table and not to this registry. A caller that has already run it to
  // read level sources can still call registerEntitiesTypes afterwards, since repeating it is
  // allowed.
  registerEntitySceneMembers();
  registry.add<HumanoidVehicleAttachment>();
  registry.add<HumanoidVehicleAttachmentHandler>();
  registry.add<Humanoid::Ragdoll>();
  registry.add<Humanoid::Gibbed>();
  registry.add<Visuals::HumanoidFigure>();
  registry.add<Visuals::HumanoidVisualization>();
  registry.add<Visuals::HumanoidStateVisibility>();
  registry.add<Visuals::BodyPartAliveVisibility>();
  registry.add<Visuals::EventHandler_Animator>();
  registry.add<Visuals::IntBindingToAnimatorParameter>();
  registry.add<Visuals::SpawnPrefabOnEnable>();
  registry.add<Visuals::AVisualUpdater>();
  registry.add<Visuals::CapsuleVisualUpdater>();
  registry.add<Visuals::RagdollVisualUpdater>();
  registry.add<Visuals::VisualUpdaterHandler>();
  registry.add<HingeBars::AJiggleHingeBar>();
  registry.add<HingeBars::HumanoidArmsJiggleHingeBar>();
  registry.add<HingeBars::VehicleJiggleHingeBar>();
  registry.add<HingeBars::AccumulatedDamageJiggleHingeBar>();
  registry.add<HingeBars::JiggleHingeBarHandler>();
  // Passes the same registry on, so one call to registerEntitiesTypes also brings in the level
  // props. Their list is kept in a function of its own, declared in hazards/level_props_types.h.
  registerLevelPropsTypes(registry);
}

}  // namespace Morn::Entities
