// A decision point: a survivor able to stop inside it asks for its next decision once per
// visit; the visit ends when its exit has become final.
#pragma once
#include <functional>
#include <string>
#include <vector>

#include "scenes/serialization/scene_attributes.h"
#include "tactics/areas/physics_entity_intersection_area.h"

namespace Morn::Entities::Humanoid {
class PhysicsEntity_Protagonist;
}

namespace Morn::Tactics {

class Character;
class AWaypointAction;

class Waypoint : public APhysicsEntityIntersectionArea, public Vt::Serializer::ISerializableReference {
  ENGINE_TYPE(Waypoint, "Morn.TacticalMode.Waypoint", APhysicsEntityIntersectionArea)

 public:
  using Protagonist = Entities::Humanoid::PhysicsEntity_Protagonist;
  static void reflect(engine::TypeBuilder<Waypoint>& t);
  static void registerSceneMembers();
  // Who takes the outstanding decisions (the decision handler installs itself).
  using DecisionRequester = std::function<void(const Character&, Protagonist&, Waypoint&)>;
  static void setDecisionRequester(DecisionRequester requester);

  Waypoint() = default;
  Waypoint(const Waypoint& o) : APhysicsEntityIntersectionArea(o), RefID(o.RefID) {}

  [[nodiscard]] int32_t getRefID() const override { return RefID; }
  void setRefID(int32_t id) override { RefID = id; }

  int32_t order() const override;
  Action updateConsistent() const override;

  // After the physics step: asks for the decision of every qualifying survivor inside.
  void handleWaypointCharacters();

  // The actions on the objects below the waypoint, in hierarchy order; gathered when enabled.
  [[nodiscard]] const std::vector<engine::Ref<AWaypointAction>>& waypointActions() const { return WaypointActions; }
  // Gathers the actions again (after actions were added below the waypoint).
  void collectWaypointActions();

  [[nodiscard]] const std::vector<std::string>& handledCharacterDecisions() const { return handeledCharacterDecisions; }
  void setHandledCharacterDecisions(std::vector<std::string> ids) { handeledCharacterDecisions = std::move(ids); }

  int32_t RefID = 0;

 protected:
  void exited(const IntersectingEntity& record) override;
  void onEnable() override;

 private:
  std::vector<engine::Ref<AWaypointAction>> WaypointActions;
  std::vector<std::string> handeledCharacterDecisions;
};

}  // namespace Morn::Tactics
