// One decision of a survivor at a waypoint: the chosen action, the aim data per action, and
// whether the automatic rule made it and the current run performed it. Slots 0 to 4 are used
// on successive visits; slot 5 is the extra slot, decided anew each time the five are used up.
#pragma once
#include <cstdint>
#include <vector>

#include "engine/core/ref.h"
#include "framework/queue/dependency_object.h"
#include "tactics/actions/waypoint_action.h"

namespace Morn::Tactics {

class Character;
class Waypoint;

class WaypointDecisionSlot : public Vt::Essentials::DependencyObject {
 public:
  static constexpr int32_t kRegularSlots = 5;
  static constexpr int32_t kSlotsPerRow = kRegularSlots + 1;
  static constexpr int32_t kExtraSlotIdx = kRegularSlots;

  // Takes the next unique id of the process.
  WaypointDecisionSlot(const Character* character, Waypoint* waypoint, int32_t slotIdx);
  WaypointDecisionSlot(const WaypointDecisionSlot&) = delete;
  WaypointDecisionSlot& operator=(const WaypointDecisionSlot&) = delete;

  [[nodiscard]] int32_t uniqueSlotId() const { return UniqueSlotId; }
  [[nodiscard]] const Character* correspondingCharacter() const { return CorrespondingCharacter; }
  [[nodiscard]] Waypoint* correspondingWaypoint() const { return CorrespondingWaypoint.get(); }
  [[nodiscard]] AWaypointAction* selectedAction() const { return SelectedAction.get(); }
  [[nodiscard]] int32_t slotIdx() const { return SlotIdx; }
  [[nodiscard]] bool isExtraSlot() const { return SlotIdx > kRegularSlots - 1; }
  [[nodiscard]] bool autoDecisionFlag() const { return AutoDecisionFlag; }
  [[nodiscard]] bool handled() const { return Handeled; }
  void setHandled(bool value) { Handeled = value; }
  [[nodiscard]] bool decisionSaved() const { return SelectedAction.get() != nullptr; }

  // No decision, not automatic, not handled, no aim data. Tells nobody.
  void clearSlot();

  // The aim data kept for the action, or none.
  [[nodiscard]] DecisionData getActionMeta(const AWaypointAction* action) const;
  // Replaces or adds the action's aim data, then tells the slot's dependants; none is ignored.
  void setActionMeta(AWaypointAction* action, DecisionData meta);
  [[nodiscard]] const std::vector<WaypointActionDataContainer>& actionData() const { return actionData_; }

 private:
  friend class DecisionHandler;
  // The decision handler sets decisions (and tells dependants itself).
  void setDecision(AWaypointAction* action, bool isAutoDecision) {
    SelectedAction = action;
    AutoDecisionFlag = isAutoDecision;
  }
  // Saved decisions carry their aim data unchanged.
  std::vector<WaypointActionDataContainer>& mutableActionData() { return actionData_; }

  int32_t UniqueSlotId;
  const Character* CorrespondingCharacter;
  engine::Ref<Waypoint> CorrespondingWaypoint;
  engine::Ref<AWaypointAction> SelectedAction;
  int32_t SlotIdx;
  bool AutoDecisionFlag = false;
  bool Handeled = false;
  std::vector<WaypointActionDataContainer> actionData_;
};

}  // namespace Morn::Tactics
