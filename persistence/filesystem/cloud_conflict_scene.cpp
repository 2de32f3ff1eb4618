/*
 * Assembles the dialog in code as one object tree: an event system and a canvas under the root, a
 * shade and a panel on the canvas, and the title and two choice buttons on the panel. A small
 * table drives the buttons, giving each button's handler and caption the same copy value, so the
 * text shown belongs to the file that the button stands for.
 */
#include "persistence/filesystem/cloud_conflict_scene.h"

#include "framework/ui/scaling/screen_based_ui_scaler.h"
#include "engine/core/rect_transform.h"
#include "engine/core/scene_object.h"
#include "engine/ui/canvas.h"
#include "engine/ui/event_system.h"
#include "engine/ui/graphic.h"
#include "engine/ui/selectable.h"
#include "framework/lookup/top_down_services_provider.h"
#include "persistence/filesystem/folder_cloud_store_poller.h"

namespace Vt::FileSystem {
namespace {

// Sets only position and size; the anchors keep their defaults, so a caller that wants stretching
// sets them afterwards, as the shade does.
engine::SceneObject& place(engine::SceneBuilder& b, engine::SceneObject& parent, const std::string& name,
                           engine::Vec2 pos, engine::Vec2 size) {
  engine::SceneObject& o = b.create(name, &parent.transform());
  engine::RectTransform& rt = o.addRectTransform();
  rt.setAnchoredPosition(pos);
  rt.setSizeDelta(size);
  return o;
}

engine::ui::Text& textOn(engine::SceneObject& o, int fontSize) {
  auto& t = o.addComponent<engine::ui::Text>();
  t.fontSize = fontSize;
  t.alignment = engine::TextAnchor::MiddleCenter;
  t.color = engine::Color{0.12f, 0.13f, 0.17f, 1};
  // A caption covers most of its button, so it must not become the pointer's target in the
  // button's place.
  t.pointerTarget = false;
  return t;
}

}  // namespace

void buildCloudConflictScene(engine::SceneBuilder& b) {
  engine::SceneObject& root = b.create("CloudConflict");
  root.addComponent<Essentials::HierarchyServicesProvider>();
  b.create("EventSystem", &root.transform()).addComponent<engine::ui::EventSystem>();
  engine::SceneObject& canvas = b.create("Canvas", &root.transform());
  canvas.addRectTransform();
  canvas.addComponent<engine::ui::Canvas>().sortingOrder = 100;
  Essentials::addScreenBasedScaling(canvas);
  // With zero extra size and the anchors at opposite corners, the shade takes the canvas's full
  // size at any resolution.
  engine::SceneObject& shade = place(b, canvas, "Shade", {0, 0}, {0, 0});
  shade.rectTransform()->setAnchorMin({0, 0});
  shade.rectTransform()->setAnchorMax({1, 1});
  shade.addComponent<engine::ui::Image>().color = engine::Color{0.05f, 0.05f, 0.07f, 0.85f};
  engine::SceneObject& panel = place(b, canvas, "Panel", {0, 0}, {760, 420});
  panel.addComponent<engine::ui::Image>().color = engine::Color{0.93f, 0.91f, 0.86f, 1};

  engine::SceneObject& title = place(b, panel, "Title", {0, 140}, {700, 100});
  textOn(title, 24);
  title.addComponent<Essentials::UIText_Localized<>>().key = "LC_CLOUD_CONFLICT_TITLE";

  struct Choice {
    const char* name;
    CloudCopy copy;
    const char* key;
    float x;
  };
  const Choice choices[] = {{"UseLocalFile", CloudCopy::Local, "LC_CLOUD_CONFLICT_USE_LOCAL", -180},
                            {"UseCloudFile", CloudCopy::Cloud, "LC_CLOUD_CONFLICT_USE_CLOUD", 180}};
  for (const Choice& c : choices) {
    // With centred anchors and pivots, the buttons span -340 to -20 and 20 to 340, leaving a gap
    // of 40 within the panel's width of 760.
    engine::SceneObject& button = place(b, panel, c.name, {c.x, -60}, {320, 170});
    auto& img = button.addComponent<engine::ui::Image>();
    img.color = engine::Color{0.42f, 0.62f, 0.55f, 1};
    button.addComponent<engine::ui::Button>().targetGraphic = &img;
    button.addComponent<iCloudDialogEventHandler_SelectFileButton>().contentType = c.copy;
    engine::SceneObject& caption = place(b, button, "Text", {0, 0}, {300, 160});
    textOn(caption, 20);
    auto& text = caption.addComponent<iCloud_ContentWithTailText>();
    text.contentType = c.copy;
    text.key = c.key;
  }
}

// Also covers types that the scene builder does not add itself: the base dialog handler, the
// confirm handler and the store poller.
void registerCloudConflictTypes(engine::TypeRegistry& types) {
  types.add<AiCloudDialogEventHandler>();
  types.add<iCloudDialogEventHandler_ConfirmScene>();
  types.add<iCloudDialogEventHandler_SelectFileButton>();
  types.add<iCloud_ContentWithTailText>();
  types.add<FolderCloudStorePoller>();
}

}  // namespace Vt::FileSystem
