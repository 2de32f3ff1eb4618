// Sizes its own rectangle to its preferred size (what its layout group or text asks for) on
// the chosen axes, e.g. a list's content that grows with its rows inside a scroll view.
#pragma once
#include "engine/base/enum.h"
#include "engine/ui/layout_controller.h"

namespace engine::ui {

ENGINE_ENUM(FitMode, (Unconstrained, 0), (PreferredSize, 1))

class FitToContent : public LayoutController {
  ENGINE_TYPE(FitToContent, "Engine.UI.FitToContent", LayoutController)

 public:
  static void reflect(TypeBuilder<FitToContent>& t);

 public:
  FitToContent() = default;
  FitToContent(const FitToContent& o) = default;

  FitMode horizontalFit = FitMode::Unconstrained;
  FitMode verticalFit = FitMode::PreferredSize;

  bool fitSelf() override;
};

}  // namespace engine::ui
