// Small helpers that adapt the UI to the input devices and to the controller: visibilities by
// mouse, controller and touch presence, a canvas group that follows an action's availability,
// the back button ("Cancel") acting by layer-state conditions, and a scroller that keeps the
// controller selection of a list in view.
#pragma once
#include <functional>
#include <string>
#include <vector>

#include "engine/core/host_behaviour.h"
#include "engine/core/ref.h"
#include "framework/states/layer_state.h"
#include "framework/states/state_manager.h"
#include "framework/ui/visibility/visibility.h"
#include "input/selectables/remap_selectable.h"
#include "input/selectables/remap_selectable_root_binding.h"

namespace engine::ui {
class CanvasGroup;
class ScrollView;
}  // namespace engine::ui

namespace Vt::GameSDK::PlayerInput::Remap {

class MousePresentVisibility : public Essentials::Visibility<> {
  ENGINE_TYPE(MousePresentVisibility, "Vt.GameSDK.PlayerInput.Remap.MousePresentVisibility", Visibility<>)

 public:
  // The engine reports a mouse and input player 0 has it assigned.
  [[nodiscard]] static bool MousePresent();

 protected:
  void onServiceChanged() override;
  void onFrame() override;

 private:
  bool wasPresent = false;
};

class ControllerPresentVisibility : public Essentials::Visibility<> {
  ENGINE_TYPE(ControllerPresentVisibility, "Vt.GameSDK.PlayerInput.Remap.ControllerPresentVisibility", Visibility<>)

 public:
  // A joystick is connected and input player 0 has one assigned.
  [[nodiscard]] static bool ControllerPresent();

 protected:
  void onServiceChanged() override;
  void onFrame() override;

 private:
  bool wasPresent = false;
};

class TouchSupportedVisibility : public Essentials::Visibility<> {
  ENGINE_TYPE(TouchSupportedVisibility, "Vt.GameSDK.PlayerInput.Remap.TouchSupportedVisibility", Visibility<>)

 protected:
  void onServiceChanged() override;
};

// The group is interactable only while its action is enabled in the controller maps.
class RemapActionAvailableCanvasGroupInteractability : public engine::HostBehaviour {
  ENGINE_TYPE(RemapActionAvailableCanvasGroupInteractability,
              "Vt.GameSDK.PlayerInput.Remap.RemapActionAvailableCanvasGroupInteractability", engine::HostBehaviour)

 public:
  engine::Ref<engine::ui::CanvasGroup> canvasGroup;
  std::string actionName;

  void Apply();

 protected:
  void onEnable() override;
  void onDisable() override;

 private:
  bool subscribed_ = false;
};

// The back button: the first entry whose layer-state condition holds sets a state or changes
// the scene; a blank condition catches every press.
class AndroidBackButtonHandling : public Essentials::InitializationBehaviour<> {
  ENGINE_TYPE(AndroidBackButtonHandling, "Vt.GameSDK.PlayerInput.Remap.AndroidBackButtonHandling", InitializationBehaviour<>)

 public:
  struct AndroidBackButtonCondition {
    enum class Action : int32_t { SetState = 0, ChangeScene = 1 };
    std::string condition;
    Action performAction = Action::SetState;
    std::string sceneName;
    Essentials::LayerState layerState;

    [[nodiscard]] bool Match(Essentials::StateManager& states) const;
    void Perform(Essentials::StateManager& states) const;
  };

  // How a scene change is asked for (the scene fader, installed by the game).
  static inline std::function<void(const std::string&)> changeScene;

  AndroidBackButtonHandling() = default;
  AndroidBackButtonHandling(const AndroidBackButtonHandling& o)
      : InitializationBehaviour<>(o), stateManagerName(o.stateManagerName), backButtonHandlers(o.backButtonHandlers) {}

  std::string stateManagerName;
  std::vector<AndroidBackButtonCondition> backButtonHandlers;

  // One press: the first matching entry acts; true when one did.
  bool HandleBack();

 protected:
  engine::Routine awakeEx() override;
  void onEnableEx() override;
  void onDisableEx() override;

 private:
  Essentials::StateManager* stateManager = nullptr;
  engine::actions::ListenerToken token_;
};

// Scrolls its list so that the controller selection, when it is one of the list's entries,
// stays in view (first entry at the top, last at the bottom).
class ScrollViewScroller : public Essentials::InitializationBehaviour<> {
  ENGINE_TYPE(ScrollViewScroller, "Vt.GameSDK.PlayerInput.Remap.ScrollViewScroller", InitializationBehaviour<>)

 public:
  ScrollViewScroller() = default;
  ScrollViewScroller(const ScrollViewScroller& o) : InitializationBehaviour<>(o), selectionName(o.selectionName) {}

  std::string selectionName;

 protected:
  engine::Routine awakeEx() override;
  void onEnableEx() override;
  void onServiceChanged() override;

 private:
  engine::Ref<engine::ui::ScrollView> scrollRect;
  RemapSelectableRootBinding* selectedSelectableBinding = nullptr;
  std::vector<RemapSelectable*> selectablesInList;
};

// Placeholders for console input behaviour this game does not have.
class DisableRemapInputModuleTouchInput_PlayStation : public engine::HostBehaviour {
  ENGINE_TYPE(DisableRemapInputModuleTouchInput_PlayStation,
              "Vt.GameSDK.PlayerInput.Remap.DisableRemapInputModuleTouchInput_PlayStation", engine::HostBehaviour)
};
class GDKConsoleCustomController : public engine::HostBehaviour {
  ENGINE_TYPE(GDKConsoleCustomController, "Vt.GameSDK.PlayerInput.Remap.GDKConsoleCustomController", engine::HostBehaviour)
};

}  // namespace Vt::GameSDK::PlayerInput::Remap
