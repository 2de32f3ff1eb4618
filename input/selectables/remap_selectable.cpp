/*
 * Lets UI controls be operated by input actions or a navigator as well as by a pointer. Activate
 * adds the listener and registers with the navigator as configured, and DeActivate undoes both.
 * Triggers end in _Perform, which checks Performable before driving the widget; buttons and
 * toggles then report through the widget's own event, the same one a pointer raises. Sliders
 * instead listen while enabled and move only while selected.
 */
#include "input/selectables/remap_selectable.h"

#include <cmath>

#include "engine/actions/action_input.h"
#include "engine/core/rect_transform.h"
#include "engine/core/scene_object.h"
#include "engine/loop/time.h"
#include "input/focus/remap_controller_map_handler.h"

namespace Vt::GameSDK::PlayerInput::Remap {

using engine::actions::ActionInput;

engine::Routine RemapSelectable::awakeEx() {
  co_yield WaitAll{InputFocusStackChecker::awakeEx()};
  player = ActionInput::current().player(0);
  selectable_ = sceneObject().getComponent<engine::ui::Selectable>();
  if (handles(HandlingEnum::Navigateable)) {
    co_yield WaitAll{getService(selectablesNavigator, selectablesNavigatorName, false, true, false)};
    // The raw interface pointer cannot tell that its object is gone, so a reference to the
    // component is kept beside it. The flag records that there was a component at all, which lets
    // navigator() tell a destroyed one from an implementation that never was one.
    navigatorComponent_ = dynamic_cast<engine::Component*>(selectablesNavigator);
    navigatorIsComponent_ = navigatorComponent_.get() != nullptr;
  }
}

IRemapSelectablesNavigator* RemapSelectable::navigator() const {
  if (selectablesNavigator == nullptr) return nullptr;
  return !navigatorIsComponent_ || navigatorComponent_.get() != nullptr ? selectablesNavigator : nullptr;
}

void RemapSelectable::onEnableEx() {
  InputFocusStackChecker::onEnableEx();
  if (handleInteractability) {
    if (auto* h = RemapControllerMapHandler::doesSingletonInstanceExist() ? RemapControllerMapHandler::instance() : nullptr)
      h->ControllerMapChanged.add(this, &RemapSelectable::UpdateInteractableState);
    // Set even when no map handler exists, so the removal has to check for the handler again. The
    // update that follows is needed because the subscription reports only later changes.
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
  // Remembered so that the press which activated this control does not also perform it: after
  // activation in frame 120, Perform does nothing until frame 121.
  activationFrame = engine::Time::frameCount();
  // The token test keeps a repeated activation from adding a second listener, whose token would
  // overwrite the first and leave that one impossible to remove.
  if (handles(HandlingEnum::ListenOnAction) && player != nullptr && !actionToken_.id)
    actionToken_ = ActionInput::current().addListener(*player, _action, engine::actions::EventKind::JustPressed,
                                                      [this](const engine::actions::ActionEventData& e) { PerformAction(e); });
  if (handles(HandlingEnum::Navigateable)) registerWithNavigator();
  if (handleInteractability) UpdateInteractableState();
}

void RemapSelectable::registerWithNavigator() {
  IRemapSelectablesNavigator* n = navigator();
  if (n == nullptr) return;
  n->Register(*this);
  registeredWithNavigator_ = true;
}

// Lets a navigator cut the link without being called back through Unregister. A request from a
// navigator other than the current one is ignored.
void RemapSelectable::forgetNavigator(const IRemapSelectablesNavigator* navigator) {
  if (selectablesNavigator != navigator) return;
  selectablesNavigator = nullptr;
  registeredWithNavigator_ = false;
}

void RemapSelectable::unregisterFromNavigator() {
  // Calls the navigator only if it still exists and this control did register; the flag is cleared
  // in either case.
  if (IRemapSelectablesNavigator* n = navigator(); registeredWithNavigator_ && n != nullptr) n->Unregister(*this);
  registeredWithNavigator_ = false;
}

void RemapSelectable::DeActivate() {
  if (actionToken_.id) {
    ActionInput::current().removeListener(actionToken_);
    actionToken_ = {};
  }
  unregisterFromNavigator();
  if (handleInteractability) UpdateInteractableState();
}

void RemapSelectable::PerformAction(const engine::actions::ActionEventData& e) {
  (void)e;
  if (handles(HandlingEnum::ListenOnAction) && activationFrame != engine::Time::frameCount()) _Perform();
}

void RemapSelectable::Perform() {
  if (activationFrame != engine::Time::frameCount()) _Perform();
}

// Leaves out the widget's own interactable state, which Performable adds. UpdateInteractableState
// needs this narrower test, since it computes that state and must not depend on its earlier
// result.
bool RemapSelectable::PerformableWhenInteractable() const {
  return Active() && selectable_ && selectable_->sceneObject().activeInHierarchy() && selectable_->enabled();
}

bool RemapSelectable::Performable() const { return PerformableWhenInteractable() && selectable_->isInteractable(); }

bool RemapSelectable::Selected() const {
  const IRemapSelectablesNavigator* n = navigator();
  return n != nullptr && n->SelectedSelectable() == this;
}

// A navigator has to update its selection before calling this, because Selected() asks the
// navigator and a stale answer would suppress the automatic perform.
void RemapSelectable::Select() {
  if (handles(HandlingEnum::Navigateable) && Selected() && autoPerformOnSelect && Performable()) _Perform();
}

engine::Vec3 RemapSelectable::position() const {
  return focusObjectPositionOverride ? focusObjectPositionOverride->position() : transform().position();
}

engine::Vec2 RemapSelectable::HighlightSize() const {
  if (!highlightFitsControl || !selectable_) return {};
  const engine::RectTransform* rt = selectable_->sceneObject().rectTransform();
  if (rt == nullptr) return {};
  const auto c = rt->worldCorners();
  // Uses two opposite corners: (100, 50) and (300, 110) give 200 by 60. The absolute value keeps a
  // mirrored control's size positive. An empty result means that no size is available.
  return {std::fabs(c[2].x - c[0].x), std::fabs(c[2].y - c[0].y)};
}

void RemapSelectable::UpdateInteractableState() {
  if (!interactabilityHandler) {
    // The handler belongs on the widget's object, which may differ from this one, and is added
    // there on first use.
    engine::SceneObject& owner = selectable_ ? selectable_->sceneObject() : sceneObject();
    interactabilityHandler = owner.getComponent<Essentials::InteractabilityHandler>();
    if (!interactabilityHandler) interactabilityHandler = &owner.addComponent<Essentials::InteractabilityHandler>();
  }
  bool interactable = PerformableWhenInteractable();
  // The controller map can only narrow the result: a control that is not performable stays off
  // even if its action is enabled.
  if (interactable && handles(HandlingEnum::ListenOnAction) && RemapControllerMapHandler::doesSingletonInstanceExist())
    interactable = RemapControllerMapHandler::instance()->ActionEnabled(_action);
  interactabilityHandler->setInteractable(this, interactable);
}

void RemapButton::onEnableEx() {
  RemapSelectable::onEnableEx();
  if (engine::ui::Button* b = Button()) {
    clickToken_ = b->clicked.add([this] { InvokePerformed(); });
    // The subscribed widget is remembered so that disabling removes the token from that same
    // button, whatever Button() returns by then.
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
  // Raises the click event instead of calling InvokePerformed, so the button's other listeners run
  // as well and the subscription above reports it once.
  if (engine::ui::Button* b = Button()) b->clicked.invoke();
}

void RemapToggle::onEnableEx() {
  RemapSelectable::onEnableEx();
  if (engine::ui::Toggle* t = Toggle()) {
    changeToken_ = t->valueChanged.add([this](bool) { InvokePerformed(); });
    subscribedToggle_ = t;
  }
}

void RemapToggle::onDisableEx() {
  RemapSelectable::onDisableEx();
  if (subscribedToggle_) subscribedToggle_->valueChanged.remove(changeToken_);
  subscribedToggle_ = {};
  changeToken_ = {};
}

void RemapToggle::_Perform() {
  if (!Performable()) return;
  if (engine::ui::Toggle* t = Toggle()) t->setIsOn(!t->isOn());
}

void RemapDropdown::onPointerClick(engine::ui::PointerData& e) {
  (void)e;
  InvokePerformed();
}

void RemapDropdown::_Perform() {
  if (!Performable()) return;
  engine::ui::Dropdown* d = Dropdown();
  if (d == nullptr) return;
  const int count = static_cast<int>(d->options().size());
  // A dropdown without options has nothing to step to.
  if (count == 0) return;
  // Wraps around: with 3 options, value 2 goes to (2 + 1) % 3 = 0. The count must not be zero
  // here, as the remainder would be undefined.
  d->setValue((d->value() + 1) % count);
}

engine::Routine RemapSlider::awakeEx() {
  co_yield WaitAll{RemapSelectable::awakeEx()};
  eventTrigger = sceneObject().getComponent<engine::ui::EventTrigger>();
}

void RemapSlider::onEnableEx() {
  RemapSelectable::onEnableEx();
  ActionInput& input = ActionInput::current();
  engine::actions::Player* p = input.player(0);
  if (p == nullptr) return;
  auto blank = [](const std::string& s) { return s.find_first_not_of(" \t\r\n") == std::string::npos; };
  using engine::actions::EventKind;
  // A blank action name adds no listener. Steps are scaled by frame time: at 0.5 per second, a
  // frame of 0.02 s moves the value by 0.01.
  if (!blank(remapButtonAction_Increase))
    increaseToken_ = input.addListener(*p, remapButtonAction_Increase, EventKind::Pressed,
                                       [this](const auto&) { change(engine::Time::deltaTime() * digitalChangePerSecond); });
  if (!blank(remapButtonAction_Decrease))
    decreaseToken_ = input.addListener(*p, remapButtonAction_Decrease, EventKind::Pressed,
                                       [this](const auto&) { change(-engine::Time::deltaTime() * digitalChangePerSecond); });
  if (!blank(remapAxisAction))
    axisToken_ = input.addListener(*p, remapAxisAction, EventKind::AxisActive, [this](const engine::actions::ActionEventData& e) {
      // The axis value scales the step and gives its direction, so -0.5 moves down at half speed.
      change(engine::Time::deltaTime() * e.axisValue * digitalChangePerSecond);
    });
}

void RemapSlider::onDisableEx() {
  RemapSelectable::onDisableEx();
  ActionInput& input = ActionInput::current();
  // Iterates over pointers so that the member tokens themselves are cleared and enabling can fill
  // them afresh.
  for (engine::actions::ListenerToken* t : {&increaseToken_, &decreaseToken_, &axisToken_}) {
    if (*t) input.removeListener(*t);
    *t = {};
  }
}

void RemapSlider::change(float delta) {
  // Selection is tested at each event, so sliders sharing the same actions can all listen while
  // only the selected one moves.
  if (!Selected()) return;
  if (engine::ui::Slider* s = Slider()) s->setValue(s->value() + delta);
  changed = true;
}

void RemapSlider::onLateFrame() {
  // Detects the end of an adjustment: if changes come in frames 1 and 2 but not in 3, onEndDrag is
  // called once, in frame 3. Code waiting for the end of a pointer drag thus also hears about
  // controller changes.
  if (eventTrigger && !changed && lastChanged) {
    engine::ui::PointerData data;
    eventTrigger->onEndDrag(data);
  }
  // Shifted after the test and then cleared, so that each frame collects its own changes.
  lastChanged = changed;
  changed = false;
}

}  // namespace Vt::GameSDK::PlayerInput::Remap
