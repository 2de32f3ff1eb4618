#include "input/selectables/remap_selectable.h"

#include "engine/actions/action_input.h"
#include "engine/core/scene_object.h"
#include "engine/loop/time.h"
#include "input/focus/remap_controller_map_handler.h"

namespace Vt::GameSDK::PlayerInput::Remap {

using engine::actions::ActionInput;

engine::Routine RemapSelectable::awakeEx() {
  co_yield WaitAll{InputFocusStackChecker::awakeEx()};
  player = ActionInput::current().player(0);
  selectable_ = sceneObject().getComponent<engine::ui::Selectable>();
  if (handles(HandlingEnum::Navigateable))
    co_yield WaitAll{getService(selectablesNavigator, selectablesNavigatorName, false, true, false)};
}

void RemapSelectable::onEnableEx() {
  InputFocusStackChecker::onEnableEx();
  if (handleInteractability) {
    if (auto* h = RemapControllerMapHandler::doesSingletonInstanceExist() ? RemapControllerMapHandler::instance() : nullptr)
      h->ControllerMapChanged.add(this, &RemapSelectable::UpdateInteractableState);
    interactableCheckRegistered = true;
    UpdateInteractableState();
  }
}

void RemapSelectable::onDisableEx() {
  InputFocusStackChecker::onDisableEx();
  if (interactableCheckRegistered) {
    interactableCheckRegistered = false;
    // The handler may already be gone while the scene unloads.
    if (RemapControllerMapHandler::doesSingletonInstanceExist())
      RemapControllerMapHandler::instance()->ControllerMapChanged.remove(this, &RemapSelectable::UpdateInteractableState);
  }
}

void RemapSelectable::Activate() {
  activationFrame = engine::Time::frameCount();
  if (handles(HandlingEnum::ListenOnAction) && player != nullptr && !actionToken_.id)
    actionToken_ = ActionInput::current().addListener(*player, _action, engine::actions::EventKind::JustPressed,
                                                      [this](const engine::actions::ActionEventData& e) { PerformAction(e); });
  if (handles(HandlingEnum::Navigateable) && selectablesNavigator != nullptr) {
    selectablesNavigator->Register(*this);
    registeredWithNavigator_ = true;
  }
  if (handleInteractability) UpdateInteractableState();
}

void RemapSelectable::DeActivate() {
  if (actionToken_.id) {
    ActionInput::current().removeListener(actionToken_);
    actionToken_ = {};
  }
  if (registeredWithNavigator_ && selectablesNavigator != nullptr) selectablesNavigator->Unregister(*this);
  registeredWithNavigator_ = false;
  if (handleInteractability) UpdateInteractableState();
}

void RemapSelectable::PerformAction(const engine::actions::ActionEventData& e) {
  (void)e;
  if (handles(HandlingEnum::ListenOnAction) && activationFrame != engine::Time::frameCount()) _Perform();
}

void RemapSelectable::Perform() {
  if (activationFrame != engine::Time::frameCount()) _Perform();
}

bool RemapSelectable::PerformableWhenInteractable() const {
  return Active() && selectable_ && selectable_->sceneObject().activeInHierarchy() && selectable_->enabled();
}

bool RemapSelectable::Performable() const { return PerformableWhenInteractable() && selectable_->isInteractable(); }

bool RemapSelectable::Selected() const {
  return selectablesNavigator != nullptr && selectablesNavigator->SelectedSelectable() == this;
}

void RemapSelectable::Select() {
  if (handles(HandlingEnum::Navigateable) && Selected() && autoPerformOnSelect && Performable()) _Perform();
}

engine::Vec3 RemapSelectable::position() const {
  return focusObjectPositionOverride ? focusObjectPositionOverride->position() : transform().position();
}

void RemapSelectable::UpdateInteractableState() {
  if (!interactabilityHandler) {
    engine::SceneObject& owner = selectable_ ? selectable_->sceneObject() : sceneObject();
    interactabilityHandler = owner.getComponent<Essentials::InteractabilityHandler>();
    if (!interactabilityHandler) interactabilityHandler = &owner.addComponent<Essentials::InteractabilityHandler>();
  }
  bool interactable = PerformableWhenInteractable();
  if (interactable && handles(HandlingEnum::ListenOnAction) && RemapControllerMapHandler::doesSingletonInstanceExist())
    interactable = RemapControllerMapHandler::instance()->ActionEnabled(_action);
  interactabilityHandler->setInteractable(this, interactable);
}

void RemapButton::onEnableEx() {
  RemapSelectable::onEnableEx();
  if (engine::ui::Button* b = Button()) {
    clickToken_ = b->clicked.add([this] { InvokePerformed(); });
    subscribedButton_ = b;
  }
}

void RemapButton::onDisableEx() {
  RemapSelectable::onDisableEx();
  if (subscribedButton_) subscribedButton_->clicked.remove(clickToken_);
  subscribedButton_ = {};
  clickToken_ = {};
}

void RemapButton::_Perform() {
  if (!Performable()) return;
  if (engine::ui::Button* b = Button()) b->clicked.invoke();
}

}  // namespace Vt::GameSDK::PlayerInput::Remap
