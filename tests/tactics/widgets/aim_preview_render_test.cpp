// What the tactic screen draws of the aim: the trajectory preview as a line in the world and a
// character figure on the overlay, rendered headlessly. AIM_PREVIEW_PNG=path saves the frame.
#include <gtest/gtest.h>

#include <cstdlib>

#include "engine/core/rect_transform.h"
#include "engine/core/scene_object.h"
#include "engine/render/camera.h"
#include "engine/render/renderer.h"
#include "engine/testing/engine_test.h"
#include "engine/ui/canvas.h"
#include "engine/ui/graphic.h"
#include "framework/framework_types.h"
#include "framework/lookup/top_down_services_provider.h"
#include "framework/queue/dependency_synchronizer.h"
#include "simulation/simulation_types.h"
#include "tactics/characters/character_root_binding.h"
#include "tactics/tactics_types.h"
#include "tactics/trajectory/trajectory_calculator.h"
#include "tactics/trajectory/trajectory_data_root_binding.h"
#include "tactics/trajectory/trajectory_line_renderer_feeder.h"
#include "tactics/widgets/character_render_texture_handler.h"
#include "tests/tactics/support/figure_render.h"

namespace {

using namespace Morn::Trajectory;

class AimPreviewRenderTest : public engine::testing::EngineTest {
 protected:
  // The pixel checks need a real picture, so the software renderer is switched on. The size of 400
  // x 300 is built into the numbers of the test: the world's centre falls on pixel (200, 150).
  engine::HeadlessConfig config() const override {
    engine::HeadlessConfig c = EngineTest::config();
    c.render = engine::RenderMode::Software;
    c.width = 400;
    c.height = 300;
    return c;
  }
  void SetUp() override {
    EngineTest::SetUp();
    Vt::Essentials::registerFrameworkTypes(app().types());
    registerSimulationTypes(app().types());
    registerTacticsTypes(app().types());
    startEmpty();
    services = &engine::SceneObject::create("Services");
    services->addComponent<Vt::Essentials::HierarchyServicesProvider>();
  }
  // The object is activated last, because the components read their inject name and binding names
  // when they start. The default configure does nothing, for components that need no more than a
  // name.
  template <class T, class F = void (*)(T&)>
  T& add(const char* name, F configure = [](T&) {}) {
    engine::SceneObject& o = engine::SceneObject::create(name, &services->transform());
    o.setActive(false);
    T& c = o.addComponent<T>();
    c.setInjectName(name);
    configure(c);
    o.setActive(true);
    return c;
  }
  // The queue runs after the two frames, so what it changes is not yet in the last frame drawn. A
  // caller that looks at pixels needs one more step.
  void settle() {
    step(2);
    Vt::Essentials::Dependency::DependencySynchronizer::runQueue();
  }

  engine::SceneObject* services = nullptr;
};

TEST_F(AimPreviewRenderTest, PreviewLineAndFigureShowOnScreen) {
  auto& cam = engine::SceneObject::create("Camera");
  cam.transform().setPosition({0.0f, 0.0f, -10.0f});
  auto& camera = cam.addComponent<engine::Camera>();
  camera.orthographic = true;
  // The orthographic size is half the view's height: 300 px / (2 x 5) = 30 px per unit. pixelAt
  // below relies on this scale.
  camera.orthographicSize = 5.0f;  // 30 px per unit
  camera.backgroundColor = {0.55f, 0.72f, 0.86f, 1};

  auto& binding = add<TrajectoryDataRootBinding>("Trajectory", [](auto& b) { b.bindNewDataOnAwake = true; });
  // The calculator finds its data by the name given to the binding above, so the two strings must
  // stay equal.
  auto& calculator = add<TrajectoryCalculator>("Calculator", [](auto& c) { c.trajectoryDataRootBindingName = "Trajectory"; });
  engine::SceneObject& line = engine::SceneObject::create("PreviewLine", &services->transform());
  line.setActive(false);
  auto& renderer = line.addComponent<engine::LineRenderer>();
  renderer.startWidth = renderer.endWidth = 0.15f;
  renderer.startColor = {1.0f, 0.85f, 0.1f, 1.0f};
  renderer.endColor = {1.0f, 0.85f, 0.1f, 0.4f};
  line.addComponent<TrajectoryLineRendererFeeder>();
  line.setActive(true);

  // The figure: a block far away on its own layer, which only the figure camera sees.
  figuretest::figureBlock("FigureBlock", {1000, 0, 0}, {0.8f, 0.2f, 0.3f, 1});
  engine::SceneObject& figureCam = engine::SceneObject::create("FigureCamera", &services->transform());
  figureCam.setActive(false);
  // The camera stands in front of the block at x = 1000, far outside the main camera's view of
  // about 13 units. Red in the portrait can therefore have come only through the texture.
  figureCam.transform().setPosition({1000, 0, -10});
  figuretest::addFigureCamera(figureCam);
  auto& handler = figureCam.addComponent<Morn::Tactics::CharacterRenderTextureHandler>();
  handler.setInjectName("Figure");
  // This gives an aspect and not a size in pixels. It matches the portrait's 96 x 54, so the
  // figure is not stretched.
  handler.referenceRenderScale = {16, 9};
  figureCam.setActive(true);

  engine::SceneObject& canvas = engine::SceneObject::create("Canvas");
  canvas.addRectTransform();
  canvas.addComponent<engine::ui::Canvas>();
  engine::SceneObject& portrait = engine::SceneObject::create("Portrait", &canvas.transform());
  auto& rt = portrait.addRectTransform();
  // Anchors and pivot sit in the top-left corner and y points up, so an offset of (10, -10) places
  // the portrait at pixels 10 to 106 across and 10 to 64 down.
  rt.setAnchorMin({0, 1});
  rt.setAnchorMax({0, 1});
  rt.setPivot({0, 1});
  rt.setAnchoredPosition({10, -10});
  rt.setSizeDelta({96, 54});
  portrait.setActive(false);
  auto& raw = portrait.addComponent<engine::ui::RawImage>();
  portrait.addComponent<Morn::Tactics::RenderTextureRawImage>().SourceName = "Figure";
  portrait.setActive(true);
  settle();

  TrajectoryData* data = binding.data();
  ASSERT_NE(data, nullptr);
  data->Force = {6, 8};
  data->Origin = {-5, -3, 0};
  data->setChanged();
  settle();
  // One more frame draws the line and the portrait with what the queue has just changed.
  step(1);
  ASSERT_NE(raw.renderTexture, nullptr);

  auto frame = app().lastFrame();
  ASSERT_TRUE(frame);
  const auto& pts = calculator.TrajectoryPoints();
  // Guards the index used below and makes sure that point 10 lies in the early part of the line,
  // where the end colour's lower alpha has little effect.
  ASSERT_GT(pts.size(), 30u);
  // Pixel rows count downwards while world y points up, so y is subtracted. The origin (-5, -3)
  // becomes pixel (200 - 150, 150 + 90) = (50, 240).
  auto pixelAt = [&](engine::Vec2 world) {
    return frame->pixel(static_cast<int>(200.0f + 30.0f * world.x), static_cast<int>(150.0f - 30.0f * world.y));
  };
  const engine::Color32 sky = engine::Color32::from(camera.backgroundColor);
  const engine::Vec2 origin{-5, -3};
  // The calculator's points are relative to the origin, so it has to be added to get a world
  // position.
  const engine::Color32 early = pixelAt(origin + pts[10]);
  // The bounds separate line and sky: the line starts with red 255 and blue about 26, while the
  // sky has red about 140 and blue about 219.
  EXPECT_GT(early.r, 200) << "the line is drawn along the path";
  EXPECT_LT(early.b, 120);
  EXPECT_EQ(pixelAt(origin + pts[10] + engine::Vec2{0, 1.0f}), sky) << "and nowhere beside it";
  // The figure in the portrait (top-left corner, 96 x 54), the screen around it.
  EXPECT_NE(frame->pixel(10 + 48, 10 + 33), sky);
  // The block's red is about 204 and the sky's about 140, so 150 tells the figure from the
  // background.
  EXPECT_GT(frame->pixel(10 + 48, 10 + 33).r, 150);
  EXPECT_EQ(frame->pixel(10 + 3, 10 + 3), sky) << "the texture's clear background shows what lies below";
  if (const char* path = std::getenv("AIM_PREVIEW_PNG")) {
    EXPECT_TRUE(app().saveLastFrame(path));
  }
}

}  // namespace
