// A UI control (button, toggle, ...) made operable through the input library while its screen
// holds the input focus: as a shortcut on one named action, as an entry of a controller
// navigator, or both. A use of the control through any input raises Perfomed.
#pragma once
#include <cstdint>
#include <string>

#include "engine/actions/action_event.h"
#include "engine/async/event.h"
#include "engine/base/math/vec2.h"
#include "engine/base/math/vec3.h"
#include "engine/core/ref.h"
#include "engine/core/transform.h"
#include "engine/ui/dropdown.h"
#include "engine/ui/event_system.h"
#include "engine/ui/selectable.h"
#include "framework/ui/interactability/interactability_handler.h"
#include "input/focus/input_focus_stack.h"
#include "input/selectables/remap_selectables_navigator.h"

namespace engine::actions {
class Player;
}

namespace Vt::GameSDK::PlayerInput::Remap {

class RemapSelectableRootBinding;

class RemapSelectable : public InputFocusStackChecker {
  ENGINE_TYPE(RemapSelectable, "Vt.GameSDK.PlayerInput.Remap.RemapSelectable", InputFocusStackChecker)

 public:
  // Flags, tested bit by bit; 0 does nothing on its own.
  enum class HandlingEnum : int32_t { None = 0, ListenOnAction = 1, Navigateable = 2, Both = 3 };

  RemapSelectable() = default;
  RemapSelectable(const RemapSelectable& o)
      : InputFocusStackChecker(o),
        handleInteractability(o.handleInteractability),
        _handling(o._handling),
        _action(o._action),
        autoPerformOnSelect(o.autoPerformOnSelect),
        focusObjectPositionOverride(o.focusObjectPositionOverride),
        _autoSelectPriority(o._autoSelectPriority),
        selectablesNavigatorName(o.selectablesNavigatorName),
        highlightFitsControl(o.highlightFitsControl) {}

  // Raised when the UI control was used (spelled so).
  engine::Event<RemapSelectable*> Perfomed;

  // Keeps the control's interactability in step with the focus and the shortcut's availability.
  bool handleInteractability = false;
  HandlingEnum _handling = HandlingEnum::ListenOnAction;
  std::string _action;
  bool autoPerformOnSelect = false;
  engine::Ref<engine::Transform> focusObjectPositionOverride;
  // Negative: never chosen automatically.
  int32_t _autoSelectPriority = 0;
  std::string selectablesNavigatorName;

  [[nodiscard]] HandlingEnum Handling() const { return _handling; }
  [[nodiscard]] bool handles(HandlingEnum flag) const {
    return (static_cast<int32_t>(_handling) & static_cast<int32_t>(flag)) != 0;
  }
  [[nodiscard]] const std::string& Action() const { return _action; }
  [[nodiscard]] int32_t AutoSelectPriority() const { return _autoSelectPriority; }
  [[nodiscard]] engine::ui::Selectable* Selectable() const { return selectable_.get(); }
  [[nodiscard]] bool IsActive() const { return Active(); }

  // Active, and the control exists, is shown, enabled and interactable.
  [[nodiscard]] bool Performable() const;
  // The world point that stands for the selectable on screen.
  [[nodiscard]] engine::Vec3 position() const;
  // Nothing in the frame its screen became active: the press that opened a screen never
  // performs one of its controls.
  void Perform();
  // The highlight frame's size in world units: none, unless the frame is to fit the control.
  [[nodiscard]] virtual engine::Vec2 HighlightSize() const;
  // Called by a navigator that goes away first: this selectable no longer reaches it.
  void forgetNavigator(const IRemapSelectablesNavigator* navigator);
  bool highlightFitsControl = false;

 protected:
  friend class RemapSelectableRootBinding;

  engine::Routine awakeEx() override;
  void onEnableEx() override;
  void onDisableEx() override;
  void Activate() override;
  void DeActivate() override;
  virtual void _Perform() {}

  [[nodiscard]] bool Selected() const;
  void InvokePerformed() { Perfomed.invoke(this); }
  // Called by the selection binding when this selectable becomes the selection.
  void Select();
  void registerWithNavigator();
  void unregisterFromNavigator();

  engine::actions::Player* player = nullptr;
  IRemapSelectablesNavigator* selectablesNavigator = nullptr;
  int64_t activationFrame = -1;
  // The navigator while it lives (a scene that unloads may take it before this selectable).
  [[nodiscard]] IRemapSelectablesNavigator* navigator() const;

 private:
  engine::Ref<engine::Component> navigatorComponent_;
  bool navigatorIsComponent_ = false;
  [[nodiscard]] bool PerformableWhenInteractable() const;
  void PerformAction(const engine::actions::ActionEventData& e);
  void UpdateInteractableState();

  engine::Ref<engine::ui::Selectable> selectable_;
  bool interactableCheckRegistered = false;
  engine::Ref<Essentials::InteractabilityHandler> interactabilityHandler;
  engine::actions::ListenerToken actionToken_;
  bool registeredWithNavigator_ = false;
};

// A button operable by the input library: performing clicks it, and every click raises Perfomed.
class RemapButton : public RemapSelectable {
  ENGINE_TYPE(RemapButton, "Vt.GameSDK.PlayerInput.Remap.RemapButton", RemapSelectable)

 public:
  RemapButton() = default;
  RemapButton(const RemapButton& o) : RemapSelectable(o) {}

  // The control as a button, or none.
  [[nodiscard]] engine::ui::Button* Button() const { return dynamic_cast<engine::ui::Button*>(Selectable()); }

 protected:
  void onEnableEx() override;
  void onDisableEx() override;
  void _Perform() override;

 private:
  engine::EventToken clickToken_;
  engine::Ref<engine::ui::Button> subscribedButton_;
};

// A toggle operable by the input library: performing flips it; every value change raises Perfomed.
class RemapToggle : public RemapSelectable {
  ENGINE_TYPE(RemapToggle, "Vt.GameSDK.PlayerInput.Remap.RemapToggle", RemapSelectable)

 public:
  RemapToggle() = default;
  RemapToggle(const RemapToggle& o) : RemapSelectable(o) {}

  [[nodiscard]] engine::ui::Toggle* Toggle() const { return dynamic_cast<engine::ui::Toggle*>(Selectable()); }

 protected:
  void onEnableEx() override;
  void onDisableEx() override;
  void _Perform() override;

 private:
  engine::EventToken changeToken_;
  engine::Ref<engine::ui::Toggle> subscribedToggle_;
};

// A slider changed by its own actions while it is the navigator's selection; after a
// controller change it sends its event trigger one end-of-drag, as a pointer drag would.
class RemapSlider : public RemapSelectable {
  ENGINE_TYPE(RemapSlider, "Vt.GameSDK.PlayerInput.Remap.RemapSlider", RemapSelectable)

 public:
  RemapSlider() = default;
  RemapSlider(const RemapSlider& o)
      : RemapSelectable(o),
        digitalChangePerSecond(o.digitalChangePerSecond),
        remapButtonAction_Increase(o.remapButtonAction_Increase),
        remapButtonAction_Decrease(o.remapButtonAction_Decrease),
        remapAxisAction(o.remapAxisAction) {}

  float digitalChangePerSecond = 0.5f;
  std::string remapButtonAction_Increase = "Right";
  std::string remapButtonAction_Decrease = "Left";
  std::string remapAxisAction = "Horizontal";

  [[nodiscard]] engine::ui::Slider* Slider() const { return dynamic_cast<engine::ui::Slider*>(Selectable()); }

 protected:
  engine::Routine awakeEx() override;
  void onEnableEx() override;
  void onDisableEx() override;
  void onLateFrame() override;

 private:
  void change(float delta);
  bool lastChanged = false;
  bool changed = false;
  engine::Ref<engine::ui::EventTrigger> eventTrigger;
  engine::actions::ListenerToken increaseToken_, decreaseToken_, axisToken_;
};

// A dropdown operable by the input library: performing steps to the next option (the last
// wraps to the first; without options nothing changes); a pointer click raises Perfomed.
class RemapDropdown : public RemapSelectable, public engine::ui::UiPointerClickHandler {
  ENGINE_TYPE(RemapDropdown, "Vt.GameSDK.PlayerInput.Remap.RemapDropdown", RemapSelectable)

 public:
  RemapDropdown() = default;
  RemapDropdown(const RemapDropdown& o) : RemapSelectable(o) {}

  [[nodiscard]] engine::ui::Dropdown* Dropdown() const { return dynamic_cast<engine::ui::Dropdown*>(Selectable()); }
  void onPointerClick(engine::ui::PointerData& e) override;

 protected:
  void _Perform() override;
};

// Inert: the list's traversal actions, kept for the scenes that name them.
class RemapListTraverser : public Essentials::InitializationBehaviour<> {
  ENGINE_TYPE(RemapListTraverser, "Vt.GameSDK.PlayerInput.Remap.RemapListTraverser", InitializationBehaviour<>)

 public:
  RemapListTraverser() = default;
  RemapListTraverser(const RemapListTraverser& o)
      : InitializationBehaviour<>(o), traverseAction_Up(o.traverseAction_Up), traverseAction_Down(o.traverseAction_Down) {}

  engine::actions::Player* player = nullptr;
  std::string traverseAction_Up;
  std::string traverseAction_Down;
};

}  // namespace Vt::GameSDK::PlayerInput::Remap
