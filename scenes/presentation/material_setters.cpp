/*
 * Carries scene state into materials, the blur pass and the rendering switches. Position, alpha
 * and text mask are pushed every frame, layer-state materials are chosen again when a service
 * changes, and texture data is copied on request. The components work independently, and the
 * material setters skip their work when the target is missing. What matters when changing them is
 * whose material is written: one shared with other objects or a private copy.
 */
#include "scenes/presentation/material_setters.h"

#include <algorithm>

#include "core/cheats/cheat_gui_attributes.h"
#include "engine/base/log.h"
#include "engine/base/math/mathf.h"
#include "engine/core/scene_object.h"
#include "engine/core/transform.h"
#include "engine/loop/time.h"
#include "engine/render/render_features.h"
#include "engine/ui/graphic.h"
#include "engine/ui/text_mask.h"
#include "framework/states/logical_expression_parser.h"
#include "scenes/options/display/resolution_manager.h"
#include "scenes/presentation/mesh_utilities.h"

namespace Vt::GameSDK {

// ---- position ------------------------------------------------------------------------------

void PositionToShaderParameter::onFrame() { apply(engine::Time::deltaTime()); }

void PositionToShaderParameter::apply(float dt) {
  engine::Renderer* r = affectedRenderer.get();
  if (!r) return;
  newPos = transform().position();
  engine::Vec3 p = newPos;
  if (smooth) {
    // The first smoothed frame starts at the real position, so the value doesn't glide in from the
    // origin.
    if (!started_) oldPos = {newPos.x, newPos.y, 0.0f};
    constexpr float kNoLimit = 1e30f;
    // vel1 and vel2 carry each axis's speed from frame to frame and must stay separate. The
    // smoothed result has z 0, while the unsmoothed one keeps the world z.
    p = {engine::mathf::smoothDamp(oldPos.x, newPos.x, vel1, smoothTime, kNoLimit, dt),
         engine::mathf::smoothDamp(oldPos.y, newPos.y, vel2, smoothTime, kNoLimit, dt), 0.0f};
    oldPos = p;
  }
  started_ = true;
  r->material()->setVector(parameterName, engine::Vec4(p, 0.0f));
}

// ---- alpha ---------------------------------------------------------------------------------

void SetMaterialAlpha::apply() {
  for (const engine::Ref<engine::Renderer>& ref : renderers) {
    engine::Renderer* r = ref.get();
    if (!r) continue;
    // The list remembers which renderers already have their copies; without it new materials would
    // be made every frame. Both modes then write through the same slots below.
    if (!sharedMaterial && std::find(instanced_.begin(), instanced_.end(), r) == instanced_.end()) {
      // Own copies of every slot, once.
      (void)r->material();
      for (auto& m : r->additionalMaterials)
        if (m) m = std::make_shared<engine::Material>(*m);
      instanced_.push_back(r);
    }
    if (r->sharedMaterial) r->sharedMaterial->setFloat("_Alpha", alpha);
    for (auto& m : r->additionalMaterials)
      if (m) m->setFloat("_Alpha", alpha);
  }
}

// ---- text mask -----------------------------------------------------------------------------

void ControlTextMask::onCreate() {
  // Taken once: a font material given to the text later is not picked up. Without a text it stays
  // null and apply does nothing.
  if (auto* text = sceneObject().getComponent<engine::ui::Text>()) fontMaterial_ = text->fontSharedMaterial();
}

void ControlTextMask::apply() {
  if (!fontMaterial_) return;
  // Named once: a per-frame write allocates nothing.
  static const std::string inverseName = engine::ui::kMaskInverse, wipeName = engine::ui::kMaskWipeControl;
  fontMaterial_->setFloat(inverseName, inverse ? 0.0f : 1.0f);
  fontMaterial_->setFloat(wipeName, wipePosition);
}

// ---- layer-state materials ------------------------------------------------------------------

std::shared_ptr<engine::Material> MaterialDefinition::Material() {
  // The source asset stays untouched, and later calls return the same copy. Null if no source
  // material is set.
  if (!_material && material) _material = std::make_shared<engine::Material>(*material);
  return _material;
}

engine::Routine LayerStateRendererMaterialSetter::awakeEx() {
  // Waits for the base startup and the state manager together.
  co_yield WaitAll{InitializationBehaviour<>::awakeEx(), getService(stateManager, {}, false, true, true)};
}

void LayerStateRendererMaterialSetter::onServiceChanged() {
  InitializationBehaviour<>::onServiceChanged();
  apply();
}

void LayerStateRendererMaterialSetter::apply() {
  engine::Renderer* r = renderer.get();
  Essentials::StateManager* states = stateManager.get();
  if (!r || !states) return;
  using Essentials::LayerState;
  using Parser = Essentials::LogicalExpressionParser<LayerState>;
  // There is no break after a match, which is what lets a later true condition replace an earlier
  // one. A slot with no true condition keeps the material it has.
  for (std::size_t slot = 0; slot < materialDefinitions.size(); ++slot)
    for (MaterialDefinition& d : materialDefinitions[slot].Materials()) {
      bool value = false;
      bool ok = false;
      // Caught per definition, so one malformed condition is logged and the remaining ones still
      // apply.
      try {
        ok = Parser::evaluateExpression(
            d.stateCondition, &LayerState::layerStateParseFunction,
            [states](const LayerState& s) {
              Essentials::LogicalExpressionEvalFunctionOutput out;
              // isSet reports a failed lookup through wasError, which the parser receives along
              // with the value.
              out.retValue = states->isSet(s.Layer, s.State, out.wasError);
              return out;
            },
            value);
      } catch (const std::exception& e) {
        engine::Log::error("[LayerStateRendererMaterialSetter] Invalid condition '" + d.stateCondition + "': " + e.what(),
                           this);
        ok = false;
      }
      if (!ok || !value) continue;
      std::shared_ptr<engine::Material> m = d.Material();
      if (slot == 0) {
        r->sharedMaterial = m;
      } else {
        // Slot 0 is the main material and slot n sits at additionalMaterials[n - 1]. Slot 2
        // therefore needs two entries; the list grows when shorter and is not cut when longer.
        if (r->additionalMaterials.size() < slot) r->additionalMaterials.resize(slot);
        r->additionalMaterials[slot - 1] = m;
      }
    }
}

void LayerStateRendererMaterialSetter::onDestroyEx() {
  // Drops this component's references only; a renderer still showing one of the copies keeps it
  // alive.
  for (RendererMaterialsDefinition& def : materialDefinitions)
    for (MaterialDefinition& d : def.Materials()) d._material.reset();
  InitializationBehaviour<>::onDestroyEx();
}

// ---- stochastic textures --------------------------------------------------------------------

void ApplyProceduralTextureProperties::SyncMatWithProceduralTextureAsset() {
  engine::Material* m = m_Material.get();
  if (!m) return;
  const struct {
    const ProceduralTexture2D* asset;
    const char* suffix;
    bool colorSpace;
  } sets[] = {{proceduralTexAssetAlbedo.get(), "Albedo", true},
              {proceduralTexAssetNormal.get(), "Normal", false},
              {proceduralTexAssetMask.get(), "Mask", true}};
  // The suffix completes the property names, as in "_Tinput_Albedo". A missing asset is skipped,
  // so the material keeps its earlier values for that set, and the normal map gets no color space
  // vectors.
  for (const auto& s : sets) {
    if (!s.asset) continue;
    const std::string x = s.suffix;
    const ProceduralTexture2D& a = *s.asset;
    m->setTexture("_Tinput_" + x, a.Tinput);
    m->setTexture("_invT_" + x, a.invT);
    const float w = a.Tinput ? static_cast<float>(a.Tinput->width()) : 0.0f;
    const float h = a.Tinput ? static_cast<float>(a.Tinput->height()) : 0.0f;
    // The reciprocal of the table's height, 0.0078125 for 128 rows; 0 when there is no table,
    // which avoids dividing by zero.
    const float invH = a.invT && a.invT->height() > 0 ? 1.0f / static_cast<float>(a.invT->height()) : 0.0f;
    m->setVector("_InputSize_" + x, {w, h, invH, 0.0f});
    m->setVector("_CompressionScalars_" + x, a.compressionScalers);
    if (!s.colorSpace) continue;
    m->setVector("_ColorSpaceOrigin_" + x, engine::Vec4(a.colorSpaceOrigin, 0.0f));
    m->setVector("_ColorSpaceVector1_" + x, engine::Vec4(a.colorSpaceVector1, 0.0f));
    m->setVector("_ColorSpaceVector2_" + x, engine::Vec4(a.colorSpaceVector2, 0.0f));
    m->setVector("_ColorSpaceVector3_" + x, engine::Vec4(a.colorSpaceVector3, 0.0f));
  }
}

// ---- blur ----------------------------------------------------------------------------------

void UIBlur::onEnable() {
  // Restarts the cycle, so the first periodic request comes a full updateRate frames after the one
  // made here.
  frameCnt = 0;
  engine::BlurPass::requestBlurOnNextExecute();
  using Options::ResolutionManager;
  if (ResolutionManager::doesSingletonInstanceExist()) {
    ResolutionManager* manager = ResolutionManager::instance();
    manager->ResolutionChanged.add(this, &UIBlur::onResolutionChanged);
    listenedManager_ = manager;
  }
}

void UIBlur::onDisable() {
  // Unsubscribes from the manager that was actually joined, not from whichever is current now. The
  // reference is held as a Component, hence the cast; if the manager is gone the result is null
  // and nothing is left to remove.
  if (auto* manager = dynamic_cast<Options::ResolutionManager*>(listenedManager_.get()))
    manager->ResolutionChanged.remove(this, &UIBlur::onResolutionChanged);
  listenedManager_ = nullptr;
}

// Just notes the frame. A further change before the request restarts the wait.
void UIBlur::onResolutionChanged() { resolutionChangedFrame_ = engine::Time::frameCount(); }

void UIBlur::onFrame() {
  // A change in frame 100 asks for the blur in frame 106, and -1 then means nothing is pending.
  // This comes before the updateRate test so that it also works for a blur on demand.
  if (resolutionChangedFrame_ >= 0 && engine::Time::frameCount() - resolutionChangedFrame_ > 5) {
    resolutionChangedFrame_ = -1;
    engine::BlurPass::requestBlurOnNextExecute();
  }
  if (updateRate <= 0) return;
  // With updateRate 3 the count runs 1, 2, 0, which requests every third frame; with 1 it requests
  // every frame.
  frameCnt = (frameCnt + 1) % updateRate;
  if (frameCnt == 0) engine::BlurPass::requestBlurOnNextExecute();
}

// ---- configuration and debug switches ---------------------------------------------------------

bool Config_Morn::Umbra_active() {
  if (!doesSingletonInstanceExist()) return true;
  return instance()->umbra_active;
}

// These accessors keep no state of their own: they read and write the current engine objects, so
// the menu also shows changes made elsewhere, and a switch stays as set when this component goes
// away.
bool DebugPerformance::SRPBatcher() { return engine::RenderPipelineSwitches::current().srpBatcher; }
void DebugPerformance::setSRPBatcher(bool on) { engine::RenderPipelineSwitches::current().srpBatcher = on; }
bool DebugPerformance::DynamicBatching() { return engine::RenderPipelineSwitches::current().dynamicBatching; }
void DebugPerformance::setDynamicBatching(bool on) { engine::RenderPipelineSwitches::current().dynamicBatching = on; }
bool DebugPerformance::StencilShadows() { return engine::StencilShadowRenderer::current().active; }
void DebugPerformance::setStencilShadows(bool on) { engine::StencilShadowRenderer::current().active = on; }
void DebugPerformance::DoStaticBatching() { MornStaticBatcher::BatchStaticEnvironment(); }

void Config_Morn::reflect(engine::TypeBuilder<Config_Morn>& t) {
  t.field("umbra_active", &Config_Morn::umbra_active).attr(Essentials::CheatGui::CheatGuiDisplayable(true));
}

void DebugPerformance::reflect(engine::TypeBuilder<DebugPerformance>& t) {
  using Essentials::CheatGui::CheatGuiDisplayable;
  // Registered as static members, so the menu needs no instance to use them. The properties are
  // marked for display and the batching method as something to invoke.
  t.staticProperty("SRPBatcher", &DebugPerformance::SRPBatcher, &DebugPerformance::setSRPBatcher)
      .attr(CheatGuiDisplayable(true));
  t.staticProperty("DynamicBatching", &DebugPerformance::DynamicBatching, &DebugPerformance::setDynamicBatching)
      .attr(CheatGuiDisplayable(true));
  t.staticProperty("StencilShadows", &DebugPerformance::StencilShadows, &DebugPerformance::setStencilShadows)
      .attr(CheatGuiDisplayable(true));
  t.staticMethod("DoStaticBatching", &DebugPerformance::DoStaticBatching).attr(Essentials::CheatGui::CheatGuiInvokable());
}

}  // namespace Vt::GameSDK
