/*
 * Carries a decision slot's stored aim into two displays: the pivot's handle and the shared
 * trajectory data. Both setters resolve their bindings at start-up and react to service changes,
 * returning early until what they need is bound. The pivot setter remembers the slot it last
 * handled, while the trajectory setter rewrites its data on each change that finds a saved
 * decision for a throw or shot, and then announces it.
 */
#include "tactics/widgets/aim_widget_setters.h"

#include "engine/core/scene_object.h"
#include "engine/physics2d/physics_world.h"
#include "tactics/selection/aim_meta.h"

namespace Morn::Tactics {

namespace {
// The pointer leads into the argument, so the caller must keep its DecisionData in a named
// variable for as long as the pointer is used. Null stands for no stored aim.
const engine::Vec2* metaOf(const DecisionData& d) { return d.has_value() ? &*d : nullptr; }
}  // namespace

engine::Routine WaypointActionMoveablePivotDataSetter::awakeEx() {
  co_yield WaitAll{InitializationBehaviour<>::awakeEx(),
                   getService(interactableWaypointAction, interactableWaypointActionName, false, true, true),
                   getService(waypointSlotBinding, waypointSlotBindingName, false, true, true)};
  moveablePivot = sceneObject().getComponent<MoveablePivot>();
}

void WaypointActionMoveablePivotDataSetter::onDisableEx() {
  // Forgetting the slot lets the first change after re-enabling place the handle again, even when
  // the same slot is still bound.
  lastWaypointId_ = -1;
  InitializationBehaviour<>::onDisableEx();
}

void WaypointActionMoveablePivotDataSetter::onServiceChanged() {
  InitializationBehaviour<>::onServiceChanged();
  if (interactableWaypointAction == nullptr || waypointSlotBinding == nullptr) return;
  if (!interactableWaypointAction->isBound() || !waypointSlotBinding->isBound()) return;
  WaypointDecisionSlot* slot = waypointSlotBinding->data();
  AWaypointActionInteractable* action = interactableWaypointAction->data();
  if (slot == nullptr || action == nullptr || slot->uniqueSlotId() == lastWaypointId_) return;
  // Aim changes re-run this; the handle stays where the player left it until another slot.
  lastWaypointId_ = slot->uniqueSlotId();

  AimHandle handle;
  int minAngle = 0, maxAngle = 0;
  // The action's kind decides how the stored aim is read: a throw needs its speed range as well as
  // its angles, a shot has angles only. The angles are kept outside the branches because Init
  // takes them as well.
  if (auto* t = dynamic_cast<WaypointActionInteractable_Throw*>(action)) {
    minAngle = t->minAngle();
    maxAngle = t->maxAngle();
    const DecisionData meta = slot->getActionMeta(t);
    handle = throwHandleFromMeta(metaOf(meta), minAngle, maxAngle, t->minSpeed(), t->maxSpeed());
  } else if (auto* s = dynamic_cast<WaypointActionInteractable_Shoot*>(action)) {
    minAngle = s->minAngle();
    maxAngle = s->maxAngle();
    const DecisionData meta = slot->getActionMeta(s);
    handle = shootHandleFromMeta(metaOf(meta), minAngle, maxAngle);
  } else {
    return;
  }
  if (moveablePivot)
    moveablePivot->Init(static_cast<float>(minAngle), static_cast<float>(maxAngle), handle.distanceFract, handle.direction);
}

engine::Routine WaypointActionInteractableTrajectoryDataSetter::awakeEx() {
  co_yield WaitAll{InitializationBehaviour<>::awakeEx(),
                   getService(trajectoryBinding, trajectoryBindingName, false, true, false),
                   getService(waypointSlotBinding, waypointSlotBindingName, false, true, true)};
}

void WaypointActionInteractableTrajectoryDataSetter::onServiceChanged() {
  InitializationBehaviour<>::onServiceChanged();
  if (trajectoryBinding == nullptr || waypointSlotBinding == nullptr) return;
  if (!trajectoryBinding->isBound() || !waypointSlotBinding->isBound()) return;
  Morn::Trajectory::TrajectoryData* data = trajectoryBinding->data();
  WaypointDecisionSlot* slot = waypointSlotBinding->data();
  // Without a saved decision the trajectory data keeps its values and nothing is announced.
  if (data == nullptr || slot == nullptr || !slot->decisionSaved()) return;

  AWaypointAction* selected = slot->selectedAction();
  // The cast of a null selection is null too, so the one check below covers both no selection and
  // an action without an aim.
  auto* interactable = dynamic_cast<AWaypointActionInteractable*>(selected);
  if (interactable == nullptr) return;
  // No value reads as the zero vector.
  const engine::Vec2 meta = slot->getActionMeta(selected).value_or(engine::Vec2{});
  if (dynamic_cast<WaypointActionInteractable_Throw*>(selected) != nullptr) {
    data->Force = meta;
    // Taken from the world the action's object lives in, which need not be the default world that
    // TrajectoryData starts with.
    data->Gravity = engine::PhysicsWorld2D::of(interactable->sceneObject()).gravity();
  } else if (auto* shoot = dynamic_cast<WaypointActionInteractable_Shoot*>(selected)) {
    // An aim of (1, 0) with a maximum distance of 30 becomes (30, 0). Together with the zero
    // gravity below this selects the straight preview, whose drawn length comes from the
    // calculator's settings, not from this vector.
    data->Force = meta * static_cast<float>(shoot->maxDistance());
    data->Gravity = engine::Vec2::zero();
  } else {
    return;
  }
  const engine::Vec3 p = interactable->transform().position();
  const engine::Vec2 offset = interactable->interactionOffset();
  data->Origin = {p.x + offset.x, p.y + offset.y, p.z};
  // The fields are plain members, so writing them notifies nobody. Announcing once, after all
  // three are set, keeps listeners from computing a path out of old and new values mixed.
  data->setChanged();
}

}  // namespace Morn::Tactics
