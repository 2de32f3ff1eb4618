/*
 * Decides when a controller hint shows, and gives images the glyph bound to an action. Change
 * notices mostly just set a dirty flag, and the late frame spends it, so several changes in one
 * frame cost one update. The hint and the control-bound glyph both take their RemapSelectable from
 * the editor or from the nearest parent and need it to listen to an action, while the fake variant
 * uses a fixed action string. Both glyph classes end in applyGlyph, and all three classes act on
 * the static LastPointerType.
 */
#include "input/glyphs/controller_shortcut_visibility.h"

#include "engine/core/scene_object.h"
#include "engine/ui/graphic.h"
#include "input/focus/input_focus_stack.h"
#include "input/glyphs/controller_button_sprite_manager.h"

namespace Vt::GameSDK::PlayerInput::Remap {

namespace {
// An empty action or a lookup without a result leaves the image as it was, so the previous glyph
// stays rather than going blank.
void applyGlyph(engine::ui::Image* image, const std::string& action) {
  if (image == nullptr || action.empty()) return;
  if (auto glyph = ControllerButtonSpriteManager::GetSprite(action)) {
    image->sprite = glyph->sprite;
    image->color = glyph->spriteMaterial;
  }
}
}  // namespace

// ---- shortcut visibility

engine::Routine ControllerShortcutVisibility::awakeEx() {
  co_yield WaitAll{Visibility<>::awakeEx(), getService(pointerTypeManager, {}, false, true, true)};
  // Only an empty reference is filled, so a control set in the editor wins over the nearest
  // parent.
  if (!remapSelectable) remapSelectable = getComponentInParent<RemapSelectable>(true);
}

void ControllerShortcutVisibility::onEnableEx() {
  Visibility<>::onEnableEx();
  if (checkInteractability)
    focusToken_ = InputFocusStack::ActiveFocusStackChanged().add([this](InputFocusStack*) { dirty = true; });
  dirty = true;
}

void ControllerShortcutVisibility::onDisableEx() {
  Visibility<>::onDisableEx();
  // Tests the token rather than checkInteractability, so the handler, which captures this, is
  // removed even if the flag was cleared while enabled.
  if (focusToken_) InputFocusStack::ActiveFocusStackChanged().remove(focusToken_);
  focusToken_ = {};
}

void ControllerShortcutVisibility::onServiceChanged() {
  Visibility<>::onServiceChanged();
  dirty = true;
}

void ControllerShortcutVisibility::onLateFrame() {
  if (forceUpdateEachFrame || dirty) {
    dirty = false;
    UpdateShortcutVisibility();
    return;
  }
  const RemapSelectable* s = remapSelectable.get();
  if (checkInteractability && s != nullptr && pointerTypeManager != nullptr &&
      PointerTypeManager::LastPointerType() == PointerType::CONTROLLER) {
    // Performable is polled because a change in it need not set dirty. Going from true to false
    // updates the hint once, and the next frames compare equal and do nothing.
    if (s->Performable() != wasInteractable) UpdateShortcutVisibility();
    wasInteractable = s->Performable();
  }
}

void ControllerShortcutVisibility::UpdateShortcutVisibility() {
  const RemapSelectable* s = remapSelectable.get();
  const bool visible = PointerTypeManager::LastPointerType() == PointerType::CONTROLLER && s != nullptr &&
                       s->handles(RemapSelectable::HandlingEnum::ListenOnAction) &&
                       (!checkInteractability || s->Performable());
  setVisible(visible, true);
}

// ---- glyph of a control

engine::Routine SetControllerButtonSprite::awakeEx() {
  co_yield WaitAll{InitializationBehaviour<>::awakeEx(), getService(pointerTypeManager, {}, false, true, true)};
  if (!selectable) selectable = getComponentInParent<RemapSelectable>(true);
  image = sceneObject().getComponent<engine::ui::Image>();
}

void SetControllerButtonSprite::onEnableEx() {
  InitializationBehaviour<>::onEnableEx();
  // Makes the first service change after enabling draw the glyph at once instead of waiting for
  // the late frame; later changes go through dirty.
  updateImmediate = true;
}

void SetControllerButtonSprite::onServiceChanged() {
  InitializationBehaviour<>::onServiceChanged();
  if (updateImmediate) {
    updateImmediate = false;
    UpdateImmediate();
  } else {
    dirty = true;
  }
}

void SetControllerButtonSprite::onLateFrame() {
  if (!dirty) return;
  dirty = false;
  UpdateImmediate();
}

void SetControllerButtonSprite::UpdateImmediate() {
  const RemapSelectable* s = selectable.get();
  if (s == nullptr || !s->handles(RemapSelectable::HandlingEnum::ListenOnAction)) return;
  // Without a controller there is nothing to show (and nothing to complain about).
  if (PointerTypeManager::LastPointerType() != PointerType::CONTROLLER) return;
  applyGlyph(image.get(), s->Action());
}

// ---- glyph of a fixed action

engine::Routine SetControllerButtonSprite_Fake::awakeEx() {
  co_yield WaitAll{InitializationBehaviour<>::awakeEx(), getService(pointerTypeManager, {}, false, true, true)};
  image = sceneObject().getComponent<engine::ui::Image>();
}

void SetControllerButtonSprite_Fake::onServiceChanged() {
  InitializationBehaviour<>::onServiceChanged();
  dirty = true;
}

void SetControllerButtonSprite_Fake::onLateFrame() {
  if (!dirty) return;
  // The flag is spent even when the pointer is not a controller, so the image then keeps its old
  // glyph until another service change.
  dirty = false;
  if (PointerTypeManager::LastPointerType() != PointerType::CONTROLLER) return;
  applyGlyph(image.get(), inputAction);
}

}  // namespace Vt::GameSDK::PlayerInput::Remap
