// The figure texture: the camera on the handler's object renders into a pooled texture of the
// reference aspect at the camera's height, which a raw image shows; it is kept while the size
// stays and given back to the pool on disable.
#include <gtest/gtest.h>

#include <cstdlib>

#include "engine/core/scene_object.h"
#include "engine/platform/screen.h"
#include "engine/render/camera.h"
#include "engine/render/render_device.h"
#include "engine/render/render_texture.h"
#include "engine/render/renderer.h"
#include "engine/testing/engine_test.h"
#include "engine/ui/graphic.h"
#include "engine/ui/ui_module.h"
#include "framework/framework_types.h"
#include "framework/lookup/top_down_services_provider.h"
#include "framework/queue/dependency_synchronizer.h"
#include "simulation/simulation_types.h"
#include "tactics/tactics_types.h"
#include "tactics/widgets/character_render_texture_handler.h"
#include "tests/tactics/support/figure_render.h"

namespace {

using namespace Morn::Tactics;

// The height is kept and the width follows from the reference: 1000 x 1920 / 1080 = 1777.8,
// rounded to 1778. The actual width has no say, so it may shrink (2400 to 1920) or grow (1000 to
// 1778). An empty size stays empty.
TEST(CharacterRenderTextureSize, KeepsTheReferenceAspectAtTheRenderedHeight) {
  const struct {
    IntSize actual, expected;
  } cases[] = {
      {{2400, 1080}, {1920, 1080}},
      {{1024, 576}, {1024, 576}},  // a 1280 x 720 camera at render scale 0.8
      {{1000, 1000}, {1778, 1000}},
      {{0, 0}, {0, 0}},
  };
  for (const auto& c : cases) {
    const IntSize s = CharacterRenderTextureHandler::neededSize(c.actual, {1920, 1080});
    EXPECT_EQ(s, c.expected) << c.actual.x << " x " << c.actual.y;
  }
}

class CharacterRenderTextureTest : public engine::testing::EngineTest {
 protected:
  // Reading pixels back needs the software renderer. The height of 180 is the one the expected
  // texture sizes are worked out from.
  engine::HeadlessConfig config() const override {
    engine::HeadlessConfig c = EngineTest::config();
    c.render = engine::RenderMode::Software;
    c.width = 320;
    c.height = 180;
    return c;
  }
  void SetUp() override {
    EngineTest::SetUp();
    // The pool is shared by the whole process, and the tests count its free and created textures,
    // so it must start empty.
    engine::RenderTexturePool::clear();
    Vt::Essentials::registerFrameworkTypes(app().types());
    registerSimulationTypes(app().types());
    registerTacticsTypes(app().types());
    startEmpty();
    engine::SceneObject& services = engine::SceneObject::create("Services");
    services.addComponent<Vt::Essentials::HierarchyServicesProvider>();

    // A red block far from everything else, on the figures' layer.
    figuretest::figureBlock("Block", {500, 0, 0}, engine::Color::red());

    figure = &engine::SceneObject::create("Figure", &services.transform());
    // The camera, the handler and its reference size are in place before activation, since the
    // handler takes its texture and sets the camera's target once it is enabled.
    figure->setActive(false);
    figure->transform().setPosition({500, 0, -10});
    camera = &figuretest::addFigureCamera(*figure);
    handler = &figure->addComponent<CharacterRenderTextureHandler>();
    handler->setInjectName("FigureTexture");
    // An aspect of 4:3, unlike the screen's 16:9, so that a texture simply as large as the screen
    // would be noticed: 180 x 160 / 120 gives 240 and not 320.
    handler->referenceRenderScale = {160, 120};
    figure->setActive(true);

    engine::SceneObject& shown = engine::SceneObject::create("Shown", &services.transform());
    shown.setActive(false);
    image = &shown.addComponent<engine::ui::RawImage>();
    shown.addComponent<RenderTextureRawImage>().SourceName = "FigureTexture";
    shown.setActive(true);
    settle();
  }
  void TearDown() override {
    EngineTest::TearDown();
    // Cleared after the engine is down, because disabling a handler gives its texture back to the
    // pool and would fill it again.
    engine::RenderTexturePool::clear();
  }
  void settle() {
    step(2);
    Vt::Essentials::Dependency::DependencySynchronizer::runQueue();
  }

  engine::SceneObject* figure = nullptr;
  engine::Camera* camera = nullptr;
  CharacterRenderTextureHandler* handler = nullptr;
  engine::ui::RawImage* image = nullptr;
};

TEST_F(CharacterRenderTextureTest, TheCameraRendersTheFigureIntoAPooledTextureThatTheImageShows) {
  const auto texture = handler->renderTexture();
  ASSERT_NE(texture, nullptr);
  EXPECT_EQ(texture->height(), 180) << "the camera's height";
  EXPECT_EQ(texture->width(), 240) << "at the reference aspect";
  EXPECT_EQ(texture->depthBits(), 16);
  EXPECT_EQ(texture->format(), engine::RenderTextureFormat::R8G8B8A8_UNorm);
  EXPECT_EQ(camera->targetTexture, texture);
  EXPECT_EQ(handler->data(), texture);
  EXPECT_EQ(image->renderTexture, texture);
  // The handler's own texture has become the camera's size. This is stable: 240 x 180 already has
  // the reference aspect, so working out the needed size again gives the same result and no new
  // texture.
  EXPECT_EQ(handler->ActualRenderSize(), (IntSize{240, 180})) << "with a target the camera's view is its texture";

  ASSERT_GT(texture->renderCount(), 0u);
  // The block stands at x = 500 straight in front of the camera, so it covers the centre (120,
  // 90), while the corner shows the clear colour with alpha 0.
  auto pixels = engine::ui::presentDevice()->readPixels(*texture);
  EXPECT_EQ(pixels->pixel(120, 90), (engine::Color32{255, 0, 0, 255})) << "the block in the middle";
  EXPECT_EQ(pixels->pixel(5, 5).a, 0) << "around it the camera's clear colour";
  EXPECT_NE(app().lastFrame()->pixel(160, 90), (engine::Color32{255, 0, 0, 255})) << "not on the screen";
  if (const char* path = std::getenv("FIGURE_PNG")) {
    EXPECT_TRUE(pixels->savePng(path));
  }
}

TEST_F(CharacterRenderTextureTest, DisablingGivesTheTextureBackAndEnablingAtTheSameSizeTakesItAgain) {
  // Holding the pointer keeps the texture alive, so the later comparison means the same object and
  // not a new one at the same address.
  const std::shared_ptr<engine::RenderTexture> first = handler->renderTexture();
  ASSERT_NE(first, nullptr);
  const std::size_t created = engine::RenderTexturePool::createdCount();
  figure->setActive(false);
  settle();
  EXPECT_EQ(handler->renderTexture(), nullptr);
  EXPECT_EQ(camera->targetTexture, nullptr);
  EXPECT_EQ(image->renderTexture, nullptr) << "nothing shown while disabled";
  // The one free texture is the one just given back: it waits in the pool and is not destroyed.
  EXPECT_EQ(engine::RenderTexturePool::freeCount(), 1u);

  figure->setActive(true);
  settle();
  EXPECT_EQ(handler->renderTexture(), first) << "the same size gives the same texture back";
  // An unchanged count shows that the texture came out of the pool and that none was created in
  // between.
  EXPECT_EQ(engine::RenderTexturePool::createdCount(), created);
  EXPECT_EQ(image->renderTexture, first);

  // Another screen size: a texture of the new height.
  figure->setActive(false);
  // The size changes while the handler is disabled, so the new height is picked up on enabling: 90
  // x 160 / 120 gives a width of 120.
  engine::Screen::setSize(320, 90);
  figure->setActive(true);
  settle();
  ASSERT_NE(handler->renderTexture(), nullptr);
  EXPECT_EQ(handler->renderTexture()->height(), 90);
  EXPECT_EQ(handler->renderTexture()->width(), 120);
  EXPECT_EQ(engine::RenderTexturePool::freeCount(), 1u) << "the old size waits in the pool";
  EXPECT_EQ(camera->targetTexture, handler->renderTexture());
  EXPECT_EQ(image->renderTexture, handler->renderTexture());
}

TEST_F(CharacterRenderTextureTest, RecreatingReleasesTheOldTextureAndRetargetsTheCamera) {
  const std::shared_ptr<engine::RenderTexture> old = handler->renderTexture();
  // A size other than the current 240 x 180, so the pool has no match and a different texture must
  // come out, while the old one becomes free.
  handler->RecreateRenderTexture({64, 48});
  // The frames are needed for the camera to draw into the new texture, and the queue for the image
  // to learn of it.
  settle();
  ASSERT_NE(handler->renderTexture(), nullptr);
  EXPECT_NE(handler->renderTexture(), old);
  EXPECT_EQ(camera->targetTexture, handler->renderTexture());
  EXPECT_EQ(image->renderTexture, handler->renderTexture()) << "the change reaches the image";
  EXPECT_EQ(engine::RenderTexturePool::freeCount(), 1u);
  auto pixels = engine::ui::presentDevice()->readPixels(*handler->renderTexture());
  EXPECT_EQ(pixels->pixel(32, 24), (engine::Color32{255, 0, 0, 255})) << "the camera draws into the new one";

  // Checked without settle(): the texture and the camera's target are dropped within the call, so
  // the camera is not left pointing at a texture the handler no longer holds.
  handler->RecreateRenderTexture({0, 0});
  EXPECT_EQ(handler->renderTexture(), nullptr) << "an empty size takes none";
  EXPECT_EQ(camera->targetTexture, nullptr);
}

}  // namespace
