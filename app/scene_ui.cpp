/*
 * Creates the interface objects from which the screens are put together. makeFrame lays the base,
 * and panel, label and button each create a child of the given parent and pass its offset and size
 * to place(). The builders return references to the new objects, so callers can go on to pin,
 * resize or extend them. resizeButton depends on button() naming its text child "Caption".
 */
#include "app/scene_ui.h"

#include "audio/setup/game_audio_services.h"

#include "engine/core/rect_transform.h"
#include "engine/ui/canvas.h"
#include "engine/ui/event_system.h"
#include "engine/ui/selectable.h"
#include "framework/lookup/top_down_services_provider.h"
#include "framework/ui/scaling/screen_based_ui_scaler.h"

namespace app {

SceneFrame makeFrame(engine::SceneBuilder& b, const std::string& rootName, bool withCanvas) {
  SceneFrame f;
  f.root = &b.create(rootName);
  f.root->addComponent<Vt::Essentials::HierarchyServicesProvider>();
  // Without a canvas there is no event system either, and f.canvas stays null; code that builds
  // interface objects needs a frame made with one.
  if (!withCanvas) return f;
  b.create("EventSystem", &f.root->transform()).addComponent<engine::ui::EventSystem>();
  f.canvas = &b.create("Canvas", &f.root->transform());
  f.canvas->addRectTransform();
  f.canvas->addComponent<engine::ui::Canvas>();
  Vt::Essentials::addScreenBasedScaling(*f.canvas, kReferenceSize);
  engine::SceneObject& bg = b.create("Background", &f.canvas->transform());
  engine::RectTransform& rt = bg.addRectTransform();
  rt.setAnchorMin({0, 0});
  rt.setAnchorMax({1, 1});
  rt.setSizeDelta({0, 0});
  auto& img = bg.addComponent<engine::ui::Image>();
  img.color = kPaper;
  img.pointerTarget = false;
  return f;
}

engine::RectTransform& place(engine::SceneObject& o, engine::Vec2 pos, engine::Vec2 size) {
  // An existing rect transform is reused, so place() can be called again to move an object. The
  // anchors are left alone, and the position counts from wherever they are.
  engine::RectTransform& rt = o.rectTransform() ? *o.rectTransform() : o.addRectTransform();
  rt.setAnchoredPosition(pos);
  rt.setSizeDelta(size);
  return rt;
}

engine::RectTransform& pin(engine::SceneObject& o, engine::Vec2 anchor, engine::Vec2 centre, engine::Vec2 size) {
  // Turns an offset from the screen centre into one from the anchor. For anchor (1, 1) and centre
  // (540, 320) this gives (540 - 640, 320 - 360) = (-100, -40).
  const engine::Vec2 fromAnchor{centre.x - (anchor.x - 0.5f) * kReferenceSize.x, centre.y - (anchor.y - 0.5f) * kReferenceSize.y};
  engine::RectTransform& rt = place(o, fromAnchor, size);
  rt.setAnchorMin(anchor);
  rt.setAnchorMax(anchor);
  return rt;
}

engine::SceneObject& panel(engine::SceneBuilder& b, engine::SceneObject& parent, const std::string& name,
                           engine::Vec2 pos, engine::Vec2 size, engine::Color color) {
  engine::SceneObject& edge = b.create(name, &parent.transform());
  place(edge, pos, size);
  // A panel takes the clicks over it: nothing is built under the interface.
  edge.addComponent<engine::ui::Image>().color = kPanelEdge;
  engine::SceneObject& fill = b.create("Fill", &edge.transform());
  engine::RectTransform& rt = fill.addRectTransform();
  rt.setAnchorMin({0, 0});
  rt.setAnchorMax({1, 1});
  // The fill stretches with the edge and is 4 smaller in each direction, which leaves a rim of 2
  // on every side: a 200 by 100 panel has a 196 by 96 fill. It also follows when the caller
  // resizes the returned object.
  rt.setSizeDelta({-4, -4});
  auto& img = fill.addComponent<engine::ui::Image>();
  img.color = color;
  // The edge image behind stays the pointer target, so the fill does not need to be one.
  img.pointerTarget = false;
  return edge;
}

void resizeButton(engine::SceneObject& o, engine::Vec2 size, int fontSize) {
  if (engine::RectTransform* rt = o.rectTransform()) rt->setSizeDelta(size);
  // The caption has a size of its own and does not stretch with the button, so it is set as well.
  // An object without a "Caption" child only has its own rectangle changed.
  if (engine::Transform* caption = o.transform().find("Caption")) {
    place(caption->sceneObject(), {0, 0}, size);
    if (auto* t = caption->sceneObject().getComponent<engine::ui::Text>()) t->fontSize = fontSize;
  }
}

engine::ui::Text& label(engine::SceneBuilder& b, engine::SceneObject& parent, const std::string& name,
                        const std::string& text, engine::Vec2 pos, engine::Vec2 size, int fontSize) {
  engine::SceneObject& o = b.create(name, &parent.transform());
  place(o, pos, size);
  auto& t = o.addComponent<engine::ui::Text>();
  t.setText(text);
  t.fontSize = fontSize;
  t.alignment = engine::TextAnchor::MiddleCenter;
  t.color = kInk;
  // Text takes no pointer events, so a caption does not get in the way of the button under it.
  t.pointerTarget = false;
  return t;
}

engine::SceneObject& button(engine::SceneBuilder& b, engine::SceneObject& parent, const std::string& name,
                            const std::string& caption, engine::Vec2 pos, engine::Color color) {
  engine::SceneObject& o = b.create(name, &parent.transform());
  // The size is fixed here and repeated for the caption below; change both together, or use
  // resizeButton afterwards.
  place(o, pos, {260, 56});
  auto& img = o.addComponent<engine::ui::Image>();
  img.color = color;
  auto& push = o.addComponent<engine::ui::Button>();
  push.targetGraphic = &img;
  label(b, o, "Caption", caption, {0, 0}, {260, 56}, 22);
  Vt::GameSDK::Audio::addButtonSound(o);
  return o;
}

}  // namespace app
