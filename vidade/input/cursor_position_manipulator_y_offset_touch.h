// Lifts the construction cursor above the finger while a link is dragged out or an element is
// moved on a touch screen, so the finger does not hide what it builds. The lift is a fixed
// distance on the glass: TouchYOffsetCm by the screen's dots per centimetre.
#pragma once

#include "input/cursor/cursor_position_manipulator_base.h"
#include "vidade/builder/vidade_builder.h"
#include "vidade/mover/vidade_construction_element_mover.h"

namespace Vt::VavaveReriRIZ::Cursor {

class CursorPositionManipulator_YOffsetTouch final : public GameSDK::Cursor::ACursorPositionManipulator {
  ENGINE_TYPE(CursorPositionManipulator_YOffsetTouch, "Vt.VavaveReriRIZ.Cursor.CursorPositionManipulator_YOffsetTouch",
              GameSDK::Cursor::ACursorPositionManipulator)

 public:
  static constexpr float TouchYOffsetCm = 0.7f;

  static void reflect(engine::TypeBuilder<CursorPositionManipulator_YOffsetTouch>& t) { (void)t; }

  // With a finger on the screen, while the builder drags out a link or the mover carries an element.
  [[nodiscard]] bool Active() override;
  // Always changes the position: TouchYOffsetCm upwards (screen y grows upwards).
  bool Perform(engine::Vec2 cursorPosition_SS, engine::Vec2& cursorPosition_SS_Manipulated) override;
  // The lift in pixels for the given dots per centimetre.
  [[nodiscard]] static float offsetPixels(float dotsPerCentimeter) { return dotsPerCentimeter * TouchYOffsetCm; }

 protected:
  engine::Routine awakeEx() override;

 private:
  engine::Ref<VidadeConstructionElementMover> mover;
  engine::Ref<VidadeBuilder> builder;
};

}  // namespace Vt::VavaveReriRIZ::Cursor
