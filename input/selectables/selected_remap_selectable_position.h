// Keeps a highlight frame on the current controller selection: placed at the selection's
// canvas point and sized by its highlight size within the viewport limits.
#pragma once
#include "engine/base/math/vec2.h"
#include "engine/core/ref.h"
#include "framework/lifecycle/initialization_behaviour.h"
#include "input/selectables/remap_selectable_root_binding.h"

namespace engine {
class Camera;
class RectTransform;
namespace ui {
class Canvas;
}
}  // namespace engine

namespace Vt::GameSDK::PlayerInput::Remap {

class SelectedRemapSelectablePosition : public Essentials::InitializationBehaviour<> {
  ENGINE_TYPE(SelectedRemapSelectablePosition, "Vt.GameSDK.PlayerInput.Remap.SelectedRemapSelectablePosition",
              InitializationBehaviour<>)

 public:
  SelectedRemapSelectablePosition() = default;
  SelectedRemapSelectablePosition(const SelectedRemapSelectablePosition& o)
      : InitializationBehaviour<>(o),
        rt(o.rt),
        canvas(o.canvas),
        camera(o.camera),
        minViewportSize(o.minViewportSize),
        maxViewportSize(o.maxViewportSize),
        selectionName(o.selectionName) {}

  // The frame; anchored at the canvas's bottom-left corner.
  engine::Ref<engine::RectTransform> rt;
  engine::Ref<engine::ui::Canvas> canvas;
  // None: the canvas is an overlay in screen pixels.
  engine::Ref<engine::Camera> camera;
  engine::Vec2 minViewportSize{0.05f, 0.05f};
  engine::Vec2 maxViewportSize{0.2f, 0.2f};
  std::string selectionName;

  void UpdatePosition();

 protected:
  engine::Routine awakeEx() override;
  void onServiceChanged() override;
  void onFrame() override;

 private:
  [[nodiscard]] engine::Vec2 worldToCanvas(engine::Vec3 world) const;
  engine::Ref<engine::RectTransform> canvasRT;
  RemapSelectableRootBinding* selectedRemapSelectable = nullptr;
};

}  // namespace Vt::GameSDK::PlayerInput::Remap
