// A button that a controller performs only after a pattern of correct presses, each drawn at
// random from the allowed actions and shown as that button's glyph; pointer clicks click it
// directly. The companions show the progress and the glyph of the button expected next.
#pragma once
#include <cstdint>
#include <string>
#include <vector>

#include "framework/ui/visibility/visibility.h"
#include "input/selectables/remap_selectable.h"

namespace engine::ui {
class Image;
}

namespace Vt::GameSDK::PlayerInput::Remap {

class RemapButton_ConfirmationPattern : public RemapButton {
  ENGINE_TYPE(RemapButton_ConfirmationPattern, "Vt.GameSDK.PlayerInput.Remap.RemapButton_ConfirmationPattern", RemapButton)

 public:
  RemapButton_ConfirmationPattern() = default;
  RemapButton_ConfirmationPattern(const RemapButton_ConfirmationPattern& o)
      : RemapButton(o), controllerPatternLength(o.controllerPatternLength), allowedButtonActions(o.allowedButtonActions) {}

  int32_t controllerPatternLength = 3;
  std::vector<std::string> allowedButtonActions{"Submit"};

  [[nodiscard]] int32_t ControllerPatternPerformedCount() const { return _controllerPatternPerformedCount; }

 protected:
  engine::Routine awakeEx() override;
  void Activate() override;
  void DeActivate() override;

 private:
  void PerformAction(const engine::actions::ActionEventData& e);
  void setCount(int32_t count);
  void DrawNextExpectedButton();

  int32_t _controllerPatternPerformedCount = 0;
  int64_t lastActionFrameCount = -1;
  engine::actions::ListenerToken anyToken_;
};

// Shows its children while the button's count of correct presses equals `onPerformedCount`.
class RemapButton_ConfirmationPatternPatternStateVisibility : public Essentials::Visibility<> {
  ENGINE_TYPE(RemapButton_ConfirmationPatternPatternStateVisibility,
              "Vt.GameSDK.PlayerInput.Remap.RemapButton_ConfirmationPatternPatternStateVisibility", Visibility<>)

 public:
  RemapButton_ConfirmationPatternPatternStateVisibility() = default;
  RemapButton_ConfirmationPatternPatternStateVisibility(const RemapButton_ConfirmationPatternPatternStateVisibility& o)
      : Visibility<>(o), onPerformedCount(o.onPerformedCount), buttonName(o.buttonName) {}

  int32_t onPerformedCount = 0;
  std::string buttonName;

 protected:
  engine::Routine awakeEx() override;
  void onServiceChanged() override;

 private:
  RemapButton_ConfirmationPattern* remapButtonConfirmationPattern = nullptr;
};

// The glyph of the button the pattern expects next.
class RemapButton_ConfirmationPatternButtonSprite : public Essentials::InitializationBehaviour<> {
  ENGINE_TYPE(RemapButton_ConfirmationPatternButtonSprite,
              "Vt.GameSDK.PlayerInput.Remap.RemapButton_ConfirmationPatternButtonSprite", InitializationBehaviour<>)

 public:
  RemapButton_ConfirmationPatternButtonSprite() = default;
  RemapButton_ConfirmationPatternButtonSprite(const RemapButton_ConfirmationPatternButtonSprite& o)
      : InitializationBehaviour<>(o), buttonName(o.buttonName) {}

  std::string buttonName;

 protected:
  engine::Routine awakeEx() override;
  void onServiceChanged() override;

 private:
  engine::Ref<engine::ui::Image> img;
  RemapButton_ConfirmationPattern* remapButtonConfirmationPattern = nullptr;
};

}  // namespace Vt::GameSDK::PlayerInput::Remap
