/*
 * Runs a button that needs several correct presses in a row, and two companions that display its
 * state. Activation clears the count, starts listening and draws the first expected action. Each
 * accepted press changes the count and draws again, and setChanged signals new values, from which
 * the companions refresh their visibility or glyph.
 */
#include "input/selectables/remap_button_confirmation_pattern.h"

#include <algorithm>

#include "engine/actions/action_input.h"
#include "engine/base/log.h"
#include "engine/core/scene_object.h"
#include "engine/loop/time.h"
#include "engine/ui/graphic.h"
#include "input/glyphs/controller_button_sprite_manager.h"
#include "utils/enumerable_helper.h"

namespace Vt::GameSDK::PlayerInput::Remap {

using engine::actions::ActionInput;

engine::Routine RemapButton_ConfirmationPattern::awakeEx() {
  // A navigator's selection never performs this button on its own.
  autoPerformOnSelect = false;
  co_yield WaitAll{RemapButton::awakeEx()};
}

void RemapButton_ConfirmationPattern::setCount(int32_t count) {
  if (_controllerPatternPerformedCount == count) return;
  _controllerPatternPerformedCount = count;
  setChanged();
}

// Listens for any action instead of the single one in _action, because _action changes with the
// draws and wrong presses must be heard too. The token test prevents a second listener on repeated
// activation.
void RemapButton_ConfirmationPattern::Activate() {
  setCount(0);
  if (handles(HandlingEnum::ListenOnAction) && player != nullptr && !anyToken_)
    anyToken_ = ActionInput::current().addAnyJustPressedListener(*player, [this](const auto& e) { PerformAction(e); });
  if (handles(HandlingEnum::Navigateable)) registerWithNavigator();
  DrawNextExpectedButton();
}

void RemapButton_ConfirmationPattern::DeActivate() {
  if (anyToken_) ActionInput::current().removeListener(anyToken_);
  anyToken_ = {};
  if (handles(HandlingEnum::Navigateable)) unregisterFromNavigator();
}

// With a length of 3, the third correct press in a row performs the button. An allowed but
// unexpected action puts the count back to 0, while actions outside the allowed list change
// nothing.
void RemapButton_ConfirmationPattern::PerformAction(const engine::actions::ActionEventData& e) {
  if (std::find(allowedButtonActions.begin(), allowedButtonActions.end(), e.actionName) == allowedButtonActions.end()) return;
  const int64_t frame = engine::Time::frameCount();
  // Counts one allowed action per frame, so a key bound to two of them cannot advance and reset
  // together. Testing after the filter keeps ignored actions from using up the frame.
  if (lastActionFrameCount == frame) return;
  lastActionFrameCount = frame;
  if (e.actionName == _action) {
    setCount(_controllerPatternPerformedCount + 1);
    if (_controllerPatternPerformedCount >= controllerPatternLength) Perform();
  } else {
    setCount(0);
  }
  DrawNextExpectedButton();
}

void RemapButton_ConfirmationPattern::DrawNextExpectedButton() {
  auto next = Essentials::EnumerableHelper::takeRandomOrDefault(allowedButtonActions);
  if (!next) {
    // A configuration error: the button can still be clicked by a pointer.
    engine::Log::error("[RemapButton_ConfirmationPattern] No allowed button actions on " + sceneObject().name(), this);
    return;
  }
  // The draw may repeat the current action; the glyph is then already right.
  if (_action == *next) return;
  _action = *next;
  setChanged();
}

engine::Routine RemapButton_ConfirmationPatternPatternStateVisibility::awakeEx() {
  co_yield WaitAll{Visibility<>::awakeEx(), getService(remapButtonConfirmationPattern, buttonName, false, true, true)};
}

void RemapButton_ConfirmationPatternPatternStateVisibility::onServiceChanged() {
  Visibility<>::onServiceChanged();
  // Compares for equality, so an indicator set to 1 hides again at 2.
  if (remapButtonConfirmationPattern != nullptr)
    setVisible(onPerformedCount == remapButtonConfirmationPattern->ControllerPatternPerformedCount());
}

engine::Routine RemapButton_ConfirmationPatternButtonSprite::awakeEx() {
  co_yield WaitAll{InitializationBehaviour<>::awakeEx(), getService(remapButtonConfirmationPattern, buttonName, false, true, true)};
  img = sceneObject().getComponent<engine::ui::Image>();
}

void RemapButton_ConfirmationPatternButtonSprite::onServiceChanged() {
  InitializationBehaviour<>::onServiceChanged();
  // A change can arrive before the image has been fetched in awakeEx.
  if (remapButtonConfirmationPattern == nullptr || img == nullptr) return;
  const std::string& action = remapButtonConfirmationPattern->Action();
  if (action.find_first_not_of(" \t\r\n") == std::string::npos) return;
  // An action without a glyph leaves the previous image in place.
  if (auto glyph = ControllerButtonSpriteManager::GetSprite(action)) {
    img->sprite = glyph->sprite;
    img->color = glyph->spriteMaterial;
  }
}

}  // namespace Vt::GameSDK::PlayerInput::Remap
