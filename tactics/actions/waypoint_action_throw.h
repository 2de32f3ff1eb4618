// A timed interaction that throws an object (a grenade, a radio) with the decision's launch
// velocity; the thrown object ignores whatever it starts inside, such as the thrower.
#pragma once
#include <vector>

#include "engine/core/scene_object.h"
#include "engine/physics2d/collider_2d.h"
#include "tactics/actions/waypoint_action_interactable.h"

namespace Morn::Tactics {

class WaypointActionInteractable_Throw : public AWaypointActionInteractable {
  ENGINE_TYPE(WaypointActionInteractable_Throw, "Morn.TacticalMode.WaypointActionInteractable_Throw",
              AWaypointActionInteractable)

 public:
  static void registerSceneMembers();

  WaypointActionInteractable_Throw() { _actionType = WaypointActionType::Throw_Grenade; }
  WaypointActionInteractable_Throw(const WaypointActionInteractable_Throw& o)
      : AWaypointActionInteractable(o),
        throwPrefabs(o.throwPrefabs),
        throwPrefabIdx(o.throwPrefabIdx),
        _minAngle(o._minAngle),
        _maxAngle(o._maxAngle),
        _minSpeed(o._minSpeed),
        _maxSpeed(o._maxSpeed),
        effectPrefab(o.effectPrefab) {}

  std::vector<engine::Ref<engine::SceneObject>> throwPrefabs;
  int32_t throwPrefabIdx = 0;
  int32_t _minAngle = 0, _maxAngle = 0;
  int32_t _minSpeed = 0, _maxSpeed = 0;
  engine::Ref<engine::SceneObject> effectPrefab;

  // Limits for the aiming widgets; the throw itself does not clamp.
  [[nodiscard]] int32_t minAngle() const { return _minAngle; }
  [[nodiscard]] int32_t maxAngle() const { return _maxAngle; }
  [[nodiscard]] int32_t minSpeed() const { return _minSpeed; }
  [[nodiscard]] int32_t maxSpeed() const { return _maxSpeed; }

  [[nodiscard]] ActionMetaType metaType() const override { return ActionMetaType::Vector2; }

 protected:
  void _preparePerform(Interactor& interactor) override { aimSurvivor(interactor); }
  void performInteraction(Interactor& interactor) override;

 private:
  std::vector<engine::Collider2D*> tmp;
};

}  // namespace Morn::Tactics
