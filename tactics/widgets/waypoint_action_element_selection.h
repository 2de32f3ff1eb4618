// The selected slot's action as the construction cursor's selected element while the tactic
// states are on (so its input delegator is registered), and that delegator, which relays the
// cursor's screen position while registered.
#pragma once
#include <string>
#include <vector>

#include "engine/core/ref.h"
#include "framework/states/layer_state.h"
#include "framework/states/layer_state_transition.h"
#include "framework/states/state_manager.h"
#include "input/cursor/cursor_position.h"
#include "input/cursor/selectable_element_root_binding.h"
#include "input/delegators/a_input_delegator_remap.h"
#include "tactics/selection/decision_slot_bindings.h"

namespace Morn::Tactics {

// Claims the cursor selection with priority 1 (over the construction cursor's 0) while a slot is
// selected in one of `activeLayerStates`; turning inactive clears only its own selection.
class WaypointActionDataElementSelector : public Vt::Essentials::InitializationBehaviour<>,
                                          public Vt::GameSDK::IElementSelector {
  ENGINE_TYPE(WaypointActionDataElementSelector, "Morn.Tactics.WaypointActionDataElementSelector",
              Vt::Essentials::InitializationBehaviour<>)

 public:
  WaypointActionDataElementSelector() = default;
  WaypointActionDataElementSelector(const WaypointActionDataElementSelector& o)
      : InitializationBehaviour<>(o),
        activeLayerStates(o.activeLayerStates),
        decisionSlotBindingName(o.decisionSlotBindingName),
        stateManagerName(o.stateManagerName),
        selectableElementBindingName(o.selectableElementBindingName) {}

  std::vector<Vt::Essentials::LayerState> activeLayerStates;
  std::string decisionSlotBindingName;
  std::string stateManagerName;
  std::string selectableElementBindingName;

  [[nodiscard]] bool Active() override { return active_; }
  [[nodiscard]] std::uint32_t Priority() const override { return 1; }
  // Re-evaluates the claim now.
  void Apply();

 protected:
  engine::Routine awakeEx() override;
  void onEnableEx() override;
  void onDisableEx() override;
  void onServiceChanged() override;

 private:
  void onLayerStateChanged(const Vt::Essentials::LayerStateTransition& transition);
  [[nodiscard]] bool inActiveState();

  SlotBinding* decisionSlotBinding = nullptr;
  engine::Ref<Vt::Essentials::StateManager> stateManager;
  engine::Ref<Vt::GameSDK::SelectableElementRootBinding> selectableElementBinding;
  bool active_ = false;
  bool subscribed_ = false;
};

// Registered by the selected-element binder while a waypoint action is the selected element;
// raises `CursorPositionChanged` with the cursor's screen position on every cursor move.
class WaypointActionInputDelegator_Remap : public Vt::GameSDK::PlayerInput::Remap::AInputDelegator_Remap {
  ENGINE_TYPE(WaypointActionInputDelegator_Remap, "Morn.Tactics.WaypointActionInputDelegator_Remap",
              Vt::GameSDK::PlayerInput::Remap::AInputDelegator_Remap)

 public:
  engine::Event<engine::Vec2> CursorPositionChanged;

 protected:
  engine::Routine awakeEx() override;
  void onEnableEx() override;
  void onDisableEx() override;
  void _Register() override;
  void _UnRegister() override;

 private:
  engine::Ref<Vt::GameSDK::Cursor::CursorPosition> cursorPosition;
  engine::Ref<Vt::GameSDK::Cursor::CursorPosition> subscribedCursor_;
  engine::EventToken cursorToken_;
  bool external_ = false;
};

}  // namespace Morn::Tactics
