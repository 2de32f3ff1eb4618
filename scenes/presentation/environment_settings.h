// The look of a level's scene: its light, sky, haze, fog and grading values handed to the
// shaders as global values (the renderer draws its sky and fog from them), a fake point light
// and the focus area. None of it takes part in the simulation.
#pragma once
#include <string>

#include "engine/base/math/color.h"
#include "engine/base/math/vec2.h"
#include "engine/core/host_behaviour.h"
#include "engine/core/ref.h"
#include "engine/render/light.h"
#include "engine/render/render_features.h"

namespace Vt::GameSDK {

class EnvironmentSettings : public engine::HostBehaviour {
  ENGINE_TYPE(EnvironmentSettings, "Vt.GameSDK.EnvironmentSettings", engine::HostBehaviour)

 public:
  enum class FogModeEnum : int32_t { Linear = 0, Exponential = 1, ExponentialSquared = 2 };

  EnvironmentSettings() = default;
  EnvironmentSettings(const EnvironmentSettings& o) = default;

  engine::Ref<engine::Light> directionalLight;
  engine::Color lightColor = engine::Color::white();
  engine::Color ambientColor{0.5f, 0.5f, 0.5f, 1.0f};
  engine::Color skyBottomColor{0.55f, 0.72f, 0.86f, 1.0f};
  engine::Color skyTopColor{0.55f, 0.72f, 0.86f, 1.0f};
  engine::Color skyHazeColor{1.0f, 1.0f, 1.0f, 0.0f};
  engine::Vec2 skyHazePosition{0.5f, 0.0f};
  engine::Vec2 skyHazeScale{1.0f, 0.3f};
  float skyGradientHeight = 1.0f;
  float skyGradientPower = 1.0f;
  float skyBrightness = 1.0f;
  bool useFog = false;
  FogModeEnum fogMode = FogModeEnum::Linear;
  engine::Color fogColor{0.5f, 0.5f, 0.5f, 1.0f};
  float fogStart = -1000.0f;
  float fogEnd = 4500.0f;
  float exponetialFogDensity = 0.001f;
  engine::Color foregroundTintColor = engine::Color::white();
  float shadingStrength = 0.5f;
  float focusStrength = 1.0f;
  float desaturateColors = 0.0f;
  float umbraIntensity = 0.4f;
  float initialShadowIntensity = 0.0f;
  bool animated = false;

  // Writes every value to the shaders, the fog, the light and the shadows.
  void SetValues();
  // The shadow renderer it drives; null skips the shadows.
  void setStencilShadowRenderer(engine::StencilShadowRenderer* r) { stencilShadowRenderer_ = r; }

 protected:
  void onCreate() override;
  void onEnable() override;
  void onDisable() override;
  void onFrame() override;

 private:
  engine::StencilShadowRenderer* stencilShadowRenderer_ = nullptr;
};

// A point light through the global values "<name>Position", "<name>Range" (the x of its
// local scale) and "<name>Color" (alpha the strength), which the renderer adds to the picture
// for the names "PointLight1" .. "PointLight4". Disabled, it leaves its range at 0 (no light).
class PointLight : public engine::HostBehaviour {
  ENGINE_TYPE(PointLight, "Vt.GameSDK.PointLight", engine::HostBehaviour)

 public:
  PointLight() = default;
  PointLight(const PointLight& o) = default;

  engine::Color color = engine::Color::white();
  bool animated = false;
  std::string parameterName = "PointLight1";

  void SetValues();

 protected:
  void onCreate() override { SetValues(); }
  // A light shines while its object is active: a lamp switched off goes dark.
  void onEnable() override { SetValues(); }
  void onDisable() override;
  void onFrame() override {
    if (animated) SetValues();
  }

 private:
  // The global names, made once per parameter name (an animated light sets them every frame).
  std::string namesFor_, positionName_, rangeName_, colorName_;
};

// Its transform is the focus area: "FocusPosition" and "FocusScale".
class OverlayGradient : public engine::HostBehaviour {
  ENGINE_TYPE(OverlayGradient, "Vt.GameSDK.OverlayGradient", engine::HostBehaviour)

 public:
  OverlayGradient() = default;
  OverlayGradient(const OverlayGradient& o) = default;

 protected:
  void onCreate() override;
};

}  // namespace Vt::GameSDK
