// Shared set-up of the framework UI tests: an 800 x 600 started scene with the framework types,
// an event system, helpers that build a canvas with controls, and a scripted mouse click.
#pragma once
#include <string>

#include "engine/core/rect_transform.h"
#include "engine/core/scene_object.h"
#include "engine/platform/screen.h"
#include "engine/testing/engine_test.h"
#include "engine/ui/canvas.h"
#include "engine/ui/event_system.h"
#include "engine/ui/graphic.h"
#include "engine/ui/selectable.h"
#include "framework/framework_types.h"
#include "framework/lookup/top_down_services_provider.h"
#include "framework/queue/dependency_synchronizer.h"

namespace uifw {

using namespace engine;
using namespace engine::ui;

class UiFrameworkTest : public engine::testing::EngineTest {
 protected:
  void SetUp() override {
    EngineTest::SetUp();
    Screen::setSize(800, 600);
    Vt::Essentials::registerFrameworkTypes(app().types());
    startEmpty();
  }

  SceneObject& canvas() {
    if (!canvas_) {
      canvas_ = &SceneObject::create("Canvas");
      canvas_->addRectTransform();
      canvas_->addComponent<Canvas>();
      // Services under the canvas are found by every lookup below it.
      canvas_->addComponent<Vt::Essentials::HierarchyServicesProvider>();
    }
    return *canvas_;
  }
  // An inactive child of the canvas with an image (the pointer target) at `pos` from the centre.
  SceneObject& control(const std::string& name, Vec2 pos = {0, 0}, Vec2 size = {100, 40}) {
    SceneObject& o = SceneObject::create(name, &canvas().transform());
    o.setActive(false);
    RectTransform& rt = o.addRectTransform();
    rt.setAnchoredPosition(pos);
    rt.setSizeDelta(size);
    o.addComponent<Image>();
    return o;
  }
  EventSystem& eventSystem() {
    if (!es_) es_ = &SceneObject::create("EventSystem").addComponent<EventSystem>();
    return *es_;
  }
  static PointerInput& input() { return PointerInput::current(); }
  // Screen point of a control placed at `pos` from the canvas centre.
  static Vec2 screenAt(Vec2 pos) { return Vec2{400, 300} + pos; }
  // Moves the mouse there, presses and releases the left button over three frames.
  void click(Vec2 screen) {
    eventSystem();
    input().mouseMove(screen);
    step();
    input().mouseButton(0, true);
    step();
    input().mouseButton(0, false);
    step();
  }
  void moveAway() {
    input().mouseMove({5, 5});
    step();
  }
  static void drain() { Vt::Essentials::Dependency::DependencySynchronizer::runQueue(); }

 private:
  SceneObject* canvas_ = nullptr;
  EventSystem* es_ = nullptr;
};

}  // namespace uifw
