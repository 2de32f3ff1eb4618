// The glyph tables per platform and the lookup from an action name to the image of the game
// controller element bound to it (face button, shoulder, stick or pad direction), through the
// enabled controller maps of input player 0 and the standard gamepad layout.
#pragma once
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "engine/actions/controller_map.h"
#include "engine/base/math/color.h"
#include "engine/loop/application.h"
#include "framework/singletons/singleton_initialization_behaviour.h"

namespace engine {
struct Sprite;
}

namespace Vt::GameSDK::PlayerInput::Remap {

class ControllerButtonSpriteManager : public Essentials::SingletonInitializationBehaviour<ControllerButtonSpriteManager> {
  ENGINE_TYPE(ControllerButtonSpriteManager, "Vt.GameSDK.PlayerInput.Remap.ControllerButtonSpriteManager",
              InitializationBehaviour<>)

 public:
  // The standard gamepad's elements, in its numbering.
  enum class ElementIdentifiers : int32_t {
    Left_Stick_X = 0, Left_Stick_Y = 1, Right_Stick_X = 2, Right_Stick_Y = 3,
    Action_Bottom_Row_1 = 4, Action_Bottom_Row_2 = 5, Action_Bottom_Row_3 = 6,
    Action_Top_Row_1 = 7, Action_Top_Row_2 = 8, Action_Top_Row_3 = 9,
    Left_Shoulder_1 = 10, Left_Shoulder_2 = 11, Right_Shoulder_1 = 12, Right_Shoulder_2 = 13,
    Center_1 = 14, Center_2 = 15, Center_3 = 16, Left_Stick_Press = 17, Right_Stick_Press = 18,
    D_Pad_Up = 19, D_Pad_Right = 20, D_Pad_Down = 21, D_Pad_Left = 22,
  };

  struct SpriteAndMaterial {
    std::shared_ptr<engine::Sprite> sprite;
    // Draws the sprite when it is first asked for (pictures made in code); empty for a given one.
    std::function<std::shared_ptr<engine::Sprite>()> draw;
    // The tint the glyph is drawn with (the UI's stand-in for a material).
    engine::Color spriteMaterial = engine::Color::white();
  };
  struct PlatformElements {
    ElementIdentifiers identifier = ElementIdentifiers::Left_Stick_X;
    SpriteAndMaterial spriteAndMaterial;
  };
  struct PlatformContainer {
    engine::Platform platform = engine::Platform::Editor;
    std::vector<PlatformElements> elements;
  };

  ControllerButtonSpriteManager() : platforms(1) {}
  ControllerButtonSpriteManager(const ControllerButtonSpriteManager& o)
      : SingletonInitializationBehaviour<ControllerButtonSpriteManager>(o), platforms(o.platforms) {}

  std::vector<PlatformContainer> platforms;

  // The glyph of the element bound to `actionName`; none (with an error line) when no enabled
  // map binds it to a gamepad element or the table lacks that element; none silently without
  // a game controller.
  static std::optional<SpriteAndMaterial> GetSprite(const std::string& actionName, const std::string& forceCategory = {});
  // Chooses the table once per run.
  static void Initialize();
  // The gamepad element a joystick map element drives, when it is part of the standard layout.
  static std::optional<ElementIdentifiers> templateElement(const engine::actions::MapElement& element);
  // The joystick the player used last (-1: none seen yet).
  static int lastActiveJoystick() { return lastActiveJoystick_; }

  static void resetStatics();

 protected:
  void onFrame() override;

 private:
  static inline std::optional<PlatformContainer> selectedCopy_;
  static inline bool isInitialized = false;
  static inline int lastActiveJoystick_ = -1;
};

}  // namespace Vt::GameSDK::PlayerInput::Remap
