// Where the selected slot's widget is: the slot row registers each slot widget's rectangle as
// it builds the row, and this binding gives the world position of the selected slot's widget
// (the zero vector while the selected slot has no widget), so that pointers and aim handles can
// sit on it.
#pragma once
#include <utility>
#include <vector>

#include "engine/base/math/vec3.h"
#include "engine/core/ref.h"
#include "engine/core/rect_transform.h"
#include "framework/bindings/binding_to_binding.h"
#include "tactics/decisions/waypoint_decision_slot.h"

namespace Morn::Tactics {

class SelectedDecisionSlotToSlotRectPositionBinding
    : public Vt::Essentials::BindingToBinding<WaypointDecisionSlot*, engine::Vec3> {
  ENGINE_TYPE(SelectedDecisionSlotToSlotRectPositionBinding, "Morn.Tactics.SelectedDecisionSlotToSlotRectPositionBinding",
              Vt::Essentials::BindingToBinding<WaypointDecisionSlot*, engine::Vec3>)

 public:
  SelectedDecisionSlotToSlotRectPositionBinding() = default;
  // A copy starts with no registered widgets.
  SelectedDecisionSlotToSlotRectPositionBinding(const SelectedDecisionSlotToSlotRectPositionBinding& o)
      : BindingToBinding(o) {}

  // A slot registered already keeps its first rectangle; registering the selected slot
  // re-evaluates at once.
  void RegisterDecisionSlot(WaypointDecisionSlot* slot, engine::RectTransform* rect);
  void ClearRegisteredSlots() { decisionSlots.clear(); }
  [[nodiscard]] std::size_t registeredCount() const { return decisionSlots.size(); }

  using BindingToBinding::getData;
  engine::Vec3 getData(WaypointDecisionSlot* const& slot) override;

 private:
  // A row holds six slots at most: a flat list is enough.
  std::vector<std::pair<WaypointDecisionSlot*, engine::Ref<engine::RectTransform>>> decisionSlots;
};

}  // namespace Morn::Tactics
