// An action a waypoint offers to a survivor (a move or a timed interaction). The decision
// handler performs it with the survivor and the decision's aim data, if the action has any.
#pragma once
#include <cstdint>
#include <optional>
#include <typeinfo>

#include "engine/base/math/vec2.h"
#include "engine/base/math/vec3.h"
#include "engine/core/ref.h"
#include "input/cursor/selectable_element.h"
#include "scenes/serialization/scene_attributes.h"
#include "simulation/snapshots/snapshot_component.h"
#include "tactics/characters/waypoint_action_type.h"
#include "tactics/decisions/decision_validity.h"

namespace Morn::Entities::Humanoid {
class PhysicsEntity_Protagonist;
}

namespace Morn::Tactics {

class Character;
class Waypoint;

// What kind of aim data a decision for the action carries.
enum class ActionMetaType : int32_t { None = 0, Vector2 = 1 };

// A throw's launch velocity or a shot's aim direction; none for actions without aim.
using DecisionData = std::optional<engine::Vec2>;

class AWaypointAction : public Vt::Snapshots::ASnapshotComponent,
                        public Vt::Serializer::ISerializableReference,
                        public Vt::GameSDK::ISelectableElement {
  ENGINE_TYPE(AWaypointAction, "Morn.TacticalMode.AWaypointAction", Vt::Snapshots::ASnapshotComponent)

 public:
  using Protagonist = Entities::Humanoid::PhysicsEntity_Protagonist;

  static void reflect(engine::TypeBuilder<AWaypointAction>& t) { t.notAddable(); }
  // Registers the reference id every action carries in scene files.
  static void registerSceneMembers();

  AWaypointAction() = default;
  AWaypointAction(const AWaypointAction& o)
      : Vt::Snapshots::ASnapshotComponent(o), _actionType(o._actionType), RefID(o.RefID) {}

  [[nodiscard]] WaypointActionType actionType() const { return _actionType; }
  [[nodiscard]] Waypoint* correspondingWaypoint() const { return CorrespondingWaypoint.get(); }
  // Set by the waypoint when it is enabled.
  void setCorrespondingWaypoint(Waypoint* waypoint);

  // --- ISelectableElement: selected in the tactic mode through the actions' input delegator ---
  void OnSelected() override {}
  void OnDeSelected() override {}
  [[nodiscard]] const std::type_info& InputDelegatorType() const override { return *inputDelegatorType(); }
  // The tactic widgets install their delegator type (none installed: void).
  static void setInputDelegatorType(const std::type_info& type) { inputDelegatorType() = &type; }

  [[nodiscard]] int32_t getRefID() const override { return RefID; }
  void setRefID(int32_t id) override { RefID = id; }

  [[nodiscard]] virtual ActionMetaType metaType() const = 0;
  virtual void perform(const Character& character, Protagonist& entity, const DecisionData& decisionData) = 0;
  [[nodiscard]] virtual bool canPerform(const Character& character) const = 0;
  // True when the only reason `canPerform` fails is that the action is taken by others for now.
  [[nodiscard]] virtual bool onlyBusy(const Character& character) const {
    (void)character;
    return false;
  }
  // Why a decision for it cannot be taken when `canPerform` fails and it is not only busy.
  [[nodiscard]] virtual DecisionValidity unavailableReason() const { return DecisionValidity::NoAmmunition; }

  WaypointActionType _actionType = WaypointActionType::Move;
  int32_t RefID = 0;

 protected:
  // The survivor's upright body placed at the waypoint (the object alone without one).
  static void placeSurvivor(Protagonist& entity, engine::Vec3 position);
  // The survivor's bodies stopped dead; it walks on from standing.
  static void stopSurvivor(Protagonist& entity);

  engine::Ref<Waypoint> CorrespondingWaypoint;

 private:
  static const std::type_info*& inputDelegatorType() {
    static const std::type_info* type = &typeid(void);
    return type;
  }
};

// The aim data of one action within a decision slot.
struct WaypointActionDataContainer {
  engine::Ref<AWaypointAction> action;
  DecisionData meta;
};

}  // namespace Morn::Tactics
