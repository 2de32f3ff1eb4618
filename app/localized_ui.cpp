/*
 * Gives text widgets a text id to show by keeping a localizing component with that id on the
 * widget's own scene object. The label and button makers first build the plain widget with an
 * empty text, then send it through that same step.
 */
#include "app/localized_ui.h"

#include "core/ui_texts/ui_text_localized.h"
#include "engine/core/rect_transform.h"
#include "engine/ui/graphic.h"

namespace app {

void localize(engine::ui::Text& text, const std::string& key) {
  text.setText("");
  // A text that already has the component keeps it and only gets the new key, so repeated calls do
  // not stack a second one.
  auto* l = text.sceneObject().getComponent<Vt::Essentials::UIText_Localized<>>();
  if (l == nullptr) l = &text.sceneObject().addComponent<Vt::Essentials::UIText_Localized<>>();
  l->key = key;
}

void localizeCaption(engine::SceneObject& button, const std::string& key) {
  if (engine::Transform* caption = button.transform().find("Caption"))
    if (auto* t = caption->sceneObject().getComponent<engine::ui::Text>()) localize(*t, key);
}

engine::ui::Text& localizedLabel(engine::SceneBuilder& b, engine::SceneObject& parent, const std::string& name,
                                 const std::string& key, engine::Vec2 pos, engine::Vec2 size, int fontSize) {
  engine::ui::Text& t = label(b, parent, name, "", pos, size, fontSize);
  localize(t, key);
  return t;
}

engine::SceneObject& localizedButton(engine::SceneBuilder& b, engine::SceneObject& parent, const std::string& name,
                                     const std::string& key, engine::Vec2 pos, engine::Vec2 size, engine::Color color) {
  engine::SceneObject& o = button(b, parent, name, "", pos, color);
  // `button` is given no size, so the box is placed again here; the caption then gets the same
  // size.
  place(o, pos, size);
  if (engine::Transform* caption = o.transform().find("Caption")) {
    place(caption->sceneObject(), {0, 0}, size);
    if (auto* t = caption->sceneObject().getComponent<engine::ui::Text>()) localize(*t, key);
  }
  return o;
}

}  // namespace app
