// Write the aim handle's moves into the selected slot as the action's meta data: a shot keeps
// the unit direction, a throw the launch velocity. Only the setter whose action binding is
// bound (the slot's action is of its kind) writes.
#pragma once
#include <string>

#include "engine/core/ref.h"
#include "framework/lifecycle/initialization_behaviour.h"
#include "tactics/pivot/moveable_pivot.h"
#include "tactics/selection/decision_slot_bindings.h"

namespace Morn::Tactics {

template <class TAction>
class AimMetaDataSetter : public Vt::Essentials::InitializationBehaviour<> {
 public:
  std::string waypointSlotBindingName;
  std::string actionBindingName;

  void MoveablePivot_PivotMoved(engine::Vec2 direction, float distanceFract) {
    if (waypointSlotBinding == nullptr || actionBinding == nullptr) return;
    if (!waypointSlotBinding->isBound() || !actionBinding->isBound()) return;
    WaypointDecisionSlot* slot = waypointSlotBinding->data();
    TAction* action = actionBinding->data();
    if (slot == nullptr || action == nullptr) return;
    slot->setActionMeta(action, valueOf(*action, direction, distanceFract));
  }

 protected:
  virtual engine::Vec2 valueOf(const TAction& action, engine::Vec2 direction, float distanceFract) const = 0;

  engine::Routine awakeEx() override {
    co_yield WaitAll{InitializationBehaviour<>::awakeEx(),
                     getService(waypointSlotBinding, waypointSlotBindingName, false, true, true),
                     getService(actionBinding, actionBindingName, false, true, true)};
    moveablePivot = sceneObject().template getComponent<MoveablePivot>();
  }
  void onEnableEx() override {
    InitializationBehaviour<>::onEnableEx();
    if (!moveablePivot) return;
    moveablePivot->PivotMoved.add(this, &AimMetaDataSetter::MoveablePivot_PivotMoved);
    // A slot without an aim for the action takes what the handle shows; a saved aim is kept
    // (it places the handle instead), whatever order the components run their enable steps in.
    if (!hasAim()) MoveablePivot_PivotMoved(moveablePivot->Direction, moveablePivot->DistanceFract);
  }
  void onDisableEx() override {
    if (moveablePivot) moveablePivot->PivotMoved.remove(this, &AimMetaDataSetter::MoveablePivot_PivotMoved);
    InitializationBehaviour<>::onDisableEx();
  }

 private:
  [[nodiscard]] bool hasAim() const {
    if (waypointSlotBinding == nullptr || actionBinding == nullptr) return false;
    WaypointDecisionSlot* slot = waypointSlotBinding->isBound() ? waypointSlotBinding->data() : nullptr;
    TAction* action = actionBinding->isBound() ? actionBinding->data() : nullptr;
    return slot != nullptr && action != nullptr && slot->getActionMeta(action).has_value();
  }

  SlotBinding* waypointSlotBinding = nullptr;
  Vt::Essentials::IBindingOf<TAction*>* actionBinding = nullptr;
  engine::Ref<MoveablePivot> moveablePivot;
};

class ShootActionWaypointSlotMetaDataSetter : public AimMetaDataSetter<WaypointActionInteractable_Shoot> {
  ENGINE_TYPE(ShootActionWaypointSlotMetaDataSetter, "Morn.Tactics.ShootActionWaypointSlotMetaDataSetter",
              Vt::Essentials::InitializationBehaviour<>)

 protected:
  engine::Vec2 valueOf(const WaypointActionInteractable_Shoot&, engine::Vec2 direction, float) const override {
    return direction;
  }
};

class ThrowActionWaypointSlotMetaDataSetter : public AimMetaDataSetter<WaypointActionInteractable_Throw> {
  ENGINE_TYPE(ThrowActionWaypointSlotMetaDataSetter, "Morn.Tactics.ThrowActionWaypointSlotMetaDataSetter",
              Vt::Essentials::InitializationBehaviour<>)

 protected:
  engine::Vec2 valueOf(const WaypointActionInteractable_Throw& action, engine::Vec2 direction,
                       float distanceFract) const override;
};

}  // namespace Morn::Tactics
