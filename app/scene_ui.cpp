#include "app/scene_ui.h"

#include "audio/setup/game_audio_services.h"

#include "engine/core/rect_transform.h"
#include "engine/ui/canvas.h"
#include "engine/ui/event_system.h"
#include "engine/ui/selectable.h"
#include "framework/lookup/top_down_services_provider.h"

namespace app {

SceneFrame makeFrame(engine::SceneBuilder& b, const std::string& rootName, bool withCanvas) {
  SceneFrame f;
  f.root = &b.create(rootName);
  f.root->addComponent<Vt::Essentials::HierarchyServicesProvider>();
  if (!withCanvas) return f;
  b.create("EventSystem", &f.root->transform()).addComponent<engine::ui::EventSystem>();
  f.canvas = &b.create("Canvas", &f.root->transform());
  f.canvas->addRectTransform();
  f.canvas->addComponent<engine::ui::Canvas>();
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
  engine::RectTransform& rt = o.rectTransform() ? *o.rectTransform() : o.addRectTransform();
  rt.setAnchoredPosition(pos);
  rt.setSizeDelta(size);
  return rt;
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
  t.pointerTarget = false;
  return t;
}

engine::SceneObject& button(engine::SceneBuilder& b, engine::SceneObject& parent, const std::string& name,
                            const std::string& caption, engine::Vec2 pos, engine::Color color) {
  engine::SceneObject& o = b.create(name, &parent.transform());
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
