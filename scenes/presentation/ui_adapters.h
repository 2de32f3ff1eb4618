// Small adapters between the reactive bindings and what the UI shows, and helpers that keep
// canvases and screen-attached objects with the right camera: a localized text from a bound
// text id, a re-published integer, a flattened sprite binding, a sprite binding with a
// default, a UI element whose x follows a bound position, a canvas camera chosen by tag, an
// object that keeps its offset to the main camera and one that keeps a world scale.
#pragma once
#include <memory>
#include <string>

#include "core/ui_texts/ui_text_localized.h"
#include "engine/base/math/vec3.h"
#include "engine/core/host_behaviour.h"
#include "engine/core/ref.h"
#include "engine/render/camera.h"
#include "engine/render/material.h"
#include "engine/render/texture_2d.h"
#include "engine/ui/canvas.h"
#include "framework/bindings/binding_to_binding.h"
#include "framework/bindings/root_binding.h"

namespace Vt::GameSDK {

using SpritePtr = std::shared_ptr<engine::Sprite>;

// The localized text of the bound text id; empty while the binding is unbound.
class StringToUITextBinder : public Essentials::UIText_Localized<Essentials::IBindingOf<std::string>> {
  ENGINE_TYPE(StringToUITextBinder, "Vt.GameSDK.StringToUITextBinder", Essentials::UIText<>)

 public:
  std::string getText() override;
};

class IntRebinder : public Essentials::BindingToBinding<int, int> {
  ENGINE_TYPE(IntRebinder, "Vt.GameSDK.IntRebinder", Essentials::BindingToBinding<int, int>)

 protected:
  int getData(const int& sourceData) override { return sourceData; }
};

// The sprite of the sprite binding its source holds; none when either is unbound.
class SpriteBindingToSpriteBinding
    : public Essentials::BindingToBinding<Essentials::IBindingOf<SpritePtr>*, SpritePtr> {
  ENGINE_TYPE(SpriteBindingToSpriteBinding, "Vt.GameSDK.SpriteBindingToSpriteBinding",
              Essentials::BindingToBinding<Essentials::IBindingOf<SpritePtr>*, SpritePtr>)

 protected:
  SpritePtr getData(Essentials::IBindingOf<SpritePtr>* const& inner) override;
};

class SpriteRootBinding : public Essentials::RootBinding<SpritePtr> {
  ENGINE_TYPE(SpriteRootBinding, "Vt.GameSDK.SpriteRootBinding", Essentials::RootBinding<SpritePtr>)
};

// Holds `defaultSprite` from its start-up on.
class SpriteRootBindingDefaultValue : public SpriteRootBinding {
  ENGINE_TYPE(SpriteRootBindingDefaultValue, "Vt.GameSDK.SpriteRootBindingDefaultValue", SpriteRootBinding)

 public:
  SpriteRootBindingDefaultValue() = default;
  SpriteRootBindingDefaultValue(const SpriteRootBindingDefaultValue& o) : SpriteRootBinding(o), defaultSprite(o.defaultSprite) {}
  SpritePtr defaultSprite;

 protected:
  engine::Routine awakeEx() override;
};

// The UI element's x follows the bound position; its y and z stay.
class Vector3BindingToRectTransformPosition : public Essentials::InitializationBehaviour<> {
  ENGINE_TYPE(Vector3BindingToRectTransformPosition, "Vt.GameSDK.Vector3BindingToRectTransformPosition",
              Essentials::InitializationBehaviour<>)

 public:
  Vector3BindingToRectTransformPosition() = default;
  Vector3BindingToRectTransformPosition(const Vector3BindingToRectTransformPosition& o)
      : InitializationBehaviour(o), positionBindingName(o.positionBindingName) {}

  std::string positionBindingName;
  Essentials::IBindingOf<engine::Vec3>* positionBinding = nullptr;

 protected:
  engine::Routine awakeEx() override;
  void onServiceChanged() override;
};

// The bound vector as (x, y, z, 0) of a material's vector property.
class Vector3BindingToMaterialProperty : public Essentials::InitializationBehaviour<> {
  ENGINE_TYPE(Vector3BindingToMaterialProperty, "Vt.GameSDK.Vector3BindingToMaterialProperty",
              Essentials::InitializationBehaviour<>)

 public:
  Vector3BindingToMaterialProperty() = default;
  Vector3BindingToMaterialProperty(const Vector3BindingToMaterialProperty& o)
      : InitializationBehaviour(o), material(o.material), materialPropertyName(o.materialPropertyName),
        vectorBidningName(o.vectorBidningName) {}

  std::shared_ptr<engine::Material> material;
  std::string materialPropertyName;
  std::string vectorBidningName;
  Essentials::IBindingOf<engine::Vec3>* vectorBinding = nullptr;

 protected:
  engine::Routine awakeEx() override;
  void onServiceChanged() override;
};

// Gives the canvas on its object the camera with `cameraTag` (the main camera for
// "MainCamera", an empty tag or a tag no camera carries).
class CanvasCameraSetter : public engine::HostBehaviour {
  ENGINE_TYPE(CanvasCameraSetter, "Vt.GameSDK.CanvasCameraSetter", engine::HostBehaviour)

 public:
  CanvasCameraSetter() = default;
  CanvasCameraSetter(const CanvasCameraSetter& o) : HostBehaviour(o), cameraTag(o.cameraTag) {}
  std::string cameraTag = "MainCamera";

  [[nodiscard]] static engine::Camera* cameraFor(const std::string& tag);

 protected:
  void onEnable() override;
};

// Keeps the offset to the main camera it had in the first frame with a usable camera.
class SyncPositionWithMainCam : public engine::HostBehaviour {
  ENGINE_TYPE(SyncPositionWithMainCam, "Vt.GameSDK.SyncPositionWithMainCam", engine::HostBehaviour)

 public:
  SyncPositionWithMainCam() = default;
  SyncPositionWithMainCam(const SyncPositionWithMainCam& o) : HostBehaviour(o) {}

  [[nodiscard]] bool offsetInitialized() const { return offsetInitialized_; }
  void follow();

 protected:
  void onLateFrame() override { follow(); }

 private:
  engine::Ref<engine::Camera> _camera;
  engine::Vec3 offset{};
  bool offsetInitialized_ = false;
};

// Drawn at `worldScale` whatever its parent's scale (a parent scale of 0 is not handled).
class SetWorldScale : public engine::HostBehaviour {
  ENGINE_TYPE(SetWorldScale, "Vt.GameSDK.SetWorldScale", engine::HostBehaviour)

 public:
  SetWorldScale() = default;
  SetWorldScale(const SetWorldScale& o) : HostBehaviour(o), worldScale(o.worldScale) {}
  engine::Vec3 worldScale{1, 1, 1};

 protected:
  void onEnable() override;
};

}  // namespace Vt::GameSDK
