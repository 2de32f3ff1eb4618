// Ready-made components that connect bindings to UI elements without code: a sprite binding
// drives an image, a texture binding drives a raw image, and a scroll view is held at a
// configured position.
#pragma once
#include <memory>
#include <string>

#include "engine/base/math/color.h"
#include "engine/base/math/vec2.h"
#include "engine/core/host_behaviour.h"
#include "engine/core/ref.h"
#include "engine/render/texture_2d.h"
#include "engine/ui/graphic.h"
#include "engine/ui/scroll_view.h"
#include "engine/ui/selectable.h"
#include "framework/bindings/binding_of_interface.h"
#include "framework/lifecycle/initialization_behaviour.h"

namespace Vt::Essentials {

// Waits for its binding and Graphic in awakeEx(), then redraws from onServiceChanged(). The
// element is enabled only while the binding is bound.
class SpriteToUIImageBinder : public InitializationBehaviour<> {
  ENGINE_TYPE(SpriteToUIImageBinder, "Vt.Essentials.SpriteToUIImageBinder", InitializationBehaviour<>)

 public:
  static void reflect(engine::TypeBuilder<SpriteToUIImageBinder>& t);
  SpriteToUIImageBinder() = default;
  // Copies the configured fields only. The element and binding pointers stay null, so the copy
  // finds its own in awakeEx() instead of driving the original's element.
  SpriteToUIImageBinder(const SpriteToUIImageBinder& o)
      : InitializationBehaviour<>(o),
        boundColor(o.boundColor),
        notBoundColor(o.notBoundColor),
        spriteBindingName(o.spriteBindingName) {}

  // Written to the element's colour on each change while bound, replacing a colour set elsewhere.
  // White is the default for both states.
  engine::Color boundColor = engine::Color::white();
  engine::Color notBoundColor = engine::Color::white();
  // Passed to the service lookup once, in awakeEx(); changing it later does not switch the
  // binding.
  std::string spriteBindingName;

  // Null until awakeEx() has fetched the element, and also when none was found.
  engine::ui::Graphic* graphicElement() const { return graphic.get(); }

 protected:
  engine::Routine awakeEx() override;
  void onServiceChanged() override;

  engine::Ref<engine::ui::Graphic> graphic;
  // Not owned. Filled by getService(); while it is null, change notices leave the element
  // untouched.
  IBindingOf<std::shared_ptr<engine::Sprite>>* spriteBinding = nullptr;
};

// Follows the same steps as the sprite binder, but needs a RawImage, has no reflection fallback
// and leaves the colour alone.
class RenderTextureToRawImageBinder : public InitializationBehaviour<> {
  ENGINE_TYPE(RenderTextureToRawImageBinder, "Vt.Essentials.RenderTextureToRawImageBinder", InitializationBehaviour<>)

 public:
  static void reflect(engine::TypeBuilder<RenderTextureToRawImageBinder>& t);
  RenderTextureToRawImageBinder() = default;
  // Leaves out the image and binding, which the copy looks up for itself.
  RenderTextureToRawImageBinder(const RenderTextureToRawImageBinder& o)
      : InitializationBehaviour<>(o), renderTextureBindingName(o.renderTextureBindingName) {}

  std::string renderTextureBindingName;

 protected:
  engine::Routine awakeEx() override;
  void onServiceChanged() override;

  engine::Ref<engine::ui::RawImage> rawImage;
  IBindingOf<std::shared_ptr<engine::Texture2D>>* renderTextureBinding = nullptr;
};

// Holds a scroll view at `normalizedPosition`: the user's scrolling is undone next frame.
class ScrollRectNormalizedValue : public engine::HostBehaviour {
  ENGINE_TYPE(ScrollRectNormalizedValue, "Vt.Essentials.ScrollRectNormalizedValue", engine::HostBehaviour)

 public:
  static void reflect(engine::TypeBuilder<ScrollRectNormalizedValue>& t);
  ScrollRectNormalizedValue() = default;
  // The view reference is not copied; onCreate() finds the one for the copy.
  ScrollRectNormalizedValue(const ScrollRectNormalizedValue& o)
      : HostBehaviour(o), normalizedPosition(o.normalizedPosition) {}

  // Read every frame, so a new value set at run time applies from the next onFrame().
  engine::Vec2 normalizedPosition{0, 0};

 protected:
  void onCreate() override;
  void onFrame() override;

 private:
  engine::Ref<engine::ui::ScrollView> scrollRect;
};

}  // namespace Vt::Essentials
