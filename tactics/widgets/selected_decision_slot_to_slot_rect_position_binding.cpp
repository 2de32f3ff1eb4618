#include "tactics/widgets/selected_decision_slot_to_slot_rect_position_binding.h"

#include <algorithm>

#include "engine/ui/canvas.h"

namespace Morn::Tactics {

void SelectedDecisionSlotToSlotRectPositionBinding::RegisterDecisionSlot(WaypointDecisionSlot* slot,
                                                                        engine::RectTransform* rect) {
  if (slot == nullptr) return;
  const bool known = std::any_of(decisionSlots.begin(), decisionSlots.end(),
                                 [slot](const auto& e) { return e.first == slot; });
  if (known) return;
  decisionSlots.emplace_back(slot, engine::Ref<engine::RectTransform>(rect));
  if (source != nullptr && source->isBound() && source->data() == slot) updateBindingImmediate();
}

engine::Vec3 SelectedDecisionSlotToSlotRectPositionBinding::getData(WaypointDecisionSlot* const& slot) {
  auto it = std::find_if(decisionSlots.begin(), decisionSlots.end(), [slot](const auto& e) { return e.first == slot; });
  // A widget destroyed with its row reads like an unregistered one.
  if (slot == nullptr || it == decisionSlots.end() || !it->second) return engine::Vec3{};
  // The rows are laid out by the canvases; the widget's place is only final after that.
  engine::ui::Canvas::forceUpdateCanvases();
  return it->second->position();
}

}  // namespace Morn::Tactics
