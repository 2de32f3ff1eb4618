// The aim widget's two readers of the selected slot: one places the drag handle from the
// slot's saved aim (or the middle of the action's range) once per slot, the other turns the
// saved aim into the trajectory preview's launch values.
#pragma once
#include <cstdint>
#include <string>

#include "engine/core/ref.h"
#include "framework/lifecycle/initialization_behaviour.h"
#include "tactics/pivot/moveable_pivot.h"
#include "tactics/selection/decision_slot_bindings.h"
#include "tactics/trajectory/trajectory_data.h"

namespace Morn::Tactics {

// Looks up its bindings by name and the pivot on its own object in awakeEx. On each change it
// compares the bound slot's id with the last one handled, so repeated notifications for one slot
// leave the handle alone.
class WaypointActionMoveablePivotDataSetter : public Vt::Essentials::InitializationBehaviour<> {
  ENGINE_TYPE(WaypointActionMoveablePivotDataSetter, "Morn.Tactics.WaypointActionMoveablePivotDataSetter",
              Vt::Essentials::InitializationBehaviour<>)

 public:
  WaypointActionMoveablePivotDataSetter() = default;
  // Takes over the names but not the bindings, pivot or last slot id: the copy starts without them
  // and finds its own in awakeEx.
  WaypointActionMoveablePivotDataSetter(const WaypointActionMoveablePivotDataSetter& o)
      : InitializationBehaviour<>(o),
        interactableWaypointActionName(o.interactableWaypointActionName),
        waypointSlotBindingName(o.waypointSlotBindingName) {}

  // Read when awakeEx asks for the services, so they must be set before start-up.
  std::string interactableWaypointActionName;
  std::string waypointSlotBindingName;

  [[nodiscard]] int32_t lastWaypointId() const { return lastWaypointId_; }

 protected:
  engine::Routine awakeEx() override;
  void onDisableEx() override;
  void onServiceChanged() override;

 private:
  // Not owned, and null until awakeEx has resolved them, hence the checks at the top of
  // onServiceChanged.
  Vt::Essentials::IBindingOf<AWaypointActionInteractable*>* interactableWaypointAction = nullptr;
  SlotBinding* waypointSlotBinding = nullptr;
  engine::Ref<MoveablePivot> moveablePivot;
  // Id of the slot the handle was last placed for; -1 before the first one and again after
  // disabling.
  int32_t lastWaypointId_ = -1;
};

// Unlike the pivot setter it keeps no memory of the last slot: a new aim in the same slot must
// reach the preview as well, so each change is worked through again.
class WaypointActionInteractableTrajectoryDataSetter : public Vt::Essentials::InitializationBehaviour<> {
  ENGINE_TYPE(WaypointActionInteractableTrajectoryDataSetter,
              "Morn.Tactics.WaypointActionInteractableTrajectoryDataSetter", Vt::Essentials::InitializationBehaviour<>)

 public:
  WaypointActionInteractableTrajectoryDataSetter() = default;
  WaypointActionInteractableTrajectoryDataSetter(const WaypointActionInteractableTrajectoryDataSetter& o)
      : InitializationBehaviour<>(o), trajectoryBindingName(o.trajectoryBindingName), waypointSlotBindingName(o.waypointSlotBindingName) {}

  std::string trajectoryBindingName;
  std::string waypointSlotBindingName;

 protected:
  engine::Routine awakeEx() override;
  void onServiceChanged() override;

 private:
  // The bound object is shared with the preview's calculator and line feeder; this class changes
  // its fields in place and does not replace it.
  Vt::Essentials::IBindingOf<Morn::Trajectory::TrajectoryData*>* trajectoryBinding = nullptr;
  SlotBinding* waypointSlotBinding = nullptr;
};

}  // namespace Morn::Tactics
