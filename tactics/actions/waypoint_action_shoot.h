// A timed interaction that fires a penetrating shot along the decision's aim direction: it
// passes through damage zones, each taking up part of its damage, and ends at the first body
// without a zone.
#pragma once
#include <functional>
#include <string>
#include <vector>

#include "engine/core/scene_object.h"
#include "engine/core/tags_layers.h"
#include "engine/physics2d/physics_types.h"
#include "entities/humanoid/damage/damage_zone.h"
#include "entities/humanoid/physics_entity_humanoid.h"
#include "tactics/actions/waypoint_action_interactable.h"

namespace Morn::Tactics {

class WaypointActionInteractable_Shoot : public AWaypointActionInteractable {
  ENGINE_TYPE(WaypointActionInteractable_Shoot, "Morn.TacticalMode.WaypointActionInteractable_Shoot",
              AWaypointActionInteractable)

 public:
  static void registerSceneMembers();

  WaypointActionInteractable_Shoot() { _actionType = WaypointActionType::Shoot_Crossbow; }
  WaypointActionInteractable_Shoot(const WaypointActionInteractable_Shoot& o)
      : AWaypointActionInteractable(o),
        shootThroughDamage(o.shootThroughDamage),
        impulseMultiplier(o.impulseMultiplier),
        _minAngle(o._minAngle),
        _maxAngle(o._maxAngle),
        _maxDistance(o._maxDistance),
        effectPrefab(o.effectPrefab),
        humanoidImpactAudioItem(o.humanoidImpactAudioItem),
        otherImpactAudioItem(o.otherImpactAudioItem),
        raycastLayerMask(o.raycastLayerMask) {}

  float shootThroughDamage = 4000.0f;
  float impulseMultiplier = 0.01f;
  int32_t _minAngle = 0, _maxAngle = 0;
  int32_t _maxDistance = 200;
  engine::Ref<engine::SceneObject> effectPrefab;
  std::string humanoidImpactAudioItem;
  std::string otherImpactAudioItem;
  engine::LayerMask raycastLayerMask = engine::LayerMask::all();

  [[nodiscard]] int32_t minAngle() const { return _minAngle; }
  [[nodiscard]] int32_t maxAngle() const { return _maxAngle; }
  [[nodiscard]] int32_t maxDistance() const { return _maxDistance; }

  [[nodiscard]] ActionMetaType metaType() const override { return ActionMetaType::Vector2; }

  // Fires the shot from `origin` along `direction` (the effect step's work); `shooter` is
  // skipped. Public so the shot can be tested on its own.
  void shoot(engine::Vec2 origin, engine::Vec2 direction, const Entities::Humanoid::PhysicsEntity_Humanoid* shooter);

  // The impact sound of a zone hit (humanoid or other item id, hit point); empty ids play nothing.
  static inline std::function<void(const std::string&, engine::Vec2)> playImpactSound;

 protected:
  void _preparePerform(Interactor& interactor) override { aimSurvivor(interactor); }
  void performInteraction(Interactor& interactor) override;

 private:
  static inline std::vector<engine::RayHit2D> results;
  std::vector<Entities::Humanoid::ADamageZone*> hitDamageZones;
};

}  // namespace Morn::Tactics
