#include <gtest/gtest.h>

#include <cstdlib>

#include "engine/core/scene_object.h"
#include "engine/render/camera.h"
#include "engine/testing/engine_test.h"
#include "engine/ui/graphic.h"
#include "framework/framework_types.h"
#include "framework/lookup/top_down_services_provider.h"
#include "framework/queue/dependency_synchronizer.h"
#include "simulation/simulation_types.h"
#include "tactics/characters/character_root_binding.h"
#include "tactics/tactics_types.h"
#include "tactics/widgets/character_render_texture_handler.h"

namespace {

using namespace Morn::Tactics;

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
  void SetUp() override {
    EngineTest::SetUp();
    Vt::Essentials::registerFrameworkTypes(app().types());
    registerSimulationTypes(app().types());
    registerTacticsTypes(app().types());
    startEmpty();
    engine::SceneObject& services = engine::SceneObject::create("Services");
    services.addComponent<Vt::Essentials::HierarchyServicesProvider>();
    engine::SceneObject& b = engine::SceneObject::create("Entry", &services.transform());
    b.setActive(false);
    entry = &b.addComponent<CharacterRootBinding>();
    entry->setInjectName("Entry");
    b.setActive(true);

    figure = &engine::SceneObject::create("Figure", &services.transform());
    figure->setActive(false);
    figure->addComponent<engine::Camera>();
    handler = &figure->addComponent<CharacterRenderTextureHandler>();
    handler->setInjectName("FigureTexture");
    handler->characterBindingName = "Entry";
    handler->referenceRenderScale = {160, 90};
    figure->setActive(true);

    engine::SceneObject& shown = engine::SceneObject::create("Shown", &services.transform());
    shown.setActive(false);
    image = &shown.addComponent<engine::ui::RawImage>();
    shown.addComponent<RenderTextureRawImage>().SourceName = "FigureTexture";
    shown.setActive(true);
    settle();
    anna._mainColor = {1.0f, 0.0f, 0.0f, 1.0f};
  }
  void settle() {
    step(2);
    Vt::Essentials::Dependency::DependencySynchronizer::runQueue();
  }

  CharacterRootBinding* entry = nullptr;
  engine::SceneObject* figure = nullptr;
  CharacterRenderTextureHandler* handler = nullptr;
  engine::ui::RawImage* image = nullptr;
  Character anna{"anna", "Anna"};
};

TEST_F(CharacterRenderTextureTest, TheFigureOfTheBoundCharacterIsPaintedAndShown) {
  const auto texture = handler->renderTexture();
  ASSERT_NE(texture, nullptr);
  const IntSize actual = handler->ActualRenderSize();
  ASSERT_GT(actual.y, 0);
  EXPECT_EQ(texture->height(), actual.y);
  EXPECT_EQ(texture->width(), CharacterRenderTextureHandler::neededSize(actual, {160, 90}).x);
  EXPECT_EQ(image->texture, nullptr) << "no character, nothing shown";
  const int cx = texture->width() / 2;
  EXPECT_EQ(texture->pixel(cx, texture->height() * 6 / 10).a, 0) << "nothing painted without a character";

  entry->setImmediate(&anna);
  settle();
  EXPECT_EQ(image->texture, texture);
  const engine::Color32 torso = texture->pixel(cx, texture->height() * 6 / 10);
  EXPECT_EQ(torso, (engine::Color32{255, 0, 0, 255}));
  const engine::Color32 head = texture->pixel(cx, texture->height() * 26 / 100);
  EXPECT_EQ(head.r, 255);
  EXPECT_GT(head.g, 90) << "the head is lighter";
  EXPECT_EQ(texture->pixel(1, 1).a, 0) << "the background stays clear";
  // For a look: FIGURE_PNG=path saves the painted figure.
  if (const char* path = std::getenv("FIGURE_PNG")) {
    EXPECT_TRUE(texture->savePng(path));
  }

  // Enabled again at the same size: the same texture.
  figure->setActive(false);
  settle();
  EXPECT_EQ(handler->renderTexture(), nullptr) << "released while disabled";
  figure->setActive(true);
  settle();
  ASSERT_NE(handler->renderTexture(), nullptr);
  EXPECT_EQ(image->texture, handler->renderTexture());
}

}  // namespace
