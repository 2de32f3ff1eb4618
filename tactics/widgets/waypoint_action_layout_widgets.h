// Layout helpers of the tactic screen: the bar behind the slot row that spans the slots already
// performed, and the aim widget kept over its action's waypoint on the canvas.
#pragma once
#include <string>

#include "engine/core/rect_transform.h"
#include "engine/core/ref.h"
#include "engine/ui/canvas.h"
#include "tactics/decisions/decision_handler.h"
#include "tactics/selection/decision_slot_bindings.h"

namespace Morn::Tactics {

// The bar's width: n performed regular slots x `pixelWidthPerSlot`, plus the row's left padding
// and (n - 0.5) spacings when n > 0; the whole row once less than a slot would be left over.
// The engine has no layout groups, so the row's padding and spacing are set here.
class WaypointActionsTimeProgressRectTransformer : public Vt::Essentials::InitializationBehaviour<> {
  ENGINE_TYPE(WaypointActionsTimeProgressRectTransformer, "Morn.Tactics.WaypointActionsTimeProgressRectTransformer",
              Vt::Essentials::InitializationBehaviour<>)

 public:
  WaypointActionsTimeProgressRectTransformer() = default;
  WaypointActionsTimeProgressRectTransformer(const WaypointActionsTimeProgressRectTransformer& o)
      : InitializationBehaviour<>(o),
        pixelWidthPerSlot(o.pixelWidthPerSlot),
        parentLayoutGroup(o.parentLayoutGroup),
        layoutPaddingLeft(o.layoutPaddingLeft),
        layoutSpacing(o.layoutSpacing),
        selectedCharacterBindingName(o.selectedCharacterBindingName),
        selectedWaypointBindingName(o.selectedWaypointBindingName) {}

  int32_t pixelWidthPerSlot = 70;
  // The slot row's rectangle.
  engine::Ref<engine::RectTransform> parentLayoutGroup;
  float layoutPaddingLeft = 0.0f;
  float layoutSpacing = 0.0f;
  std::string selectedCharacterBindingName;
  std::string selectedWaypointBindingName;

  // The bar's width for n performed slots in a row of the given width.
  [[nodiscard]] float barWidth(int32_t performed, float rowWidth) const;

 protected:
  engine::Routine awakeEx() override;
  void onServiceChanged() override;
  void onLateFrame() override;

 private:
  Vt::Essentials::IBindingOf<const Character*>* selectedCharacterBinding = nullptr;
  Vt::Essentials::IBindingOf<WaypointRef>* selectedWaypointBinding = nullptr;
  engine::Ref<DecisionHandler> decisionHandler;
};

// Once per frame at the end, while bound: the element's anchored position becomes its action's
// waypoint (plus a timed action's interaction offset) seen by the canvas's camera (the main
// camera without one), in canvas units from the lower left.
class WaypointActionUIPositioner : public Vt::Essentials::InitializationBehaviour<> {
  ENGINE_TYPE(WaypointActionUIPositioner, "Morn.Tactics.WaypointActionUIPositioner", Vt::Essentials::InitializationBehaviour<>)

 public:
  WaypointActionUIPositioner() = default;
  WaypointActionUIPositioner(const WaypointActionUIPositioner& o)
      : InitializationBehaviour<>(o), waypointActionBindingName(o.waypointActionBindingName) {}

  std::string waypointActionBindingName;

  // Places the element now.
  void Place();

 protected:
  engine::Routine awakeEx() override;
  void onLateFrame() override;

 private:
  ActionBinding* waypointActionBinding = nullptr;
  engine::Ref<engine::ui::Canvas> canvas;
};

}  // namespace Morn::Tactics
