// The rendering quality the game chooses: anti-aliasing, shadows, vertical sync and the render
// pipeline's multisample count and render scale. Every setter stores the value and raises
// `changed`. The renderer uses the render scale (below 1 the world is drawn into a smaller
// target and stretched onto the screen); the others are kept for those who read them.
#pragma once
#include "engine/async/event.h"
#include "engine/base/enum.h"

namespace engine {

ENGINE_ENUM(ShadowQuality, (Disable, 0), (HardOnly, 1), (All, 2))
ENGINE_ENUM(ShadowResolution, (Low, 0), (Medium, 1), (High, 2), (VeryHigh, 3))
ENGINE_ENUM(ShadowProjection, (CloseFit, 0), (StableFit, 1))

class QualitySettings {
 public:
  static constexpr float kMinRenderScale = 0.1f;

  [[nodiscard]] static int antiAliasing();
  static void setAntiAliasing(int samples);
  [[nodiscard]] static ShadowQuality shadows();
  static void setShadows(ShadowQuality q);
  [[nodiscard]] static ShadowResolution shadowResolution();
  static void setShadowResolution(ShadowResolution r);
  [[nodiscard]] static ShadowProjection shadowProjection();
  static void setShadowProjection(ShadowProjection p);
  [[nodiscard]] static int vSyncCount();
  static void setVSyncCount(int count);
  // The render pipeline of the current quality level (a settable one is always in use here).
  [[nodiscard]] static int msaaSampleCount();
  static void setMsaaSampleCount(int samples);
  // 1 draws at the screen's resolution; clamped to kMinRenderScale .. 1, NaN ignored.
  [[nodiscard]] static float renderScale();
  static void setRenderScale(float scale);

  static Event<>& changed();
  static void reset();
};

}  // namespace engine
