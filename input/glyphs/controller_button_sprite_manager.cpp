/*
 * Finds the picture for an action in two steps: from the action name to the gamepad element bound
 * to it, then from that element to an entry of the platform's table. Initialize copies one table
 * into static storage on its first call, and onFrame records which pad was used last, so that
 * GetSprite reads that pad's maps if the player has any. An entry that carries a draw function
 * gets its sprite on the first request and keeps it in the static copy. The selection, the flag
 * and the last pad hold until resetStatics.
 */
#include "input/glyphs/controller_button_sprite_manager.h"

#include <cmath>

#include "core/app/platform_helper.h"
#include "engine/actions/action_input.h"
#include "engine/actions/player.h"
#include "engine/base/log.h"
#include "engine/base/static_reset.h"
#include "engine/input/gamepads.h"
#include "engine/input/input_devices.h"
#include "engine/platform/system_info.h"

namespace Vt::GameSDK::PlayerInput::Remap {

using engine::GamepadAxis;
using engine::GamepadButton;
using Id = ControllerButtonSpriteManager::ElementIdentifiers;

namespace {
const engine::StaticResetEntry kReset{"Vt.GameSDK.PlayerInput.Remap.ControllerButtonSpriteManager",
                                      [] { ControllerButtonSpriteManager::resetStatics(); }};
}  // namespace

void ControllerButtonSpriteManager::resetStatics() {
  selectedCopy_.reset();
  isInitialized = false;
  lastActiveJoystick_ = -1;
}

void ControllerButtonSpriteManager::Initialize() {
  if (isInitialized) return;
  // Set before anything can fail, so a first call without a manager is not repeated: no table is
  // chosen until resetStatics runs.
  isInitialized = true;
  if (!doesSingletonInstanceExist()) {
    (void)instance();  // the lookup reports the missing manager
    return;
  }
  const ControllerButtonSpriteManager* m = instance();
  const engine::Platform platform = Essentials::PlatformHelper::getPlatform();
  const PlatformContainer* chosen = nullptr;
  // The device model is only compared, never logged: it may name the owner.
  const bool shield = engine::SystemInfo::current().deviceModel.find("NVIDIA SHIELD") != std::string::npos;
  // On Android the search runs only for the device model matched above; other Android devices go
  // straight to the first table, even if an Android table exists.
  if (platform != engine::Platform::Android || shield) {
    for (const PlatformContainer& c : m->platforms)
      if (c.platform == platform) {
        chosen = &c;
        break;
      }
  }
  // The first table is the fallback, so the order of platforms matters. With no tables at all the
  // copy stays unset and GetSprite ends in its error line.
  if (chosen == nullptr && !m->platforms.empty()) chosen = &m->platforms.front();
  // Kept as a copy: the table outlives the manager that held it.
  if (chosen != nullptr) selectedCopy_ = *chosen;
}

std::optional<Id> ControllerButtonSpriteManager::templateElement(const engine::actions::MapElement& e) {
  // Axis and button ids are cast to different enums, so the kind must be settled before the id
  // means anything.
  if (e.kind == engine::actions::ElementKind::Axis) {
    switch (static_cast<GamepadAxis>(e.elementId)) {
      case GamepadAxis::LeftX: return Id::Left_Stick_X;
      case GamepadAxis::LeftY: return Id::Left_Stick_Y;
      case GamepadAxis::RightX: return Id::Right_Stick_X;
      case GamepadAxis::RightY: return Id::Right_Stick_Y;
      // The triggers arrive as axes but belong to the shoulder elements; the shoulder buttons in
      // the second switch take the matching _1 elements.
      case GamepadAxis::TriggerLeft: return Id::Left_Shoulder_2;
      case GamepadAxis::TriggerRight: return Id::Right_Shoulder_2;
    }
    // Reached by an axis id that has no case above.
    return std::nullopt;
  }
  switch (static_cast<GamepadButton>(e.elementId)) {
    case GamepadButton::A: return Id::Action_Bottom_Row_1;
    case GamepadButton::B: return Id::Action_Bottom_Row_2;
    case GamepadButton::X: return Id::Action_Top_Row_1;
    case GamepadButton::Y: return Id::Action_Top_Row_2;
    case GamepadButton::Back: return Id::Center_1;
    case GamepadButton::Start: return Id::Center_2;
    case GamepadButton::Guide: return Id::Center_3;
    case GamepadButton::LeftStick: return Id::Left_Stick_Press;
    case GamepadButton::RightStick: return Id::Right_Stick_Press;
    case GamepadButton::LeftShoulder: return Id::Left_Shoulder_1;
    case GamepadButton::RightShoulder: return Id::Right_Shoulder_1;
    case GamepadButton::DPadUp: return Id::D_Pad_Up;
    case GamepadButton::DPadDown: return Id::D_Pad_Down;
    case GamepadButton::DPadLeft: return Id::D_Pad_Left;
    case GamepadButton::DPadRight: return Id::D_Pad_Right;
    default: return std::nullopt;  // paddles, touchpad: outside the standard layout
  }
}

std::optional<ControllerButtonSpriteManager::SpriteAndMaterial> ControllerButtonSpriteManager::GetSprite(
    const std::string& actionName, const std::string& forceCategory) {
  Initialize();
  engine::actions::ActionInput& input = engine::actions::ActionInput::current();
  engine::actions::Player* player = input.player(0);
  if (player == nullptr) return std::nullopt;
  // The player's joysticks are the slots its joystick maps are for.
  int joystick = -1;
  bool lastActiveAssigned = false;
  for (const engine::actions::ControllerMap& m : player->maps())
    if (m.controllerKind == engine::actions::ControllerKind::Joystick) {
      // The lowest slot is the default: with maps for slots 2 and 0 it is 0, unless slot 2 was the
      // last one used.
      if (joystick < 0 || m.controllerId < joystick) joystick = m.controllerId;
      if (m.controllerId == lastActiveJoystick_) lastActiveAssigned = true;
    }
  if (lastActiveAssigned) joystick = lastActiveJoystick_;
  // Ends without an error line, both when the player has no joystick map and when the chosen slot
  // is not connected.
  if (joystick < 0 || !engine::InputDevices::current().gamepads().connected(joystick)) return std::nullopt;
  // A category of nothing but blanks counts as none given, and maps of every category are then
  // searched.
  const bool anyCategory = forceCategory.find_first_not_of(" \t\r\n") == std::string::npos;
  std::optional<Id> target;
  for (const engine::actions::ControllerMap& m : player->maps()) {
    if (m.controllerKind != engine::actions::ControllerKind::Joystick || m.controllerId != joystick) continue;
    // A binding counts only if its map is enabled and its layout active, so the glyph shown
    // belongs to a control that works now.
    if (!m.enabled || !m.layoutActive) continue;
    if (!anyCategory && m.category != forceCategory) continue;
    for (const engine::actions::MapElement& e : m.elements) {
      const engine::actions::Action* a = input.action(e.actionId);
      if (a == nullptr || a->name != actionName) continue;
      target = templateElement(e);
      break;  // later bindings of this map are not tried
    }
    // If the action's element in this map lies outside the standard layout, target is still empty
    // and the next map gets its turn.
    if (target) break;
  }
  if (!target) {
    engine::Log::error("Action \"" + actionName + "\" not found in currently active maps");
    return std::nullopt;
  }
  // Iterates by reference, so a sprite drawn below is stored in the static copy and not in a
  // temporary.
  if (selectedCopy_)
    for (PlatformElements& e : selectedCopy_->elements)
      if (e.identifier == *target) {
        // Drawn once, on first use: most runs never show a pad's glyph.
        if (!e.spriteAndMaterial.sprite && e.spriteAndMaterial.draw) {
          e.spriteAndMaterial.sprite = e.spriteAndMaterial.draw();
          // Dropping the function frees what it captured and means it runs once, even if it
          // returned no sprite.
          e.spriteAndMaterial.draw = nullptr;
        }
        // The caller gets a copy of the entry that shares the sprite with the table.
        return e.spriteAndMaterial;
      }
  engine::Log::error("No sprite definition found for action \"" + actionName + "\"");
  return std::nullopt;
}

// Stops at the first pad in use, so the lowest slot wins when two are used in the same frame. If
// none is in use, the last value stays.
void ControllerButtonSpriteManager::onFrame() {
  const engine::Gamepads& pads = engine::InputDevices::current().gamepads();
  for (int slot = 0; slot < engine::Gamepads::kMaxGamepads; ++slot) {
    const engine::Gamepad& p = pads.pad(slot);
    if (!p.connected) continue;
    bool used = p.anyHeld();
    // Axes are checked only when nothing is held. The threshold works in both directions: a delta
    // of -0.15 counts as use, one of 0.05 does not.
    for (int a = 0; !used && a < engine::Gamepad::kAxes; ++a) used = std::fabs(p.axisDelta(a)) > 0.1f;
    if (used) {
      lastActiveJoystick_ = slot;
      return;
    }
  }
}

}  // namespace Vt::GameSDK::PlayerInput::Remap
