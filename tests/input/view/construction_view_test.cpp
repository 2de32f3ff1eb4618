// The construction view drawn headless at a known camera pose: grid lines where the grid
// spacing puts them, and the cursor marker on the grid point nearest the cursor.
#include <gtest/gtest.h>

#include <cmath>
#include <functional>

#include "engine/actions/action_input.h"
#include "engine/actions/player.h"
#include "engine/core/rect_transform.h"
#include "engine/input/input_devices.h"
#include "engine/platform/screen.h"
#include "engine/ui/canvas.h"
#include "engine/ui/event_system.h"
#include "engine/ui/graphic.h"
#include "engine/render/texture_2d.h"
#include "engine/scene/scene_registry.h"
#include "engine/testing/engine_test.h"
#include "engine/ui/ui_module.h"
#include "input/view/construction_view.h"

namespace inputtest {
namespace {

using namespace Vt::GameSDK;

class ConstructionViewTest : public engine::testing::EngineTest {
 protected:
  void SetUp() override {
    EngineTest::SetUp();
    engine::Screen::setSize(kW, kH);
    app().scenes().add("View", 0, [this](engine::SceneBuilder& b) {
      ConstructionViewOptions o;
      o.startDistance = 20;
      o.fieldOfView = 30;
      o.regionSize = {200, 200};
      o.withInput = withInput;
      view = buildConstructionView(b, o);
    });
    startEmpty();
    step(3);
  }
  static constexpr int kW = 320, kH = 180;
  // Pixels per plane unit: the view is 2 tan(15 deg) 20 units high.
  static float ppu() { return kH / (2 * std::tan(15 * 3.14159265f / 180) * 20); }
  ConstructionView view;
  bool withInput = false;
};

// Drags over two frames with the mouse from `from` to `to` (engine devices and UI pointer).
class ConstructionViewInputTest : public ConstructionViewTest {
 protected:
  void SetUp() override {
    withInput = true;
    ConstructionViewTest::SetUp();
    engine::SceneObject::create("EventSystem").addComponent<engine::ui::EventSystem>();
    engine::SceneObject& canvas = engine::SceneObject::create("Canvas");
    canvas.addRectTransform();
    canvas.addComponent<engine::ui::Canvas>();
    engine::SceneObject& button = engine::SceneObject::create("Button", &canvas.transform());
    auto& rt = button.addRectTransform();
    rt.setAnchoredPosition({-120, 0});  // x 20..60, y 70..110
    rt.setSizeDelta({40, 40});
    button.addComponent<engine::ui::Image>();
    step(2);
  }
  void drag(engine::Vec2 from, engine::Vec2 to) {
    int frame = 0;
    app().setInputScript([&](std::int64_t) {
      engine::Mouse& m = engine::InputDevices::current().mouse();
      engine::ui::PointerInput& ui = engine::ui::PointerInput::current();
      const engine::Vec2 p = frame == 0 ? from : to;
      m.moveTo(p);
      ui.mouseMove(p);
      const bool down = frame < 2;
      m.setButton(0, down);
      ui.mouseButton(0, down);
      ++frame;
    });
    step(3);
    app().setInputScript(nullptr);
  }
};

TEST_F(ConstructionViewTest, GridLinesAndTheSnappedMarkerAreWhereThePoseSaysTheyAre) {
  ASSERT_TRUE(view.cursor && view.snapper && view.mover);
  EXPECT_EQ(view.mover->CameraCenterOnPlane(), (engine::Vec2{0, 0}));
  // The cursor a little off the plane point (2, 1): the marker snaps onto it.
  view.cursor->UpdatePosition({kW / 2 + ppu() * 2.3f, kH / 2 + ppu() * 1.2f}, false);
  step(2);
  const engine::Vec3 m = view.cursorMarker->transform().position();
  EXPECT_NEAR(m.x, 2, 1e-4);
  EXPECT_NEAR(m.y, 1, 1e-4);

  auto shot = engine::ui::renderCanvases(kW, kH);
  ASSERT_TRUE(shot);
  auto at = [&](int x, int yUp) { return shot->pixel(x, kH - 1 - yUp); };
  const engine::Color32 background = at(3, 3);
  // The marker's centre dot.
  const int mx = static_cast<int>(std::lround(kW / 2 + ppu() * 2)), my = static_cast<int>(std::lround(kH / 2 + ppu()));
  // The marker's pixels (ring and dot) centre on the snapped grid point.
  double sx = 0, sy = 0;
  int count = 0;
  for (int y = my - 12; y <= my + 12; ++y)
    for (int x = mx - 12; x <= mx + 12; ++x) {
      const engine::Color32 c = at(x, y);
      if (c.r > 200 && c.g > 150 && c.b < 100) {
        sx += x + 0.5;
        sy += y + 0.5;
        ++count;
      }
    }
  ASSERT_GT(count, 20);
  EXPECT_NEAR(sx / count, kW / 2 + ppu() * 2, 1.0);
  EXPECT_NEAR(sy / count, kH / 2 + ppu() * 1, 1.0);
  // A row away from the marker: lit columns only at the vertical grid lines.
  const int row = kH / 2 - static_cast<int>(ppu() * 2.5f);
  int lines = 0;
  for (int x = 0; x < kW; ++x) {
    const engine::Color32 c = at(x, row);
    if (c.r == background.r && c.g == background.g && c.b == background.b) continue;
    const float units = (x + 0.5f - kW / 2.0f) / ppu();
    EXPECT_NEAR(units, std::round(units), 1.0f / ppu() + 1e-3f) << "column " << x;
    ++lines;
  }
  const int expected = 2 * static_cast<int>(std::floor((kW / 2.0f) / ppu())) + 1;
  EXPECT_GE(lines, expected);
  EXPECT_LE(lines, 2 * expected);  // a line may touch two columns
}

TEST_F(ConstructionViewInputTest, ADragPansUnlessItStartsOnBlockingUi) {
  const engine::Vec2 start = view.mover->CameraCenterOnPlane();
  drag({40, 90}, {140, 90});  // pressed on the button
  EXPECT_EQ(view.mover->CameraCenterOnPlane(), start);
  drag({240, 90}, {140, 90});  // pressed on the plane
  EXPECT_NEAR(view.mover->CameraCenterOnPlane().x, start.x + 100 / ppu(), 1e-2);
}

// Under the construction maps the keys, sticks, wheel and triggers pan and zoom; while a menu's
// maps hold the keys and sticks (the pause), those walk the menu and leave the camera alone.
TEST_F(ConstructionViewInputTest, KeysSticksWheelAndTriggersPanAndZoom) {
  struct Case {
    const char* name;
    std::function<void(engine::InputDevices&)> hold;
    int panX;      // sign of the centre's x change
    int zoomOut;   // sign of the distance change
    bool inMenu;   // also while the menu's maps are on
  };
  const Case cases[] = {
      {"right arrow", [](engine::InputDevices& in) { in.keyboard().setKey(engine::Key::Right, true); }, 1, 0, false},
      {"left arrow", [](engine::InputDevices& in) { in.keyboard().setKey(engine::Key::Left, true); }, -1, 0, false},
      {"right stick", [](engine::InputDevices& in) {
         in.gamepads().setAxis(0, static_cast<int>(engine::GamepadAxis::RightX), 1.0f); }, 1, 0, false},
      {"wheel up", [](engine::InputDevices& in) { in.mouse().addWheel({0, 1}); }, 0, -1, true},
      {"right trigger", [](engine::InputDevices& in) {
         in.gamepads().setAxis(0, static_cast<int>(engine::GamepadAxis::TriggerRight), 1.0f); }, 0, -1, false},
      {"left trigger", [](engine::InputDevices& in) {
         in.gamepads().setAxis(0, static_cast<int>(engine::GamepadAxis::TriggerLeft), 1.0f); }, 0, 1, false},
      {"left stick", [](engine::InputDevices& in) {
         in.gamepads().setAxis(0, static_cast<int>(engine::GamepadAxis::LeftX), 1.0f); }, 0, 0, false},
  };
  engine::InputDevices::current().gamepads().connect(0, "Pad");
  step(1);
  auto& input = engine::actions::ActionInput::current();
  ASSERT_TRUE(input.ready());
  for (const char* category : {"Construction", "Menu"}) {
    for (engine::actions::Player* p : input.players()) {
      p->disableAllMaps();
      p->enableCategory(category);
    }
    const bool menu = std::string(category) == "Menu";
    for (const Case& c : cases) {
      SCOPED_TRACE(std::string(category) + ": " + c.name);
      view.mover->setCameraDistance(40);
      view.mover->setCameraCenterOnPlane({0, 0});
      const float d0 = view.mover->CameraDistance();
      const engine::Vec2 cursor0 = view.cursor->RawCursorPosition_SS();
      const Case* now = &c;
      app().setInputScript([&](std::int64_t) { now->hold(engine::InputDevices::current()); });
      step(5);
      app().setInputScript(nullptr);
      engine::InputDevices& in = engine::InputDevices::current();
      in.keyboard().setKey(engine::Key::Right, false);
      in.keyboard().setKey(engine::Key::Left, false);
      for (auto a : {engine::GamepadAxis::RightX, engine::GamepadAxis::LeftX, engine::GamepadAxis::TriggerLeft,
                     engine::GamepadAxis::TriggerRight})
        in.gamepads().setAxis(0, static_cast<int>(a), 0.0f);
      step(1);
      const bool takes = !menu || c.inMenu;
      const float dx = view.mover->CameraCenterOnPlane().x, dd = view.mover->CameraDistance() - d0;
      EXPECT_EQ((dx > 1e-3f) - (dx < -1e-3f), takes ? c.panX : 0) << dx;
      EXPECT_EQ((dd > 1e-3f) - (dd < -1e-3f), takes ? c.zoomOut : 0) << dd;
      if (std::string(c.name) == "left stick") {
        EXPECT_EQ(view.cursor->RawCursorPosition_SS().x > cursor0.x + 1e-3f, !menu) << "the stick moves the cursor";
      }
    }
  }
}

}  // namespace
}  // namespace inputtest

namespace inputtest {
namespace {

// With the construction maps switched on, the keys they bind move the camera and nothing else:
// WASD and the arrows pan, E and Q, "=" and "-" and the keypad's + and - zoom.
TEST_F(ConstructionViewInputTest, TheConstructionMapsKeysPanAndZoom) {
  auto& input = engine::actions::ActionInput::current();
  ASSERT_TRUE(input.ready());
  for (engine::actions::Player* p : input.players()) {
    p->disableAllMaps();
    p->enableCategory("Construction");
  }
  struct Case {
    engine::Key key;
    int panX, panY, zoomOut;
  };
  const Case cases[] = {
      {engine::Key::D, 1, 0, 0},      {engine::Key::A, -1, 0, 0},  {engine::Key::W, 0, 1, 0},
      {engine::Key::Down, 0, -1, 0},  {engine::Key::E, 0, 0, -1},  {engine::Key::Q, 0, 0, 1},
      {engine::Key::Equals, 0, 0, -1}, {engine::Key::Minus, 0, 0, 1}, {*engine::keyFromName("Keypad +"), 0, 0, -1},
      {*engine::keyFromName("Keypad -"), 0, 0, 1}, {engine::Key::Space, 0, 0, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(engine::keyName(c.key));
    view.mover->setCameraDistance(40);
    view.mover->setCameraCenterOnPlane({0, 0});
    const float d0 = view.mover->CameraDistance();
    app().setInputScript([&](std::int64_t) { engine::InputDevices::current().keyboard().setKey(c.key, true); });
    step(5);
    app().setInputScript(nullptr);
    engine::InputDevices::current().keyboard().setKey(c.key, false);
    step(1);
    const engine::Vec2 at = view.mover->CameraCenterOnPlane();
    const float dd = view.mover->CameraDistance() - d0;
    EXPECT_EQ((at.x > 1e-3f) - (at.x < -1e-3f), c.panX) << at.x;
    EXPECT_EQ((at.y > 1e-3f) - (at.y < -1e-3f), c.panY) << at.y;
    EXPECT_EQ((dd > 1e-3f) - (dd < -1e-3f), c.zoomOut) << dd;
  }
}

}  // namespace
}  // namespace inputtest
