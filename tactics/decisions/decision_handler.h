// The planner of the tactic mode. Keeps one row of decision slots per survivor and waypoint,
// takes arriving survivors as outstanding decisions, fills slots by the automatic rule, stops
// the run in the tactic state when a waiting slot has no decision, and performs the decided
// actions in the next step. Decisions outlive a run; which slots were performed does not.
#pragma once
#include <array>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "engine/core/ref.h"
#include "entities/directions/direction.h"
#include "framework/singletons/singleton_initialization_behaviour.h"
#include "framework/states/layer_state.h"
#include "framework/states/layer_state_transition.h"
#include "framework/states/state_manager.h"
#include "persistence/serializer/host_serializer.h"
#include "simulation/snapshots/snapshot_component.h"
#include "simulation/stepper/consistent_physics_service.h"
#include "tactics/decisions/decision_invalidity_dictionary_binding.h"
#include "tactics/decisions/decision_validity.h"
#include "tactics/decisions/waypoint_decision_slot.h"

namespace Morn::Entities::Humanoid {
class PhysicsEntity_Protagonist;
}

namespace Morn::Tactics {

class Character;
class Waypoint;
class AWaypointAction;
class LevelAmmunitionHandler;

class DecisionHandler : public Vt::Essentials::SingletonInitializationBehaviour<DecisionHandler>,
                        public Vt::GameSDK::ConsistentPhysics::IConsistentPhysicsService,
                        public Vt::Snapshots::ISnapshotComponent {
  ENGINE_TYPE(DecisionHandler, "Morn.Tactics.DecisionHandler",
              Vt::Essentials::SingletonInitializationBehaviour<DecisionHandler>)

 public:
  using Protagonist = Entities::Humanoid::PhysicsEntity_Protagonist;
  using SlotRow = std::array<WaypointDecisionSlot*, WaypointDecisionSlot::kSlotsPerRow>;
  using DecisionValidity = Tactics::DecisionValidity;

  enum class AutoDecisionMode : int32_t { SingleDirectionAction = 0, FirstDirectionInSameDirection = 1 };

  // A survivor waiting for its next decision; `valid` false stands for "none found".
  struct OutstandingDecisionData {
    bool valid = false;
    const Character* character = nullptr;
    engine::Ref<Protagonist> entity;
    engine::Ref<Waypoint> waypoint;
    Directions::Direction entryDirection = Directions::Direction::Right;
  };

  static constexpr int32_t characterWaypointDecisionSlots = WaypointDecisionSlot::kRegularSlots;

  static void reflect(engine::TypeBuilder<DecisionHandler>& t);
  // The instance when one exists, else none (silent).
  [[nodiscard]] static DecisionHandler* existingInstance();

  DecisionHandler();
  // A copy keeps the authored values; rows and waiting survivors are run-time state.
  DecisionHandler(const DecisionHandler& o);
  ~DecisionHandler() override;

  // --- authored ---
  std::vector<Vt::Essentials::LayerState> clearSavedDecisionsOnLayerStates;
  Vt::Essentials::LayerState tacticModeLevelState{"Ingame", "TacticMode"};
  Vt::Essentials::LayerState errorLevelState{"Ingame", "BuildMode"};
  AutoDecisionMode autoDecisionMode = AutoDecisionMode::SingleDirectionAction;
  std::string stateManagerName;
  std::string decisionInvalidReasonsBindingName;

  // --- slots ---
  // The row of the survivor at the waypoint, created with six fresh slots on first use.
  SlotRow getCharacterWaypointSlots(const Character& character, Waypoint& waypoint);
  // Every slot of every row, in creation order.
  [[nodiscard]] const std::vector<WaypointDecisionSlot*>& allWaypointDecisionSlots() const { return allSlots_; }
  // Sets the decision, then tells the slot's dependants and the handler's.
  void setWaypointDecision(WaypointDecisionSlot& slot, AWaypointAction* action, bool isAutoDecision);
  [[nodiscard]] bool hasAnyDecisionSaved() const;
  // Drops every row.
  void clearAll();

  // --- waiting survivors ---
  // Ignored when the survivor already waits (at any waypoint).
  void addOutstandingDecision(const Character& character, Protagonist& entity, Waypoint& waypoint);
  [[nodiscard]] const std::vector<OutstandingDecisionData>& outstandingDecisions() const { return OutstandingDecisions; }
  // True when every waiting survivor's next slot has a decision it can perform now.
  bool allOutstandingDecisionsHandled();
  // The slot is the next slot of some waiting survivor.
  bool isRequiredSlot(const WaypointDecisionSlot& slot);
  // The survivor waits at the waypoint and its next slot is the extra slot.
  bool extraSlotNeeded(const Character& character, const Waypoint& waypoint);
  // The next slot of the survivor waiting at the waypoint, when it lacks a decision.
  WaypointDecisionSlot* getBestMatchingDecisionSlot(const Character& character, const Waypoint& waypoint);
  // The first waiting survivor whose next slot lacks a decision, or an invalid record.
  OutstandingDecisionData getNextOutstandingDecisionData();
  // The actions the slot offers: performable now for a slot a survivor waits for, else those
  // the survivor is skilled for (both limited to the types the level provides).
  std::vector<AWaypointAction*> getSlotAvailableWaypointActions(const WaypointDecisionSlot& slot);
  [[nodiscard]] const DecisionInvalidReasons& invalidReasons() const { return invalidReasons_; }

  // --- simulation (order 28) ---
  int32_t order() const override;
  Action initializeSimulation() const override;
  Action beforePhysics2D() const override;
  Action updateConsistent() const override;
  // Before the physics step: performs the waiting decisions in arrival order.
  void handleOutstandingDecisions();
  // After the physics step: fills what the automatic rule can, lists the reasons, switches to
  // the tactic state when a decision is missing.
  void checkOutstandingDecisions();

  // --- snapshots ---
  [[nodiscard]] std::vector<int32_t> handledWaypointActionSlots() const;
  void setHandledWaypointActionSlots(const std::vector<int32_t>& ids);
  [[nodiscard]] bool outstandingDecisionsDirtyWorkaroundReset() const { return true; }
  // At step 0 (a restored snapshot 0): forgets the waiting survivors and the reasons.
  void setOutstandingDecisionsDirtyWorkaroundReset(bool value);
  void beforeSnapshot() override {}

  // --- saved decisions: the regular slots, in list order ---
  void serialize(Vt::Serializer::HostSerializer& s) const;
  // Replaces every row; a damaged block gives no decisions (logged), slots whose survivor or
  // waypoint the level lacks are dropped.
  // Read before the level's survivors registered, the block waits and is written back as it
  // came until it can be read.
  void deserialize(Vt::Serializer::HostSerializer& s);
  // Reads a waiting block once survivors are registered (also done when a run starts).
  bool resolvePendingDecisions();
  [[nodiscard]] bool hasPendingSavedDecisions() const { return pendingSaved_.has_value(); }

  // Services, normally found at start-up.
  void setStateManager(Vt::Essentials::StateManager* manager);
  void setInvalidReasonsBinding(DecisionInvalidityDictionaryBinding* binding) { decisionInvalidReasonsBinding = binding; }
  void setAmmunitionHandler(LevelAmmunitionHandler* handler) { levelAmmunitionHandler = handler; }

  void onLayerStateChanged(const Vt::Essentials::LayerStateTransition& transition);

 protected:
  engine::Routine awakeEx() override;
  void onEnableEx() override;
  void onDisableEx() override;

 private:
  struct Row {
    const Character* character = nullptr;
    engine::Ref<Waypoint> waypoint;
    Waypoint* key = nullptr;
    std::array<std::unique_ptr<WaypointDecisionSlot>, WaypointDecisionSlot::kSlotsPerRow> slots;
  };
  struct NextSlot {
    WaypointDecisionSlot* slot = nullptr;
    DecisionValidity validity = DecisionValidity::NotSet;
    // Has a decision that can be taken now.
    bool ready = false;
  };

  NextSlot nextSlot(const OutstandingDecisionData& decision);
  void performableActions(const WaypointDecisionSlot& slot, bool performingNow, std::vector<AWaypointAction*>& out);
  void tryFillAutoDecisionSlot(WaypointDecisionSlot& slot, Directions::Direction entry,
                               const std::vector<AWaypointAction*>& performable);
  Row* findRow(const Character* character, const Waypoint* waypoint);
  Row& addRow(const Character* character, Waypoint* waypoint);
  void publishInvalidReasons();
  void subscribe();
  void unsubscribe();

  std::vector<std::unique_ptr<Row>> rows_;
  std::vector<WaypointDecisionSlot*> allSlots_;
  std::vector<OutstandingDecisionData> OutstandingDecisions;
  DecisionInvalidReasons invalidReasons_;
  std::vector<AWaypointAction*> scratchActions_;
  engine::Ref<Vt::Essentials::StateManager> stateManager;
  LevelAmmunitionHandler* levelAmmunitionHandler = nullptr;
  DecisionInvalidityDictionaryBinding* decisionInvalidReasonsBinding = nullptr;
  std::optional<std::vector<uint8_t>> pendingSaved_;
  bool registered_ = false;
  bool subscribed_ = false;
};

}  // namespace Morn::Tactics
