/*
 * Holds the humanoid's state machine as data: each row names a source state, a target state and
 * the event that leads from one to the other. A state pairs an intent with a physics setup, so a
 * row can change the behaviour, the body in use, or both. tryGet looks a row up by state and event
 * and hands it back without applying it; the caller has to make the change.
 */
#include "entities/humanoid/consistent_state_transitions.h"

namespace Morn::Entities::Humanoid {

namespace {

using I = Intent;
using S = PhysicsSetup;
using E = TransitionEvent;
using T = ConsistentStateTransition;

// A knocked-over humanoid gets up in steps: Upright goes to Ragdoll on Hit, to HuddlingRagdoll on
// RestingAndGrounded and back to Upright on TriangleShapeReached, the only row from the ragdoll
// setup to the capsule. Severed has no row back to an intact state, and Gibbed leads only to
// itself. Rows whose source equals their target still count as matches, so a Hit on a Ragdoll is
// reported as a transition. No row enters RidingPickup, so that state has to be set by other
// means.
const std::array<ConsistentStateTransition, ConsistentStateTransitions::kRowCount>& table() {
  // From state, to state, event. Only the severed-and-torso row leads into the gibbed body.
  static const std::array<ConsistentStateTransition, ConsistentStateTransitions::kRowCount> rows{{
      T({I::Upright, S::Capsule}, {I::Falling, S::Capsule}, E::BecameAirborne),
      T({I::Falling, S::Capsule}, {I::Upright, S::Capsule}, E::Landed),
      T({I::Ragdoll, S::Ragdoll}, {I::HuddlingRagdoll, S::Ragdoll}, E::RestingAndGrounded),
      T({I::HuddlingRagdoll, S::Ragdoll}, {I::Ragdoll, S::Ragdoll}, E::BecameAirborne),
      T({I::HuddlingRagdoll, S::Ragdoll}, {I::Upright, S::Capsule}, E::TriangleShapeReached),
      T({I::Upright, S::Capsule}, {I::Jumping, S::Capsule}, E::Jumped),
      T({I::Jumping, S::Capsule}, {I::Upright, S::Capsule}, E::Done),
      T({I::Upright, S::Capsule}, {I::Climbing, S::Capsule}, E::Climbed),
      T({I::Climbing, S::Capsule}, {I::Upright, S::Capsule}, E::Done),
      T({I::Upright, S::Capsule}, {I::Crouching, S::Capsule}, E::Crouched),
      T({I::Crouching, S::Capsule}, {I::Upright, S::Capsule}, E::Done),
      T({I::Crouching, S::Capsule}, {I::Falling, S::Capsule}, E::BecameAirborne),
      T({I::Falling, S::Capsule}, {I::Ragdoll, S::Ragdoll}, E::Hit),
      T({I::Falling, S::Capsule}, {I::Severed, S::Ragdoll}, E::BodyPartDestroyed),
      T({I::Crouching, S::Capsule}, {I::Ragdoll, S::Ragdoll}, E::Hit),
      T({I::Crouching, S::Capsule}, {I::Severed, S::Ragdoll}, E::BodyPartDestroyed),
      T({I::Jumping, S::Capsule}, {I::Ragdoll, S::Ragdoll}, E::Hit),
      T({I::Jumping, S::Capsule}, {I::Severed, S::Ragdoll}, E::BodyPartDestroyed),
      T({I::Climbing, S::Capsule}, {I::Ragdoll, S::Ragdoll}, E::Hit),
      T({I::Climbing, S::Capsule}, {I::Severed, S::Ragdoll}, E::BodyPartDestroyed),
      T({I::Upright, S::Capsule}, {I::Ragdoll, S::Ragdoll}, E::Hit),
      T({I::Upright, S::Capsule}, {I::Severed, S::Ragdoll}, E::BodyPartDestroyed),
      T({I::Ragdoll, S::Ragdoll}, {I::Ragdoll, S::Ragdoll}, E::Hit),
      T({I::Ragdoll, S::Ragdoll}, {I::Severed, S::Ragdoll}, E::BodyPartDestroyed),
      T({I::HuddlingRagdoll, S::Ragdoll}, {I::Ragdoll, S::Ragdoll}, E::Hit),
      T({I::HuddlingRagdoll, S::Ragdoll}, {I::Severed, S::Ragdoll}, E::BodyPartDestroyed),
      T({I::Severed, S::Ragdoll}, {I::Severed, S::Ragdoll}, E::Hit),
      T({I::Severed, S::Ragdoll}, {I::Severed, S::Ragdoll}, E::BodyPartDestroyed),
      T({I::Severed, S::Ragdoll}, {I::Gibbed, S::Gibbed}, E::TorsoGibbed),
      T({I::Upright, S::Capsule}, {I::Ragdoll, S::Ragdoll}, E::Stumbled),
      T({I::Falling, S::Capsule}, {I::Ragdoll, S::Ragdoll}, E::Stumbled),
      T({I::Jumping, S::Capsule}, {I::Ragdoll, S::Ragdoll}, E::Stumbled),
      T({I::Climbing, S::Capsule}, {I::Ragdoll, S::Ragdoll}, E::Stumbled),
      T({I::Crouching, S::Capsule}, {I::Ragdoll, S::Ragdoll}, E::Stumbled),
      T({I::Gibbed, S::Gibbed}, {I::Gibbed, S::Gibbed}, E::BodyPartDestroyed),
      T({I::Gibbed, S::Gibbed}, {I::Gibbed, S::Gibbed}, E::Hit),
      T({I::Upright, S::Capsule}, {I::MeleeAttacking, S::Capsule}, E::MeleeAttacked),
      T({I::MeleeAttacking, S::Capsule}, {I::Upright, S::Capsule}, E::Done),
      T({I::MeleeAttacking, S::Capsule}, {I::Ragdoll, S::Ragdoll}, E::Hit),
      T({I::MeleeAttacking, S::Capsule}, {I::Severed, S::Ragdoll}, E::BodyPartDestroyed),
      T({I::MeleeAttacking, S::Capsule}, {I::Falling, S::Capsule}, E::BecameAirborne),
      T({I::Upright, S::Capsule}, {I::Teleporting, S::Capsule}, E::Teleported),
      T({I::Teleporting, S::Capsule}, {I::Upright, S::Capsule}, E::Done),
      T({I::Upright, S::Capsule}, {I::Interacting, S::Capsule}, E::Interacted),
      T({I::Interacting, S::Capsule}, {I::Upright, S::Capsule}, E::Done),
      T({I::RidingPickup, S::Capsule}, {I::Ragdoll, S::Ragdoll}, E::Hit),
      T({I::RidingPickup, S::Capsule}, {I::Severed, S::Ragdoll}, E::BodyPartDestroyed),
  }};
  // The array is built on the first call and lives until the program ends, so references to its
  // rows stay valid. kRowCount has to match the number of rows: extra rows do not compile, and
  // missing ones leave default rows at the end that tryGet would search too.
  return rows;
}

}  // namespace

// The span views the static array without copying it.
std::span<const ConsistentStateTransition> ConsistentStateTransitions::consistentStateTransitions() { return table(); }

bool ConsistentStateTransitions::tryGet(const HumanoidState& state, TransitionEvent transitionEvent,
                                        ConsistentStateTransition& consistentStateTransition) {
  // A linear search in which the first match wins. Each pair of source and event occurs once in
  // the table, so row order does not affect the result; a second row for the same pair would never
  // be reached.
  for (const ConsistentStateTransition& row : table()) {
    if (row.source == state && row.transitionEvent == transitionEvent) {
      consistentStateTransition = row;
      return true;
    }
  }
  // On a miss the output is reset, so a caller that reuses its variable does not keep an earlier
  // match. The default row is no transition; only the return value tells the two cases apart.
  // Teleporting with Hit, for example, has no row and ends here.
  consistentStateTransition = ConsistentStateTransition{};
  return false;
}

}  // namespace Morn::Entities::Humanoid
