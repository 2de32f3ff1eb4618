// Small setters that hand scene values to materials once per frame or when their inputs
// change: a position as a vector, an alpha, materials chosen by layer state, precomputed
// texture data; the screen blur's refresh requests; the edition's shadow switch and the
// rendering switches of the debug menu.
#pragma once
#include <memory>
#include <string>
#include <vector>

#include "engine/base/math/vec3.h"
#include "engine/base/math/vec4.h"
#include "engine/core/host_behaviour.h"
#include "engine/core/ref.h"
#include "engine/render/material.h"
#include "engine/render/renderer.h"
#include "engine/render/texture_2d.h"
#include "framework/lifecycle/initialization_behaviour.h"
#include "framework/singletons/singleton_initialization_behaviour.h"
#include "framework/states/state_manager.h"

namespace Vt::GameSDK {

// The world position of this object as the vector `parameterName` of the renderer's own
// material, optionally smoothed in x and y.
class PositionToShaderParameter : public engine::HostBehaviour {
  ENGINE_TYPE(PositionToShaderParameter, "Vt.GameSDK.PositionToShaderParameter", engine::HostBehaviour)

 public:
  PositionToShaderParameter() = default;
  PositionToShaderParameter(const PositionToShaderParameter& o)
      : HostBehaviour(o), parameterName(o.parameterName), affectedRenderer(o.affectedRenderer), smooth(o.smooth),
        smoothTime(o.smoothTime) {}

  std::string parameterName;
  engine::Ref<engine::Renderer> affectedRenderer;
  bool smooth = false;
  float smoothTime = 0.3f;

  // One frame's update over `dt` seconds.
  void apply(float dt);

 protected:
  void onFrame() override;

 private:
  engine::Vec3 oldPos{}, newPos{};
  float vel1 = 0.0f, vel2 = 0.0f;
  bool started_ = false;
};

// Sets "_Alpha" on every material of its renderers each frame: the shared materials (every
// object that shares them changes) or each renderer's own copies.
class SetMaterialAlpha : public engine::HostBehaviour {
  ENGINE_TYPE(SetMaterialAlpha, "Vt.GameSDK.SetMaterialAlpha", engine::HostBehaviour)

 public:
  SetMaterialAlpha() = default;
  SetMaterialAlpha(const SetMaterialAlpha& o)
      : HostBehaviour(o), alpha(o.alpha), sharedMaterial(o.sharedMaterial), renderers(o.renderers) {}

  float alpha = 1.0f;
  bool sharedMaterial = false;
  std::vector<engine::Ref<engine::Renderer>> renderers;

  void apply();

 protected:
  void onFrame() override { apply(); }

 private:
  std::vector<const engine::Renderer*> instanced_;
};

// Wipes its text in or out: once per frame it writes "_MaskInverse" (0 when `inverse`, else 1)
// and "_MaskWipeControl" (`wipePosition`, 0..1 across the text) to the text's font material,
// which it takes from the text on its object at creation.
class ControlTextMask : public engine::HostBehaviour {
  ENGINE_TYPE(ControlTextMask, "Vt.GameSDK.ControlTextMask", engine::HostBehaviour)

 public:
  static void reflect(engine::TypeBuilder<ControlTextMask>& t) {
    t.field("inverse", &ControlTextMask::inverse);
    t.field("wipePosition", &ControlTextMask::wipePosition);
  }

  ControlTextMask() = default;
  ControlTextMask(const ControlTextMask& o) : HostBehaviour(o), inverse(o.inverse), wipePosition(o.wipePosition) {}

  bool inverse = false;
  float wipePosition = 1.0f;  // 0..1

  void apply();
  [[nodiscard]] const std::shared_ptr<engine::Material>& fontMaterial() const { return fontMaterial_; }

 protected:
  void onCreate() override;
  void onFrame() override { apply(); }

 private:
  std::shared_ptr<engine::Material> fontMaterial_;
};

struct MaterialDefinition {
  // A layer-state expression ("Ingame:BuildMode|!Ingame:Pause").
  std::string stateCondition;
  std::shared_ptr<const engine::Material> material;
  // The private copy, made on first use.
  [[nodiscard]] std::shared_ptr<engine::Material> Material();
  std::shared_ptr<engine::Material> _material;
};

struct RendererMaterialsDefinition {
  std::vector<MaterialDefinition> _materials;
  [[nodiscard]] std::vector<MaterialDefinition>& Materials() { return _materials; }
};

// Puts into each material slot of its renderer the material whose layer-state condition
// holds (the last true one of a slot wins), after every layer-state change.
class LayerStateRendererMaterialSetter : public Essentials::InitializationBehaviour<> {
  ENGINE_TYPE(LayerStateRendererMaterialSetter, "Vt.GameSDK.LayerStateRendererMaterialSetter",
              Essentials::InitializationBehaviour<>)

 public:
  LayerStateRendererMaterialSetter() = default;
  LayerStateRendererMaterialSetter(const LayerStateRendererMaterialSetter& o)
      : InitializationBehaviour(o), renderer(o.renderer), materialDefinitions(o.materialDefinitions),
        stateManager(o.stateManager) {}

  engine::Ref<engine::Renderer> renderer;
  std::vector<RendererMaterialsDefinition> materialDefinitions;
  engine::Ref<Essentials::StateManager> stateManager;

  void apply();

 protected:
  engine::Routine awakeEx() override;
  void onServiceChanged() override;
  void onDestroyEx() override;
};

// Precomputed data of a stochastic texture (made in the editor).
struct ProceduralTexture2D {
  std::shared_ptr<engine::Texture2D> Tinput;
  std::shared_ptr<engine::Texture2D> invT;
  engine::Vec3 colorSpaceOrigin{};
  engine::Vec3 colorSpaceVector1{}, colorSpaceVector2{}, colorSpaceVector3{};
  engine::Vec4 compressionScalers{};
};

class ApplyProceduralTextureProperties : public engine::HostBehaviour {
  ENGINE_TYPE(ApplyProceduralTextureProperties, "Vt.GameSDK.ApplyProceduralTextureProperties", engine::HostBehaviour)

 public:
  ApplyProceduralTextureProperties() = default;
  ApplyProceduralTextureProperties(const ApplyProceduralTextureProperties& o) = default;

  std::shared_ptr<engine::Material> m_Material;
  std::shared_ptr<const ProceduralTexture2D> proceduralTexAssetAlbedo;
  std::shared_ptr<const ProceduralTexture2D> proceduralTexAssetNormal;
  std::shared_ptr<const ProceduralTexture2D> proceduralTexAssetMask;

  // For the editor: copies the assets' data into the material.
  void SyncMatWithProceduralTextureAsset();
};

// Asks the menu blur for a fresh copy when enabled, every `updateRate` frames (0 or less:
// only on demand) and a few frames after a resolution change.
class UIBlur : public engine::HostBehaviour {
  ENGINE_TYPE(UIBlur, "Vt.GameSDK.UIBlur", engine::HostBehaviour)

 public:
  UIBlur() = default;
  UIBlur(const UIBlur& o) : HostBehaviour(o), updateRate(o.updateRate) {}

  int updateRate = 0;
  int frameCnt = 0;

  // What the resolution manager's change event calls.
  void onResolutionChanged();

 protected:
  void onEnable() override;
  void onDisable() override;
  void onFrame() override;

 private:
  std::int64_t resolutionChangedFrame_ = -1;
  // The manager it listens to while enabled (it may be gone before this is disabled).
  engine::Ref<engine::Component> listenedManager_;
};

// The edition's configuration: whether stencil shadows are used.
class Config_Morn : public Essentials::SingletonInitializationBehaviour<Config_Morn> {
  ENGINE_TYPE(Config_Morn, "Morn.Config_Morn", Essentials::SingletonInitializationBehaviour<Config_Morn>)

 public:
  Config_Morn() = default;
  Config_Morn(const Config_Morn& o) : SingletonInitializationBehaviour(o), umbra_active(o.umbra_active) {}

  bool umbra_active = true;
  static void reflect(engine::TypeBuilder<Config_Morn>& t);
  // True when there is no instance.
  [[nodiscard]] static bool Umbra_active();
};

// The rendering performance switches of the debug menu.
class DebugPerformance : public engine::HostBehaviour {
  ENGINE_TYPE(DebugPerformance, "Vt.GameSDK.DebugPerformance", engine::HostBehaviour)

 public:
  DebugPerformance() = default;
  DebugPerformance(const DebugPerformance& o) : HostBehaviour(o) {}

  [[nodiscard]] static bool SRPBatcher();
  static void setSRPBatcher(bool on);
  [[nodiscard]] static bool DynamicBatching();
  static void setDynamicBatching(bool on);
  [[nodiscard]] static bool StencilShadows();
  static void setStencilShadows(bool on);
  static void DoStaticBatching();
  static void reflect(engine::TypeBuilder<DebugPerformance>& t);
};

}  // namespace Vt::GameSDK
