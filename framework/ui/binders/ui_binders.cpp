/*
 * Copies binding data onto UI elements and holds a scroll view in place. Both binders wait for
 * base start-up and the binding lookup, then cache their element; each change notice writes the
 * binding's data and bound state to it. The scroll component has no binding: it caches its view on
 * creation and writes the position every frame.
 */
#include "framework/ui/binders/ui_binders.h"

#include <any>

namespace Vt::Essentials {

void SpriteToUIImageBinder::reflect(engine::TypeBuilder<SpriteToUIImageBinder>& t) {
  t.field("boundColor", &SpriteToUIImageBinder::boundColor);
  t.field("notBoundColor", &SpriteToUIImageBinder::notBoundColor);
  t.field("spriteBindingName", &SpriteToUIImageBinder::spriteBindingName);
}

engine::Routine SpriteToUIImageBinder::awakeEx() {
  co_yield WaitAll{InitializationBehaviour<>::awakeEx(),
                   getService(spriteBinding, spriteBindingName, false, true, true)};
  // Fetched only after both waits end; until then graphic is null and onServiceChanged() returns
  // early.
  graphic = getComponent<engine::ui::Graphic>();
}

void SpriteToUIImageBinder::onServiceChanged() {
  InitializationBehaviour<>::onServiceChanged();
  // Without the binding (logged by the lookup) the element keeps its editor state.
  engine::ui::Graphic* g = graphic.get();
  if (!spriteBinding || !g) return;
  const std::shared_ptr<engine::Sprite>& sprite = spriteBinding->data();
  // An Image takes the sprite directly. Another Graphic gets it through a writable member named
  // "sprite"; one without such a member still gets the enabled state and colour.
  if (auto* image = dynamic_cast<engine::ui::Image*>(g)) {
    image->sprite = sprite;
  } else if (const engine::MemberInfo* m = g->type().findMember("sprite"); m && m->canWrite()) {
    m->set(g, std::any(sprite));
  }
  const bool bound = spriteBinding->isBound();
  g->setEnabled(bound);
  g->color = bound ? boundColor : notBoundColor;
}

void RenderTextureToRawImageBinder::reflect(engine::TypeBuilder<RenderTextureToRawImageBinder>& t) {
  t.field("renderTextureBindingName", &RenderTextureToRawImageBinder::renderTextureBindingName);
}

engine::Routine RenderTextureToRawImageBinder::awakeEx() {
  co_yield WaitAll{InitializationBehaviour<>::awakeEx(),
                   getService(renderTextureBinding, renderTextureBindingName, false, true, true)};
  rawImage = getComponent<engine::ui::RawImage>();
}

void RenderTextureToRawImageBinder::onServiceChanged() {
  InitializationBehaviour<>::onServiceChanged();
  engine::ui::RawImage* image = rawImage.get();
  if (!renderTextureBinding || !image) return;
  // Only the enabled flag depends on isBound(); the texture is assigned either way, so an unbound
  // binding's data() replaces the previous texture.
  image->setEnabled(renderTextureBinding->isBound());
  image->texture = renderTextureBinding->data();
}

void ScrollRectNormalizedValue::reflect(engine::TypeBuilder<ScrollRectNormalizedValue>& t) {
  t.field("normalizedPosition", &ScrollRectNormalizedValue::normalizedPosition);
}

void ScrollRectNormalizedValue::onCreate() {
  HostBehaviour::onCreate();
  scrollRect = getComponent<engine::ui::ScrollView>();
}

void ScrollRectNormalizedValue::onFrame() {
  // The view is checked each frame, so a missing one simply skips the write.
  if (auto* s = scrollRect.get()) s->setNormalizedPosition(normalizedPosition);
}

}  // namespace Vt::Essentials
