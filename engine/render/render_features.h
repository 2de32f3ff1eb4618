// Switches of the render pipeline's optional features that debug tools and scene settings
// turn: the stencil shadows (on/off and their intensity), the two batchers and the count of
// static batching runs (the batching itself: static_batching.h), kept so the settings
// round-trip and the tools that read them see what was set; and the blur pass behind menus.
#pragma once
#include <cstdint>
#include <memory>

namespace engine {

class StencilShadowRenderer {
 public:
  // The pipeline's one instance.
  static StencilShadowRenderer& current();

  bool active = true;
  float shadowIntensity = 0.4f;
};

struct RenderPipelineSwitches {
  static RenderPipelineSwitches& current();

  bool srpBatcher = true;
  bool dynamicBatching = false;
  // Static batches combined so far, and the objects in the last one.
  std::int64_t staticBatchRuns = 0;
  std::int64_t lastStaticBatchObjects = 0;
};

}  // namespace engine

namespace engine {

class RenderDevice;
class Texture2D;

// The screen blur behind menus: a pass that makes a new blurred copy of the screen (its cameras
// and the UI below the first panel that shows the blur) only when asked to; the request stays
// set until the pass runs. The copy is shrunk to a quarter of the screen's size and blurred
// with Kawase's filter (each pass averages four bilinear taps at growing diagonal offsets); UI
// panels show it through `ui::BlurredImage`. It stays until the next request, so a still menu
// costs nothing.
class BlurPass {
 public:
  // The copy's size is the screen's divided by this (at least 1 x 1).
  static constexpr int kDownsample = 4;
  // Offsets of the Kawase passes, in pixels of the small copy.
  static constexpr int kOffsets[] = {0, 1, 2, 2, 3};

  static void requestBlurOnNextExecute();
  [[nodiscard]] static bool blurRequested();
  // Clears the request: true when a new copy was due (the renderer then draws it).
  static bool execute();
  // New copies made so far.
  [[nodiscard]] static std::int64_t blurCount();

  // The last blurred copy of the screen (rows top first), or null before the first one.
  [[nodiscard]] static const std::shared_ptr<Texture2D>& texture();
  // `source` shrunk by `factor` in each direction, each pixel the mean of its block.
  [[nodiscard]] static std::shared_ptr<Texture2D> downsample(const Texture2D& source, int factor);
  // Blurs `source` into a new texture of its size (edges clamp).
  [[nodiscard]] static std::shared_ptr<Texture2D> blur(const Texture2D& source);
  // Keeps `copy` as the blurred copy (the renderer, after drawing and blurring).
  static void store(std::shared_ptr<Texture2D> copy);
};

}  // namespace engine
