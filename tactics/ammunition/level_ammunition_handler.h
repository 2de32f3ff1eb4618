// Answers whether an action type is offered in the level and whether it can be performed
// now, and spends one unit when an interaction reaches its effect. Without a config every
// type is unlimited.
#pragma once
#include <array>

#include "engine/core/ref.h"
#include "framework/singletons/singleton_initialization_behaviour.h"
#include "tactics/characters/waypoint_action_type.h"

namespace Morn::Tactics {

class LevelAmmunitionConfig;

class LevelAmmunitionHandler : public Vt::Essentials::SingletonInitializationBehaviour<LevelAmmunitionHandler> {
  ENGINE_TYPE(LevelAmmunitionHandler, "Morn.Tactics.LevelAmmunitionHandler",
              Vt::Essentials::SingletonInitializationBehaviour<LevelAmmunitionHandler>)

 public:
  static constexpr std::array<WaypointActionType, 4> AmmunitionRequiredWaypointActions = {
      WaypointActionType::Shoot_Bow, WaypointActionType::Shoot_Crossbow, WaypointActionType::Throw_Grenade,
      WaypointActionType::Throw_Radio};
  [[nodiscard]] static bool needsAmmunition(WaypointActionType type);

  LevelAmmunitionHandler() = default;
  LevelAmmunitionHandler(const LevelAmmunitionHandler& o)
      : Vt::Essentials::SingletonInitializationBehaviour<LevelAmmunitionHandler>(o) {}

  // Units left now.
  [[nodiscard]] bool canPerform(WaypointActionType type) const;
  // Units at the start of the level: whether the type is offered at all.
  [[nodiscard]] bool ammunitionInLevel(WaypointActionType type) const;
  // One unit less; there is no lower bound, as decisions are tested when their slot comes up.
  void perform(WaypointActionType type);

  void setAmmunitionConfig(LevelAmmunitionConfig* config);
  [[nodiscard]] LevelAmmunitionConfig* config() const { return config_.get(); }

 private:
  engine::Ref<LevelAmmunitionConfig> config_;
};

}  // namespace Morn::Tactics
