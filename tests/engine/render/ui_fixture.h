// Shared set-up for UI tests: an empty started scene of 800 x 600 with the UI installed and
// helpers to build canvases and controls.
#pragma once
#include <string>

#include "engine/core/rect_transform.h"
#include "engine/core/scene_object.h"
#include "engine/platform/screen.h"
#include "engine/testing/engine_test.h"
#include "engine/ui/canvas.h"
#include "engine/ui/event_system.h"
#include "engine/ui/graphic.h"
#include "engine/ui/scroll_view.h"
#include "engine/ui/selectable.h"
#include "engine/ui/ui_module.h"

namespace uitest {

using namespace engine;
using namespace engine::ui;

class UiTest : public engine::testing::EngineTest {
 protected:
  void SetUp() override {
    EngineTest::SetUp();  // the drivers install the UI layer
    Screen::setSize(800, 600);
    startEmpty();
  }

  SceneObject& canvas(const std::string& name = "Canvas", int order = 0) {
    SceneObject& o = SceneObject::create(name);
    o.addRectTransform();
    o.addComponent<Canvas>().sortingOrder = order;
    return o;
  }
  // A child rectangle of `size` with its centre at `pos` relative to the parent's centre.
  static SceneObject& rect(SceneObject& parent, const std::string& name, Vec2 pos, Vec2 size) {
    SceneObject& o = SceneObject::create(name, &parent.transform());
    RectTransform& rt = o.addRectTransform();
    rt.setAnchoredPosition(pos);
    rt.setSizeDelta(size);
    return o;
  }
  template <class T>
  static T& control(SceneObject& parent, const std::string& name, Vec2 pos, Vec2 size, Color c = Color::white()) {
    SceneObject& o = rect(parent, name, pos, size);
    o.addComponent<Image>().color = c;
    return o.addComponent<T>();
  }
  EventSystem& eventSystem() {
    if (!es_) es_ = &SceneObject::create("EventSystem").addComponent<EventSystem>();
    return *es_;
  }
  PointerInput& input() { return PointerInput::current(); }
  // Moves the mouse to p, presses and releases the left button over two frames.
  void click(Vec2 p) {
    input().mouseMove(p);
    step();
    input().mouseButton(0, true);
    step();
    input().mouseButton(0, false);
    step();
  }

 private:
  EventSystem* es_ = nullptr;
};

}  // namespace uitest
