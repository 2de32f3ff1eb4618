/*
 * Connects UI state to the input devices in several independent components. The mouse and
 * controller visibilities poll each frame, while the canvas group waits for a controller map
 * event. The back handler listens for "Cancel" only while enabled and tries its conditions in list
 * order. The scroller reacts to changes of the shared selection and turns the entry's index into a
 * scroll position.
 */
#include "input/uihelpers/input_dependent_ui.h"

#include <algorithm>

#include "core/app/platform_helper.h"
#include "engine/actions/action_input.h"
#include "engine/actions/player.h"
#include "engine/base/log.h"
#include "engine/core/scene_object.h"
#include "engine/ui/canvas.h"
#include "engine/ui/scroll_view.h"
#include "engine/ui/selectable.h"
#include "framework/states/logical_expression_parser.h"
#include "input/focus/remap_controller_map_handler.h"
#include "input/pointer/pointer_type_manager.h"

namespace Vt::GameSDK::PlayerInput::Remap {

using engine::actions::ActionInput;

// ---- presence

bool MousePresentVisibility::MousePresent() {
  const engine::actions::Player* p = ActionInput::current().player(0);
  return ActionInput::current().mousePresent() && p != nullptr && p->isMouseAssigned();
}

void MousePresentVisibility::onServiceChanged() {
  Visibility<>::onServiceChanged();
  // Remembered here, not in onFrame, so that an update from either path leaves the polled value in
  // step with what is shown.
  wasPresent = MousePresent();
  setVisible(wasPresent);
}

void MousePresentVisibility::onFrame() {
  // Polled, but the visibility is only set again when the presence flips.
  if (MousePresent() != wasPresent) onServiceChanged();
}

bool ControllerPresentVisibility::ControllerPresent() {
  const engine::actions::Player* p = ActionInput::current().player(0);
  return !ActionInput::current().joystickNames().empty() && p != nullptr && p->joystickCount() > 0;
}

void ControllerPresentVisibility::onServiceChanged() {
  Visibility<>::onServiceChanged();
  wasPresent = ControllerPresent();
  setVisible(wasPresent);
}

void ControllerPresentVisibility::onFrame() {
  if (ControllerPresent() != wasPresent) onServiceChanged();
}

// Decided by the platform alone, not by a touch device, so there is no per-frame check.
void TouchSupportedVisibility::onServiceChanged() {
  Visibility<>::onServiceChanged();
  setVisible(Essentials::PlatformHelper::isMobilePlatform());
}

// ---- canvas group by action

void RemapActionAvailableCanvasGroupInteractability::onEnable() {
  if (RemapControllerMapHandler::doesSingletonInstanceExist()) {
    RemapControllerMapHandler::instance()->ControllerMapChanged.add(this, &RemapActionAvailableCanvasGroupInteractability::Apply);
    // Records that the handler existed and was subscribed to; if it first appears later, map
    // changes reach this component only after the next enable.
    subscribed_ = true;
  }
  // Map changes made while this was disabled were not heard, so the state is read afresh.
  Apply();
}

void RemapActionAvailableCanvasGroupInteractability::onDisable() {
  // The handler can be gone before this component is, so its existence is tested again before the
  // removal.
  if (subscribed_ && RemapControllerMapHandler::doesSingletonInstanceExist())
    RemapControllerMapHandler::instance()->ControllerMapChanged.remove(this, &RemapActionAvailableCanvasGroupInteractability::Apply);
  subscribed_ = false;
}

void RemapActionAvailableCanvasGroupInteractability::Apply() {
  engine::ui::CanvasGroup* group = canvasGroup.get();
  if (group == nullptr) return;
  // Without a map handler nothing can report the action as disabled, so the group stays
  // interactable.
  group->interactable =
      !RemapControllerMapHandler::doesSingletonInstanceExist() || RemapControllerMapHandler::instance()->ActionEnabled(actionName);
}

// ---- back button

bool AndroidBackButtonHandling::AndroidBackButtonCondition::Match(Essentials::StateManager& states) const {
  using Essentials::LayerState;
  using Parser = Essentials::LogicalExpressionParser<LayerState>;
  bool value = false;
  const bool ok = Parser::evaluateExpression(
      condition, &LayerState::layerStateParseFunction,
      [&states](const LayerState& s) {
        Essentials::LogicalExpressionEvalFunctionOutput out;
        out.retValue = states.isSet(s.Layer, s.State, out.wasError);
        return out;
      },
      value);
  // An expression that failed to evaluate counts as no match, whatever was left in value.
  return ok && value;
}

void AndroidBackButtonHandling::AndroidBackButtonCondition::Perform(Essentials::StateManager& states) const {
  switch (performAction) {
    case Action::SetState: states.set(layerState, false); break;
    case Action::ChangeScene:
      // With no scene changer installed the press is only logged, yet HandleBack still reports it
      // as handled and tries no later entry.
      if (changeScene)
        changeScene(sceneName);
      else
        engine::Log::error("[AndroidBackButtonHandling] No scene changer to load " + sceneName);
      break;
  }
}

engine::Routine AndroidBackButtonHandling::awakeEx() {
  co_yield WaitAll{InitializationBehaviour<>::awakeEx(), getService(stateManager, stateManagerName, false, true, false)};
}

void AndroidBackButtonHandling::onEnableEx() {
  InitializationBehaviour<>::onEnableEx();
  // The token test prevents a second listener. If player 0 does not exist yet, none is added until
  // the next enable.
  if (engine::actions::Player* p = ActionInput::current().player(0); p != nullptr && !token_)
    token_ = ActionInput::current().addListener(*p, "Cancel", engine::actions::EventKind::JustPressed,
                                                [this](const auto&) { HandleBack(); });
}

void AndroidBackButtonHandling::onDisableEx() {
  InitializationBehaviour<>::onDisableEx();
  // The listener captures this, so it must not outlive the enabled state; clearing the token lets
  // the next enable register again.
  if (token_) ActionInput::current().removeListener(token_);
  token_ = {};
}

bool AndroidBackButtonHandling::HandleBack() {
  // Presses can arrive before awakeEx has obtained the state manager; they are left unhandled.
  if (stateManager == nullptr) return false;
  // List order is priority: when entries 2 and 3 both match, only 2 acts, so specific conditions
  // belong before general ones.
  for (const AndroidBackButtonCondition& c : backButtonHandlers) {
    bool match = false;
    try {
      match = c.Match(*stateManager);
    } catch (const std::exception& e) {
      // A malformed condition is a scene error: this press is not handled further.
      engine::Log::error(std::string("[AndroidBackButtonHandling] ") + e.what(), this);
      return false;
    }
    if (!match) continue;
    c.Perform(*stateManager);
    return true;
  }
  return false;
}

// ---- list scroller

engine::Routine ScrollViewScroller::awakeEx() {
  co_yield WaitAll{InitializationBehaviour<>::awakeEx(), getService(selectedSelectableBinding, selectionName, false, true, true)};
  scrollRect = sceneObject().getComponent<engine::ui::ScrollView>();
}

void ScrollViewScroller::onEnableEx() {
  InitializationBehaviour<>::onEnableEx();
  // A snapshot of the active entries, rebuilt on each enable. Its order, as the child search
  // returns it, sets the scroll position, so it should follow the visual order of the list.
  selectablesInList.clear();
  for (RemapSelectable* s : sceneObject().getComponentsInChildren<RemapSelectable>(false))
    if (s->sceneObject().activeInHierarchy()) selectablesInList.push_back(s);
}

void ScrollViewScroller::onServiceChanged() {
  InitializationBehaviour<>::onServiceChanged();
  engine::ui::ScrollView* view = scrollRect.get();
  // Only a controller selection scrolls the list, so a position reached by mouse or finger is not
  // overridden.
  if (PointerTypeManager::LastPointerType() != PointerType::CONTROLLER || selectedSelectableBinding == nullptr ||
      !selectedSelectableBinding->isBound() || view == nullptr || selectablesInList.empty())
    return;
  const RemapSelectable* selected = selectedSelectableBinding->data().get();
  const auto it = std::find(selectablesInList.begin(), selectablesInList.end(), selected);
  // The selection is shared and may be empty or belong to another part of the UI; the list then
  // stays where it is.
  if (it == selectablesInList.end()) return;
  const float count = static_cast<float>(selectablesInList.size());
  // The entry's index as a fraction of the last index: in a list of five, the third gives 2 / 4 =
  // 0.5. Lists of one or two entries stay at the top, which also avoids dividing by zero for a
  // single entry.
  const float x = selectablesInList.size() >= 3 ? static_cast<float>(it - selectablesInList.begin()) / (count - 1.0f) : 0.0f;
  engine::Vec2 p = view->normalizedPosition();
  // The vertical position counts from the bottom, 1 being the top, so the fraction is inverted;
  // the horizontal position is kept.
  p.y = 1.0f - x;
  view->setNormalizedPosition(p);
}

}  // namespace Vt::GameSDK::PlayerInput::Remap
