// A panel that shows the blurred copy of the screen behind it (the blur pass's latest copy,
// sampled where the panel lies on the screen) with its colour laid over it. Before any copy
// exists it shows its colour alone, made opaque, so a menu never shows the scene unblurred.
#pragma once
#include "engine/ui/graphic.h"

namespace engine::ui {

class BlurredImage : public Graphic {
  ENGINE_TYPE(BlurredImage, "Engine.UI.BlurredImage", Graphic)

 public:
  static void reflect(TypeBuilder<BlurredImage>& t) { (void)t; }

  void draw(RenderDevice& device, float canvasScale, float alpha) override;
};

}  // namespace engine::ui
