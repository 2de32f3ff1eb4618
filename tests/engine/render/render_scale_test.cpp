// Below full render scale the world is drawn into a smaller target and stretched over the
// camera's whole area; the UI still draws at the screen's resolution.
#include <gtest/gtest.h>

#include "engine/core/rect_transform.h"
#include "engine/core/scene_object.h"
#include "engine/drivers/headless_app.h"
#include "engine/render/camera.h"
#include "engine/render/quality_settings.h"
#include "engine/render/renderer.h"
#include "engine/ui/canvas.h"
#include "engine/ui/graphic.h"

namespace {

using namespace engine;

constexpr Color32 kRed{255, 0, 0, 255};
constexpr Color32 kGreen{0, 255, 0, 255};
constexpr Color32 kBlue{0, 0, 255, 255};

class RenderScaleTest : public ::testing::Test {
 protected:
  void SetUp() override {
    HeadlessConfig config;
    config.render = RenderMode::Software;
    config.width = 80;
    config.height = 60;
    app = std::make_unique<HeadlessApp>(config);
    app->scenes().add("Empty", 0, [](SceneBuilder&) {});
    app->start();
    app->step(1);
    // A red square of one unit at the origin in front of a green background.
    SceneObject& square = SceneObject::create("Square");
    auto tex = std::make_shared<Texture2D>(4, 4, Color32{255, 255, 255, 255});
    auto& sprite = square.addComponent<SpriteRenderer>();
    sprite.sprite = Sprite::create(tex, Rect(0, 0, 4, 4), {0.5f, 0.5f}, 4.0f);
    sprite.color = Color::red();
    SceneObject& cam = SceneObject::create("Camera");
    cam.transform().setPosition({0, 0, -10});
    camera = &cam.addComponent<Camera>();
    camera->orthographic = true;
    camera->orthographicSize = 1;
    camera->backgroundColor = Color::green();
    // A blue UI bar of one pixel's height at the bottom.
    SceneObject& canvas = SceneObject::create("Canvas");
    canvas.addRectTransform();
    canvas.addComponent<ui::Canvas>();
    SceneObject& bar = SceneObject::create("Bar", &canvas.transform());
    RectTransform& br = bar.addRectTransform();
    br.setAnchorMin({0, 0});
    br.setAnchorMax({1, 0});
    br.setPivot({0.5f, 0});
    br.setSizeDelta({0, 1});
    bar.addComponent<ui::Image>().color = Color::blue();
  }
  void TearDown() override {
    app.reset();
    QualitySettings::reset();
  }
  std::unique_ptr<HeadlessApp> app;
  Camera* camera = nullptr;
};

TEST_F(RenderScaleTest, AReducedScaleStillFillsTheScreenAndKeepsTheUiSharp) {
  for (float scale : {1.0f, 0.5f, 0.25f}) {
    SCOPED_TRACE(scale);
    QualitySettings::setRenderScale(scale);
    app->step(1);
    auto frame = app->lastFrame();
    ASSERT_TRUE(frame);
    EXPECT_EQ(frame->pixel(40, 30), kRed) << "the square in the middle";
    EXPECT_EQ(frame->pixel(2, 1), kGreen) << "the background up to the corners";
    EXPECT_EQ(frame->pixel(78, 57), kGreen);
    EXPECT_EQ(frame->pixel(2, 30), kGreen);
    // The one-pixel bar would be lost in a quarter-size target.
    EXPECT_EQ(frame->pixel(40, 59), kBlue) << "the UI at the screen's resolution";
  }
  EXPECT_FLOAT_EQ(QualitySettings::renderScale(), 0.25f);
  QualitySettings::setRenderScale(0.0f);
  EXPECT_FLOAT_EQ(QualitySettings::renderScale(), QualitySettings::kMinRenderScale) << "clamped";
}

}  // namespace
