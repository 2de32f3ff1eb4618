/*
 * Pushes scene look values into global shader values, the fog, a directional light and the shadow
 * renderer. EnvironmentSettings and PointLight write everything in SetValues, on enable and then
 * per frame if animated; the focus area is written once. These targets are global, so disabling
 * has to undo what would otherwise outlast the object.
 */
#include "scenes/presentation/environment_settings.h"

#include "engine/base/math/vec4.h"
#include "engine/core/scene_object.h"
#include "engine/core/transform.h"
#include "engine/render/global_shader_values.h"

namespace Vt::GameSDK {

using engine::ShaderGlobals;

namespace {
engine::Vec4 xy00(engine::Vec2 v) { return {v.x, v.y, 0.0f, 0.0f}; }
}  // namespace

void EnvironmentSettings::onCreate() { stencilShadowRenderer_ = &engine::StencilShadowRenderer::current(); }

void EnvironmentSettings::onEnable() {
  // Must be saved before SetValues overwrites it, or onDisable would restore this scene's own
  // intensity.
  if (stencilShadowRenderer_) initialShadowIntensity = stencilShadowRenderer_->shadowIntensity;
  SetValues();
}

void EnvironmentSettings::onDisable() {
  if (stencilShadowRenderer_) stencilShadowRenderer_->shadowIntensity = initialShadowIntensity;
  // The fog belongs to the scene: the next one starts clear unless it has its own.
  ShaderGlobals::fog().enabled = false;
}

void EnvironmentSettings::onFrame() {
  // Without animated, a changed field takes effect at the next SetValues call or enable.
  if (animated) SetValues();
}

void EnvironmentSettings::SetValues() {
  if (engine::Light* light = directionalLight.get()) {
    // The light is turned by this object's rotation, so rotating the light itself is overwritten
    // here.
    light->transform().setRotation(transform().rotation());
    light->color = lightColor;
  }
  ShaderGlobals::setColor("AmbientColor", ambientColor);
  ShaderGlobals::setColor(ShaderGlobals::kSkyBottomColor, skyBottomColor);
  ShaderGlobals::setColor(ShaderGlobals::kSkyTopColor, skyTopColor);
  ShaderGlobals::setColor(ShaderGlobals::kSkyHazeColor, skyHazeColor);
  ShaderGlobals::setVector(ShaderGlobals::kHazePosition, xy00(skyHazePosition));
  ShaderGlobals::setVector(ShaderGlobals::kHazeScale, xy00(skyHazeScale));
  ShaderGlobals::setFloat(ShaderGlobals::kSkyGradientHeight, skyGradientHeight);
  ShaderGlobals::setFloat(ShaderGlobals::kSkyGradientPower, skyGradientPower);
  ShaderGlobals::setFloat(ShaderGlobals::kSkyBrightness, skyBrightness);
  engine::FogSettings& fog = ShaderGlobals::fog();
  fog.enabled = useFog;
  fog.color = fogColor;
  fog.startDistance = fogStart;
  fog.endDistance = fogEnd;
  fog.density = exponetialFogDensity;
  // Mapped case by case, so the numbers of this enum need not match the engine's.
  switch (fogMode) {
    case FogModeEnum::Linear: fog.mode = engine::FogMode::Linear; break;
    case FogModeEnum::Exponential: fog.mode = engine::FogMode::Exponential; break;
    case FogModeEnum::ExponentialSquared: fog.mode = engine::FogMode::ExponentialSquared; break;
  }
  ShaderGlobals::setColor("ForegroundTintColor", foregroundTintColor);
  ShaderGlobals::setFloat("ShadingContribution", shadingStrength);
  ShaderGlobals::setFloat("FocusStrength", focusStrength);
  ShaderGlobals::setFloat("DesaturateColors", desaturateColors);
  if (stencilShadowRenderer_) stencilShadowRenderer_->shadowIntensity = umbraIntensity;
}

void PointLight::SetValues() {
  // The names are rebuilt when parameterName changes: "PointLight2" gives "PointLight2Position".
  // The empty test covers a first call with an empty parameterName, which would equal the initial
  // namesFor_ and leave the names unbuilt.
  if (namesFor_ != parameterName || positionName_.empty()) {
    namesFor_ = parameterName;
    positionName_ = parameterName + "Position";
    rangeName_ = parameterName + "Range";
    colorName_ = parameterName + "Color";
  }
  const engine::Transform& t = transform();
  ShaderGlobals::setVector(positionName_, engine::Vec4(t.position(), 0.0f));
  ShaderGlobals::setFloat(rangeName_, t.localScale().x);
  ShaderGlobals::setColor(colorName_, color);
}

void PointLight::onDisable() {
  // Uses the cached name, so the light that was last written goes dark even if parameterName has
  // changed since. Before the first SetValues there is nothing to switch off.
  if (!rangeName_.empty()) ShaderGlobals::setFloat(rangeName_, 0.0f);
}

void OverlayGradient::onCreate() {
  // Read at creation only: moving or scaling the object later does not move the focus area.
  ShaderGlobals::setVector("FocusPosition", engine::Vec4(transform().position(), 0.0f));
  ShaderGlobals::setVector("FocusScale", engine::Vec4(transform().localScale(), 0.0f));
}

}  // namespace Vt::GameSDK
