// Base of the timed waypoint actions: holds a survivor at the waypoint for a number of
// steps, brings about its effect at a given step and, when the survivor is still there at
// the end, asks the decision handler for its next decision.
#pragma once
#include <string>
#include <vector>

#include "engine/base/math/vec2.h"
#include "persistence/serializer/host_serializer.h"
#include "simulation/stepper/consistent_physics_service.h"
#include "tactics/actions/waypoint_action.h"

namespace Morn::Tactics {

class AWaypointActionInteractable : public AWaypointAction,
                                    public Vt::GameSDK::ConsistentPhysics::IConsistentPhysicsService {
  ENGINE_TYPE(AWaypointActionInteractable, "Morn.TacticalMode.AWaypointActionInteractable", AWaypointAction)

 public:
  static void reflect(engine::TypeBuilder<AWaypointActionInteractable>& t);

  // One interaction in progress. Snapshots write the survivor as its character's id and read
  // it back through the character registry.
  struct Interactor : Vt::Serializer::ICustomHostSerialization {
    static constexpr size_t kHostMinBytes = 9;
    engine::Ref<Protagonist> Entity;
    DecisionData decisionData;
    int32_t CurrentInteractionDurationSteps = 0;
    void serialize(Vt::Serializer::HostSerializer& s) const override;
    void deserialize(Vt::Serializer::HostSerializer& s) override;
  };

  AWaypointActionInteractable() = default;
  AWaypointActionInteractable(const AWaypointActionInteractable& o);

  // --- authored ---
  int32_t interactionSlots = 1;
  int32_t interactionDurationSteps = 100;
  std::string interactionStartEvent;
  int32_t interactionEventStep = 50;
  std::string interactionPerformEvent;
  std::string interactionEndEvent;
  engine::Vec2 _interactionOffset{0.0f, 1.2f};

  [[nodiscard]] engine::Vec2 interactionOffset() const { return _interactionOffset; }
  // The action's position plus the offset: where effects and thrown objects appear.
  [[nodiscard]] engine::Vec2 interactionPoint() const;

  [[nodiscard]] const std::vector<Interactor>& yieldingInteractors() const { return yieldingInteractors_; }
  void setYieldingInteractors(std::vector<Interactor> interactors) { yieldingInteractors_ = std::move(interactors); }

  void perform(const Character& character, Protagonist& entity, const DecisionData& decisionData) override;
  // Skilled, a free interaction slot, ammunition left, then the kind's own test.
  [[nodiscard]] bool canPerform(const Character& character) const override;
  [[nodiscard]] bool onlyBusy(const Character& character) const override;

  int32_t order() const override;
  Action beforePhysics2D() const override;
  // Advances every interaction by one step (before the physics step).
  void stepInteractors();

 protected:
  virtual void _preparePerform(Interactor& interactor) { (void)interactor; }
  virtual void performInteraction(Interactor& interactor) = 0;
  [[nodiscard]] virtual bool _canPerform(const Character& character) const {
    (void)character;
    return true;
  }
  // Skilled and ammunition left: everything but the free slot.
  [[nodiscard]] bool canPerformIgnoringSlots(const Character& character) const;
  static void sendEvent(Protagonist& entity, const std::string& eventName);
  // The decision's vector, zero without one.
  [[nodiscard]] static engine::Vec2 parseDecisionData(const DecisionData& data) { return data.value_or(engine::Vec2{}); }
  // Throws and shots: the survivor faces right only when aiming to the right, and aims.
  static void aimSurvivor(Interactor& interactor);

  void onEnable() override;
  void onDisable() override;

 private:
  std::vector<Interactor> yieldingInteractors_;
  bool registered_ = false;
};

}  // namespace Morn::Tactics
