// Switches of the render pipeline's optional features that debug tools and scene settings
// turn: the stencil shadows (on/off and their intensity), the two batchers, and the record
// of static batching runs. The renderer draws unlit without them; they are kept so the
// settings round-trip and the tools that read them see what was set.
#pragma once
#include <cstdint>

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

// The screen blur behind menus: a pass that renders a new blurred copy of the screen only
// when asked to (the request stays set until the pass runs).
class BlurPass {
 public:
  static void requestBlurOnNextExecute();
  [[nodiscard]] static bool blurRequested();
  // Runs the pass: true (and the request cleared) when a new copy was due.
  static bool execute();
  // New copies made so far.
  [[nodiscard]] static std::int64_t blurCount();
};

}  // namespace engine
