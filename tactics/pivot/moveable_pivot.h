// The aim widget's drag handle: dragged with touch or mouse, or turned by the controller's
// cursor moves, around its centre inside an angle and a distance range, snapped to steps. It
// reports a unit direction and a distance fraction (0 at the smallest, 1 at the largest
// distance) after every input move.
#pragma once
#include <cstdint>
#include <string>

#include "engine/async/event.h"
#include "engine/base/math/vec2.h"
#include "engine/core/ref.h"
#include "engine/ui/ui_events.h"
#include "input/cursor/cursor_position_manipulator.h"
#include "input/delegators/a_input_delegator_remap.h"
#include "input/manipulation/element_manipulator.h"
#include "tactics/pivot/pivot_geometry.h"

namespace engine {
class RectTransform;
class Camera;
}  // namespace engine
namespace engine::ui {
class Canvas;
}
namespace Vt::GameSDK::PlayerInput::Remap {
class CursorInputDelegator_Remap;
}
namespace Vt::GameSDK::Cursor {
class CursorPosition;
}

namespace Morn::Tactics {

class MoveablePivot : public Vt::GameSDK::PlayerInput::Remap::AInputDelegator_Remap,
                      public Vt::GameSDK::IElementManipulator,
                      public engine::ui::UiPointerDownHandler,
                      public engine::ui::UiPointerUpHandler,
                      public engine::ui::UiBeginDragHandler,
                      public engine::ui::UiDragHandler,
                      public engine::ui::UiEndDragHandler {
  ENGINE_TYPE(MoveablePivot, "Morn.Tactics.MoveablePivot", Vt::GameSDK::PlayerInput::Remap::AInputDelegator_Remap)

 public:
  MoveablePivot() = default;
  MoveablePivot(const MoveablePivot& o)
      : AInputDelegator_Remap(o), ranges(o.ranges), scale(o.scale), deltaScale(o.deltaScale) {}

  // (direction, distance fraction), after every move by input.
  engine::Event<engine::Vec2, float> PivotMoved;

  PivotRanges ranges;
  float scale = 250.0f;  // UI units per aim unit
  // Delta-Move values get multiplied by this value.
  float deltaScale = 0.7f;

  engine::Vec2 Direction;
  float DistanceFract = 0.0f;

  // Places the handle for an action's angle range and a saved aim; raises no event.
  void Init(float minAngle, float maxAngle, float distanceFract, engine::Vec2 direction);
  // data: a screen point, or with isDelta a controller move in world units.
  void UpdateMove(engine::Vec2 data, bool isDelta);
  void UpdatePosition();

  // --- IElementManipulator ---
  [[nodiscard]] const std::string& ManipulatorIdentifier() const override;
  [[nodiscard]] bool IsManipulating() override;
  void Cancel() override { _isManipulating = false; }

  // --- UI pointer ---
  void onPointerDown(engine::ui::PointerData& e) override;
  void onPointerUp(engine::ui::PointerData& e) override;
  void onBeginDrag(engine::ui::PointerData& e) override;
  void onDrag(engine::ui::PointerData& e) override;
  void onEndDrag(engine::ui::PointerData& e) override;

  void CursorInputDelegator_Remap_CursorMoved(engine::Vec2 value, bool isDelta);

  [[nodiscard]] engine::Vec2 rawPosition() const { return rawPosition_; }
  [[nodiscard]] bool isHeld() const { return _isManipulating; }

 protected:
  engine::Routine awakeEx() override;
  void onEnableEx() override;
  void onDisableEx() override;

 private:
  void takeLayout();
  [[nodiscard]] engine::Vec2 anchored() const;
  void setAnchored(engine::Vec2 p);
  [[nodiscard]] engine::Vec2 screenToParentLocal(engine::Vec2 screen) const;

  // While the controller turns the handle, the construction cursor keeps its place.
  struct CursorHold final : Vt::GameSDK::Cursor::ICursorPositionManipulator {
    MoveablePivot* owner = nullptr;
    bool Perform(engine::Vec2 cursorPosition_SS, engine::Vec2& cursorPosition_SS_Manipulated) override;
    [[nodiscard]] bool Active() override;
    [[nodiscard]] std::int32_t Priority() const override;
    [[nodiscard]] bool Holds() const override { return true; }
  };

  bool _isManipulating = false;
  CursorHold cursorHold_;
  engine::Ref<Vt::GameSDK::Cursor::CursorPosition> heldCursor_;
  engine::Ref<engine::ui::Canvas> canvas;
  engine::RectTransform* rt = nullptr;
  engine::RectTransform* parentRt = nullptr;
  engine::Ref<engine::Camera> camera;
  engine::Ref<Vt::GameSDK::PlayerInput::Remap::CursorInputDelegator_Remap> cursorInputDelegator_Remap;
  engine::Vec2 rawPosition_;
};

}  // namespace Morn::Tactics
