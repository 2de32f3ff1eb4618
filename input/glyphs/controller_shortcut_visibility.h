// Controller hints on controls: the hint shows only while the controller is the pointer type
// and its control listens to a shortcut action (and, when asked, can be used); the glyph
// images show the controller element bound to the control's action, or to a fixed action.
#pragma once
#include <string>

#include "engine/core/ref.h"
#include "framework/lifecycle/initialization_behaviour.h"
#include "framework/ui/visibility/visibility.h"
#include "input/pointer/pointer_type_manager.h"
#include "input/selectables/remap_selectable.h"

namespace engine::ui {
class Image;
}

namespace Vt::GameSDK::PlayerInput::Remap {

class ControllerShortcutVisibility : public Essentials::Visibility<> {
  ENGINE_TYPE(ControllerShortcutVisibility, "Vt.GameSDK.PlayerInput.Remap.ControllerShortcutVisibility", Visibility<>)

 public:
  ControllerShortcutVisibility() = default;
  ControllerShortcutVisibility(const ControllerShortcutVisibility& o)
      : Visibility<>(o),
        checkInteractability(o.checkInteractability),
        forceUpdateEachFrame(o.forceUpdateEachFrame),
        remapSelectable(o.remapSelectable) {}

  bool checkInteractability = true;
  bool forceUpdateEachFrame = false;
  // The control whose shortcut this hint shows; none: the nearest one above the hint.
  engine::Ref<RemapSelectable> remapSelectable;

  void UpdateShortcutVisibility();

 protected:
  engine::Routine awakeEx() override;
  void onEnableEx() override;
  void onDisableEx() override;
  void onServiceChanged() override;
  void onLateFrame() override;

 private:
  PointerTypeManager* pointerTypeManager = nullptr;
  bool wasInteractable = false;
  bool dirty = false;
  engine::EventToken focusToken_;
};

class SetControllerButtonSprite : public Essentials::InitializationBehaviour<> {
  ENGINE_TYPE(SetControllerButtonSprite, "Vt.GameSDK.PlayerInput.Remap.SetControllerButtonSprite", InitializationBehaviour<>)

 public:
  SetControllerButtonSprite() = default;
  SetControllerButtonSprite(const SetControllerButtonSprite& o) : InitializationBehaviour<>(o), selectable(o.selectable) {}

  // None: the nearest one above the image.
  engine::Ref<RemapSelectable> selectable;

  void UpdateImmediate();

 protected:
  engine::Routine awakeEx() override;
  void onEnableEx() override;
  void onServiceChanged() override;
  void onLateFrame() override;

 private:
  engine::Ref<engine::ui::Image> image;
  PointerTypeManager* pointerTypeManager = nullptr;
  bool updateImmediate = false;
  bool dirty = false;
};

class SetControllerButtonSprite_Fake : public Essentials::InitializationBehaviour<> {
  ENGINE_TYPE(SetControllerButtonSprite_Fake, "Vt.GameSDK.PlayerInput.Remap.SetControllerButtonSprite_Fake",
              InitializationBehaviour<>)

 public:
  SetControllerButtonSprite_Fake() = default;
  SetControllerButtonSprite_Fake(const SetControllerButtonSprite_Fake& o) : InitializationBehaviour<>(o), inputAction(o.inputAction) {}

  std::string inputAction;

 protected:
  engine::Routine awakeEx() override;
  void onServiceChanged() override;
  void onLateFrame() override;

 private:
  engine::Ref<engine::ui::Image> image;
  PointerTypeManager* pointerTypeManager = nullptr;
  bool dirty = false;
};

}  // namespace Vt::GameSDK::PlayerInput::Remap
