// Cameras that render into textures: what they draw lands in the texture (not on the screen),
// a raw image shows it, and the pool hands textures back out by size.
#include <gtest/gtest.h>

#include "engine/core/rect_transform.h"
#include "engine/core/scene_object.h"
#include "engine/drivers/headless_app.h"
#include "engine/render/camera.h"
#include "engine/render/material.h"
#include "engine/render/render_device.h"
#include "engine/render/render_texture.h"
#include "engine/render/renderer.h"
#include "engine/ui/canvas.h"
#include "engine/ui/graphic.h"
#include "engine/ui/ui_module.h"

namespace {

using namespace engine;

// Sets up two cameras with opposite layer masks, so the red square can reach the screen only
// through the second one or through an image that shows its texture. Tests give that camera a
// target from the pool, step the app, and read the target back from the device next to the
// screen's last frame. The pool is static and shared between tests, so it is emptied around each
// fixture test and at both ends of the pool's own test. That last test needs no app.
constexpr int kHidden = 8;  // the layer only the texture's camera sees
constexpr Color32 kRed{255, 0, 0, 255};
constexpr Color32 kGreen{0, 255, 0, 255};

class RenderTextureTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // Textures left free by an earlier test could otherwise be handed out here with old contents.
    RenderTexturePool::clear();
    HeadlessConfig config;
    config.render = RenderMode::Software;
    config.width = 80;
    config.height = 60;
    app = std::make_unique<HeadlessApp>(config);
    app->scenes().add("Empty", 0, [](SceneBuilder&) {});
    app->start();
    app->step(1);

    // A red square of one unit at the origin, on the hidden layer.
    SceneObject& square = SceneObject::create("Square");
    square.setLayer(kHidden);
    // The texture is plain white, so the sprite's colour alone decides what is drawn; 4 pixels at
    // 4 pixels a unit make the square span -0.5 to 0.5.
    auto tex = std::make_shared<Texture2D>(4, 4, Color32{255, 255, 255, 255});
    auto& sprite = square.addComponent<SpriteRenderer>();
    sprite.sprite = Sprite::create(tex, Rect(0, 0, 4, 4), {0.5f, 0.5f}, 4.0f);
    sprite.color = Color::red();

    SceneObject& screenCam = SceneObject::create("ScreenCamera");
    screenCam.transform().setPosition({0, 0, -10});
    screen = &screenCam.addComponent<Camera>();
    screen->orthographic = true;
    screen->orthographicSize = 1;
    screen->backgroundColor = Color::green();
    screen->cullingMask = LayerMask{~(1u << kHidden)};

    SceneObject& figureCam = SceneObject::create("FigureCamera");
    figureCam.transform().setPosition({0, 0, -10});
    figure = &figureCam.addComponent<Camera>();
    figure->orthographic = true;
    // The view is 2 units high, so a target 32 pixels high has 16 pixels a unit and the square
    // covers columns and rows 8 to 23. With 16 pixels it covers 4 to 11.
    figure->orthographicSize = 1;
    figure->depth = 5;  // above the screen's camera, and still drawn first
    figure->backgroundColor = Color::clear();
    figure->cullingMask = LayerMask{1u << kHidden};
  }
  void TearDown() override {
    app.reset();
    RenderTexturePool::clear();
  }
  // The device is reached through the running app, so call this only between SetUp and TearDown.
  RenderDevice& device() { return *ui::presentDevice(); }

  std::unique_ptr<HeadlessApp> app;
  Camera* screen = nullptr;
  Camera* figure = nullptr;
};

TEST_F(RenderTextureTest, TheTargetCameraDrawsIntoItsTextureAndNotOnTheScreen) {
  auto target = RenderTexturePool::acquire(32, 32, 16);
  ASSERT_TRUE(target);
  figure->targetTexture = target;
  // The size follows the target as soon as it is assigned, before any frame has been drawn.
  EXPECT_EQ(figure->pixelWidth(), 32) << "the camera's screen is its texture";
  EXPECT_FLOAT_EQ(figure->aspect(), 1.0f);
  app->step(1);
  EXPECT_EQ(target->renderCount(), 1u);

  auto pixels = device().readPixels(*target);
  ASSERT_EQ(pixels->width(), 32);
  EXPECT_EQ(pixels->pixel(16, 16), kRed) << "the square in the middle";
  // Pixel 9 lies just inside the square's edge at 8 and pixel 6 just outside, so the pair checks
  // the scale as well as the place.
  EXPECT_EQ(pixels->pixel(9, 9), kRed);
  EXPECT_EQ(pixels->pixel(6, 16).a, 0) << "its own clear colour, transparent";
  EXPECT_EQ(pixels->pixel(1, 1).a, 0);

  auto frame = app->lastFrame();
  ASSERT_TRUE(frame);
  EXPECT_EQ(frame->pixel(40, 30), kGreen) << "the screen camera does not see the hidden layer";
  EXPECT_EQ(frame->pixel(2, 2), kGreen) << "the target camera neither clears nor draws on the screen";

  // Without a target the same camera draws on the screen again, over the other one.
  figure->targetTexture = nullptr;
  // An opaque background makes this camera's clear visible. Its depth of 5 puts it after the
  // screen camera, so blue replaces green at (2, 2).
  figure->backgroundColor = Color::blue();
  app->step(1);
  frame = app->lastFrame();
  EXPECT_EQ(frame->pixel(40, 30), kRed);
  EXPECT_EQ(frame->pixel(2, 2), (Color32{0, 0, 255, 255}));
}

TEST_F(RenderTextureTest, ClearFlagsOfTheTargetCamera) {
  auto target = RenderTexturePool::acquire(16, 16);
  figure->targetTexture = target;
  // Alpha 0.5 is stored as 128. Blending it over an empty target would have changed the blue as
  // well.
  figure->backgroundColor = Color(0, 0, 1, 0.5f);
  app->step(1);
  EXPECT_EQ(device().readPixels(*target)->pixel(0, 0), (Color32{0, 0, 255, 128})) << "taken as it is, not blended";

  // Nothing: what was drawn stays when the square moves away.
  figure->clearFlags = CameraClearFlags::Nothing;
  SceneObject::find("Square")->transform().setPosition({0.75f, 0, 0});
  // At 8 pixels a unit, 0.75 moves the square 6 columns, from 4..11 to 10..15, cut off by the
  // edge. Column 5 is thus covered by the old place alone and column 14 by the new one alone.
  app->step(1);
  auto pixels = device().readPixels(*target);
  EXPECT_EQ(pixels->pixel(5, 8), kRed) << "left from the frame before";
  EXPECT_EQ(pixels->pixel(14, 8), kRed) << "drawn at the new place";
  EXPECT_EQ(pixels->pixel(0, 0), (Color32{0, 0, 255, 128}));
}

TEST_F(RenderTextureTest, ARawImageShowsWhatTheCameraRendered) {
  auto target = RenderTexturePool::acquire(32, 32);
  figure->targetTexture = target;
  SceneObject& canvas = SceneObject::create("Canvas");
  canvas.addRectTransform();
  canvas.addComponent<ui::Canvas>();
  SceneObject& shown = SceneObject::create("Shown", &canvas.transform());
  RectTransform& rt = shown.addRectTransform();
  rt.setAnchorMin({0, 0});
  rt.setAnchorMax({0, 0});
  // Anchors and pivot at zero put the image in the canvas's bottom-left corner. Scaled from 32 to
  // 20 pixels, the square covers 5 to 14 of the image, so (10, 50) hits it and (1, 58) hits the
  // border.
  rt.setPivot({0, 0});
  rt.setSizeDelta({20, 20});
  auto& raw = shown.addComponent<ui::RawImage>();
  raw.renderTexture = target;
  // One step is enough: the camera with a target draws before the screen is composed, so the image
  // shows this frame's square and not the last one's.
  app->step(1);
  auto frame = app->lastFrame();
  // The image covers the bottom-left 20 x 20 pixels (rows counted from the top: 40..59).
  EXPECT_EQ(frame->pixel(10, 50), kRed) << "the square, in the middle of the image";
  EXPECT_EQ(frame->pixel(1, 58), kGreen) << "the texture's transparent border shows the screen";
  EXPECT_EQ(frame->pixel(40, 30), kGreen);

  // A texture no camera drew into shows nothing.
  raw.renderTexture = RenderTexturePool::acquire(8, 8);
  app->step(1);
  // This pixel was red a moment ago, so green proves that the old texture is no longer shown and
  // that the empty one adds no black box.
  EXPECT_EQ(app->lastFrame()->pixel(10, 50), kGreen);
}

TEST_F(RenderTextureTest, AResizedTargetIsANewTextureAndTheOldOneIsFreed) {
  auto small = RenderTexturePool::acquire(16, 16);
  figure->targetTexture = small;
  app->step(1);
  EXPECT_EQ(device().targetTextureCount(), 1u);
  EXPECT_EQ(device().readPixels(*small)->pixel(8, 8), kRed);

  auto large = RenderTexturePool::acquire(64, 32);
  figure->targetTexture = large;
  // The camera and this variable were the two holders here. Both must let go before the step, or
  // the small texture would stay alive and the count of 1 below would fail.
  small.reset();
  app->step(1);
  auto pixels = device().readPixels(*large);
  ASSERT_EQ(pixels->width(), 64);
  ASSERT_EQ(pixels->height(), 32);
  EXPECT_EQ(pixels->pixel(32, 16), kRed);
  // A 2:1 view of two units high: the one-unit square spans 16 x 16 pixels in the middle.
  EXPECT_EQ(pixels->pixel(25, 16), kRed);
  // Column 22 is just left of the square, which starts at 24. A view stretched from a square
  // target would make it 32 columns wide and cover this pixel.
  EXPECT_EQ(pixels->pixel(22, 16).a, 0);
  EXPECT_EQ(device().targetTextureCount(), 1u) << "the small one's device texture went with it";
}

TEST_F(RenderTextureTest, AMaterialHighlightAddsItsColourScaledByItsStrength) {
  auto target = RenderTexturePool::acquire(16, 16);
  figure->targetTexture = target;
  auto* sprite = SceneObject::find("Square")->getComponent<SpriteRenderer>();
  sprite->color = Color(0.5f, 0.2f, 0, 1);
  auto material = std::make_shared<Material>();
  sprite->sharedMaterial = material;
  // The cases share one material and run in order, so the one without highlight values must come
  // first. For strength 0.5, red is 0.5 + 0.5 x 0.5 = 0.75, or 191, and green is 0.2 + 0.5 x 0.4 =
  // 0.4, or 102.
  const struct {
    bool set;
    float strength;
    Color32 expected;
  } cases[] = {
      {false, 0, {128, 51, 0, 255}},     // no highlight values: the plain colour
      {true, 0, {128, 51, 0, 255}},      // strength 0: unchanged
      {true, 0.5f, {191, 102, 51, 255}}, // half of (0.5, 0.4, 0.4) added
      {true, 1, {255, 153, 102, 255}},   // red clamps at 1; alpha stays
  };
  for (const auto& c : cases) {
    if (c.set) {
      // The highlight's own alpha of 0.1 must have no effect; the check for 255 below would catch
      // it being added or blended in.
      material->setColor(Material::kHighlightColor, Color(0.5f, 0.4f, 0.4f, 0.1f));
      material->setFloat(Material::kHighlightStrength, c.strength);
    }
    app->step(1);
    const Color32 got = device().readPixels(*target)->pixel(8, 8);
    // A tolerance of 1 allows for rounding, as 0.5 x 255 is 127.5.
    EXPECT_NEAR(got.r, c.expected.r, 1) << c.strength;
    EXPECT_NEAR(got.g, c.expected.g, 1) << c.strength;
    EXPECT_NEAR(got.b, c.expected.b, 1) << c.strength;
    EXPECT_EQ(got.a, 255);
  }
}

TEST(RenderTexturePool, ReusesReleasedTexturesBySize) {
  // The counts below are exact, so the pool has to start from zero whatever ran before.
  RenderTexturePool::clear();
  auto a = RenderTexturePool::acquire(64, 32, 16);
  auto b = RenderTexturePool::acquire(64, 32, 16);
  ASSERT_TRUE(a && b);
  EXPECT_NE(a, b) << "a texture in use is never handed out twice";
  EXPECT_EQ(RenderTexturePool::createdCount(), 2u);
  // Kept to compare identity and never dereferenced, so it does not count as a holder of the
  // texture.
  const RenderTexture* first = a.get();
  RenderTexturePool::release(a);
  RenderTexturePool::release(a);
  EXPECT_EQ(RenderTexturePool::freeCount(), 1u) << "released twice, kept once";
  a.reset();

  // Size and depth must both match: swapped sides or another depth create a new texture, and the
  // last case gets the released one. That makes 2 + 2 = 4 created in total.
  const struct {
    int w, h, depth;
    bool reused;
  } cases[] = {{32, 64, 16, false}, {64, 32, 0, false}, {64, 32, 16, true}};
  for (const auto& c : cases) {
    auto t = RenderTexturePool::acquire(c.w, c.h, c.depth);
    ASSERT_TRUE(t);
    EXPECT_EQ(t->width(), c.w);
    EXPECT_EQ(t->height(), c.h);
    EXPECT_EQ(t.get() == first, c.reused) << c.w << "x" << c.h << " depth " << c.depth;
  }
  EXPECT_EQ(RenderTexturePool::createdCount(), 4u);
  EXPECT_EQ(RenderTexturePool::acquire(0, 10), nullptr) << "no empty textures";

  // Three more than the limit are released, and the pool also takes textures it did not create.
  // Its free list must stop at kMaxFree instead of growing.
  for (std::size_t i = 0; i < RenderTexturePool::kMaxFree + 3; ++i)
    RenderTexturePool::release(std::make_shared<RenderTexture>(8, 8));
  EXPECT_EQ(RenderTexturePool::freeCount(), RenderTexturePool::kMaxFree) << "the oldest are let go";
  RenderTexturePool::clear();
}

}  // namespace
