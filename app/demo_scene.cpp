/*
 * Builds a small UI scene in code and hands the builder function to a scene registry under the
 * build index the caller gives. The buttons, the text and the panel hold no pointers to the state
 * manager: they name the layer, and the services provider on the canvas brings them together, so
 * anything that uses the layer belongs below that canvas. A click on a state button changes the
 * layer, and the text and the panel follow from the new state. The world demo button stands apart
 * from this and loads another scene through the engine.
 */
#include "app/demo_scene.h"

#include <string>

#include "app/world_demo_scene.h"
#include "engine/loop/engine.h"
#include "engine/scene/scene_manager.h"

#include "engine/core/rect_transform.h"
#include "engine/core/scene_object.h"
#include "engine/ui/canvas.h"
#include "engine/ui/event_system.h"
#include "engine/ui/graphic.h"
#include "engine/ui/selectable.h"
#include "framework/lookup/top_down_services_provider.h"
#include "framework/states/layer_definition.h"
#include "framework/states/state_manager.h"
#include "framework/ui/buttons/state_button.h"
#include "framework/ui/texts/ui_text.h"
#include "framework/ui/visibility/state_visibility.h"

namespace demo {
namespace {

using Vt::Essentials::StateManager;

// Shows the current state of the demo layer.
class DemoStateText : public Vt::Essentials::UIText<StateManager> {
  ENGINE_TYPE(DemoStateText, "Demo.DemoStateText", Vt::Essentials::UIText<>)

 public:
  // Source is null while no state manager has been found, so it is tested before the state is
  // read. With the layer in its first state the result is "Layer Demo is in state A".
  std::string getText() override {
    if (!Source) return "No state manager";
    return std::string("Layer ") + kDemoLayer + " is in state " + Source->getState(kDemoLayer);
  }
};

// Adds the rect transform itself, so callers pass an object they have just created. The anchors
// are not touched, so the position counts from the default anchor point.
engine::RectTransform& placeRect(engine::SceneObject& o, engine::Vec2 pos, engine::Vec2 size) {
  engine::RectTransform& rt = o.addRectTransform();
  rt.setAnchoredPosition(pos);
  rt.setSizeDelta(size);
  return rt;
}

engine::ui::Text& label(engine::SceneBuilder& b, engine::SceneObject& parent, const std::string& text,
                        engine::Vec2 size, int fontSize) {
  engine::SceneObject& o = b.create("Label", &parent.transform());
  placeRect(o, {0, 0}, size);
  auto& t = o.addComponent<engine::ui::Text>();
  t.setText(text);
  t.fontSize = fontSize;
  t.alignment = engine::TextAnchor::MiddleCenter;
  t.color = engine::Color{0.1f, 0.1f, 0.15f, 1};
  // The caption covers the whole button image it is drawn on, so it must stay out of pointer hits
  // for them to reach the image.
  t.pointerTarget = false;
  return t;
}

void makeStateButton(engine::SceneBuilder& b, engine::SceneObject& parent, const char* name, const char* caption,
                     bool toB) {
  engine::SceneObject& o = b.create(name, &parent.transform());
  placeRect(o, demoButtonOffset(toB), {220, 60});
  o.addComponent<engine::ui::Image>().color = toB ? engine::Color{0.55f, 0.8f, 0.95f, 1}
                                                  : engine::Color{0.95f, 0.8f, 0.55f, 1};
  auto& button = o.addComponent<engine::ui::Button>();
  // The image has to be on the object already, as it is looked up here and becomes the graphic the
  // button tints.
  button.targetGraphic = o.getComponent<engine::ui::Image>();
  auto& sb = o.addComponent<Vt::Essentials::StateButton>();
  sb.layer = kDemoLayer;
  if (toB) {
    sb.state = "B";
    // Only the way to "B" asks for the state it leaves to be pushed on the stack; the other button
    // names "A" outright.
    sb.pushCurrentStateToStack = true;
    sb.disabledWhenStateSet = true;
  } else {
    sb.state = "A";
    sb.disabledWhenStateSet = true;
  }
  label(b, o, caption, {220, 60}, 20);
}

void build(engine::SceneBuilder& b) {
  engine::SceneObject& es = b.create("EventSystem");
  es.addComponent<engine::ui::EventSystem>();

  engine::SceneObject& canvas = b.create("DemoCanvas");
  canvas.addRectTransform();
  canvas.addComponent<engine::ui::Canvas>();
  // The state manager and everything below the canvas find each other through this.
  canvas.addComponent<Vt::Essentials::HierarchyServicesProvider>();

  engine::SceneObject& states = b.create("DemoStates", &canvas.transform());
  auto& manager = states.addComponent<StateManager>();
  Vt::Essentials::LayerDefinitionSettings layer;
  layer.layer = kDemoLayer;
  layer.state = "A";
  // Every state a button sets must be listed here, so a third button needs its state added too.
  layer.allowedStates = {"A", "B"};
  manager.layerDefinitions = {Vt::Essentials::LayerDefinition(layer)};

  engine::SceneObject& title = b.create("Title", &canvas.transform());
  placeRect(title, {0, 180}, {600, 60});
  auto& titleText = title.addComponent<engine::ui::Text>();
  titleText.setText("Bridge game - UI demo");
  titleText.fontSize = 32;
  titleText.alignment = engine::TextAnchor::MiddleCenter;

  engine::SceneObject& stateText = b.create("StateText", &canvas.transform());
  placeRect(stateText, {0, 90}, {600, 40});
  auto& shown = stateText.addComponent<engine::ui::Text>();
  shown.fontSize = 24;
  shown.alignment = engine::TextAnchor::MiddleCenter;
  // The text above is left unset because this component supplies it.
  stateText.addComponent<DemoStateText>();

  // A panel whose children are shown only while the layer is in "B".
  engine::SceneObject& panel = b.create("StateBPanel", &canvas.transform());
  placeRect(panel, {0, -150}, {420, 70});
  auto& visibility = panel.addComponent<Vt::Essentials::StateVisibility>();
  // The condition reads "Demo:B", the layer and the state joined by a colon.
  visibility.visibilityCondition = std::string(kDemoLayer) + ":B";
  engine::SceneObject& badge = b.create("StateBBadge", &panel.transform());
  placeRect(badge, {0, 0}, {420, 70});
  badge.addComponent<engine::ui::Image>().color = engine::Color{0.6f, 0.9f, 0.6f, 1};
  label(b, badge, "Visible only in state B", {420, 70}, 22);

  makeStateButton(b, canvas, "ToB", "Switch to B", true);
  makeStateButton(b, canvas, "ToA", "Back to A", false);

  engine::SceneObject& world = b.create("OpenWorldDemo", &canvas.transform());
  placeRect(world, kWorldDemoButtonOffset, {220, 50});
  world.addComponent<engine::ui::Image>().color = engine::Color{0.75f, 0.75f, 0.8f, 1};
  auto& open = world.addComponent<engine::ui::Button>();
  open.targetGraphic = world.getComponent<engine::ui::Image>();
  // Captures nothing and asks for the engine at the click, so no reference into the builder
  // outlives the build.
  open.clicked.add([] { engine::Engine::instance().scenes().loadScene(kWorldDemoSceneName); });
  label(b, world, "World demo", {220, 50}, 20);
}

}  // namespace

// Used both to place the buttons and to aim scripted input, so the two can't drift apart. At 800 x
// 600 the centre is (400, 300), which puts "ToB" at (260, 260) and "ToA" at (540, 260).
engine::Vec2 demoButtonOffset(bool toB) { return toB ? engine::Vec2{-140, -40} : engine::Vec2{140, -40}; }

// The builder is passed as a function, so no object is created at this point.
void registerDemoScene(engine::SceneRegistry& scenes, int buildIndex) { scenes.add(kDemoSceneName, buildIndex, build); }

}  // namespace demo
