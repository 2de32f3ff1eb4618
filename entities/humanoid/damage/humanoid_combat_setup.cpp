/*
 * Builds in code what a humanoid needs to be hit, strike and sense gaps, and separately the
 * services that drive those components. On the humanoid, a collision runs from the sensor to the
 * zone, through the mapping to the body parts. The components point to one another by plain
 * assignment, so each must exist before it is linked.
 */
#include "entities/humanoid/damage/humanoid_combat_setup.h"

#include "entities/humanoid/body_parts/body_parts.h"
#include "entities/humanoid/body_parts/body_parts_mapping_capsule.h"
#include "entities/humanoid/damage/capsule_damage_zone_humanoid.h"
#include "entities/humanoid/damage/collision_sensor_handler.h"
#include "entities/humanoid/gaps/gap_agent_handler.h"
#include "entities/humanoid/melee/melee_agent_handler.h"
#include "entities/humanoid/physics_entity_humanoid.h"
#include "entities/humanoid/setups/capsule.h"

namespace Morn::Entities::Humanoid {
namespace {

// Made under the root, where the root lives (a template space or a scene).
engine::SceneObject& child(engine::SceneObject& root, const char* name) {
  return engine::SceneObject::create(name, &root.transform());
}

BodyPart& part(engine::SceneObject& root, const char* name, PhysicsEntity_Humanoid& h) {
  BodyPart& p = child(root, name).addComponent<BodyPart>();
  p.physicsEntity_Humanoid = &h;
  return p;
}

}  // namespace

// Meant for one call per root, as every call adds a fresh set of children and components. The
// returned pointers refer to components that belong to the scene objects.
HumanoidCombatParts equipHumanoidForCombat(engine::SceneObject& root, PhysicsEntity_Humanoid& h, Capsule& c,
                                           const HumanoidCombatOptions& options) {
  HumanoidCombatParts out;
  out.head = &part(root, "Head", h);
  out.torso = &part(root, "Torso", h);
  out.legs = &part(root, "Legs", h);
  BodyParts& parts = root.addComponent<BodyParts>();
  // The order matters, head first and legs last. The legs' threshold is fixed at 0 and does not
  // come from the options.
  parts._bodyPartsTopToBottom = {{out.head, options.headThreshold}, {out.torso, options.torsoThreshold}, {out.legs, 0.0f}};
  h.bodyParts = &parts;
  out.bodyParts = &parts;
  BodyPartsMapping_Capsule& mapping = root.addComponent<BodyPartsMapping_Capsule>();
  mapping._bodyParts = &parts;
  mapping.capsule = &c;
  out.zone = &root.addComponent<CapsuleDamageZone_Humanoid>();
  out.zone->bodyPartsMapping = &mapping;
  // The sensor hears only its own object's colliders, so it sits on the bottom body, while the
  // zone is on the root; hence the search in the parents. Without a bottom body no sensor is made.
  if (engine::RigidBody2D* bottom = c.bottomRigidbody()) {
    out.sensor = &bottom->sceneObject().addComponent<CollisionSensor>();
    out.sensor->searchDamageZoneInParent = true;
  }

  MeleeAgent& melee = root.addComponent<MeleeAgent>();
  melee.capsule = &c;
  melee.humanoid_ = &h;
  melee.layerMask = options.targets;
  melee.blockerLayerMask = options.blockers;
  melee.attackOrder = options.attackOrder;
  melee.lookahead = options.lookahead;
  melee.damage = options.damage;
  melee.durationUntilDamage = options.durationUntilDamage;
  melee.duration = options.duration;
  melee.staminaCost = options.staminaCost;
  melee.stamina = options.stamina;
  melee.staminaChargeDuration = options.staminaChargeDuration;
  h.meleeAgent = &melee;
  out.melee = &melee;

  GapAgent& gap = root.addComponent<GapAgent>();
  gap.capsule = &c;
  gap.humanoid_ = &h;
  gap.layerMask = options.obstacles;
  // The capsule needs this link back to reach the agent, as the humanoid does with meleeAgent
  // above.
  c.gapAgent = &gap;
  out.gap = &gap;
  return out;
}

void addHumanoidCombatServices(engine::SceneObject& parent) {
  engine::SceneObject::create("CollisionSensorHandler", &parent.transform()).addComponent<CollisionSensorHandler>();
  engine::SceneObject& m = engine::SceneObject::create("MeleeAgentHandler", &parent.transform());
  // Kept inactive while it is put together, so the handler comes up with its meleeSensor already
  // set. The collision handler above needs no such partner and is created active.
  m.setActive(false);
  MeleeAgentHandler& melee = m.addComponent<MeleeAgentHandler>();
  melee.meleeSensor = &m.addComponent<MeleeSensor>();
  m.setActive(true);
  engine::SceneObject& g = engine::SceneObject::create("GapAgentHandler", &parent.transform());
  // Same order as for melee: obstacleGapSensor must be set before the object is activated.
  g.setActive(false);
  GapAgentHandler& gaps = g.addComponent<GapAgentHandler>();
  gaps.obstacleGapSensor = &g.addComponent<ObstacleGapSensor>();
  g.setActive(true);
}

}  // namespace Morn::Entities::Humanoid
