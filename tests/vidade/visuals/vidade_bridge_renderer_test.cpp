// Bridge drawing: the stored link colour channels, and the mesh the renderer builds for links,
// joints, previews and a loaded bridge under simulation.
#include "vidade/visuals/vidade_bridge_renderer.h"

#include <gtest/gtest.h>

#include "tests/vidade/support/vidade_test.h"
#include "vidade/builder/vidade_builder.h"
#include "vidade/visuals/vidade_link_color.h"

namespace vidadetest {
namespace {

TEST(VidadeLinkColor, ChannelsClampScaleAndRoundHalfToEven) {
  struct Case {
    float in;
    int out;
  } cases[] = {{-1.0f, 0}, {0.0f, 0}, {1.0f, 255}, {2.0f, 255}, {0.5f, 128}, {0.25f, 64}};
  // 0.5 * 255 = 127.5 rounds to the even 128; 0.25 * 255 = 63.75 rounds to 64.
  for (const Case& c : cases) EXPECT_EQ(V::linkColorChannel(c.in), c.out) << c.in;
  EXPECT_EQ(V::linkColorChannel(std::nanf("")), 0);
}

TEST(VidadeLinkColor, RedIsTheLoadGreenTheSagBlueTheTextureScaleOrHeight) {
  V::LinkColorInput beam{.breakFactor = 0.25f, .textureScaleU = 50.0f};
  engine::Color c = V::linkBaseColor(beam);
  EXPECT_FLOAT_EQ(c.r, 0.75f);
  EXPECT_FLOAT_EQ(c.g, 1.0f);
  EXPECT_FLOAT_EQ(c.b, 0.5f);
  EXPECT_EQ(V::linkVertexColor(c, false, 2.0f), (engine::Color32{191, 255, 128, 255}));

  V::LinkColorInput cable{.breakFactor = 0.5f, .cable = true, .sagStrength = 2.5f};
  c = V::linkBaseColor(cable);
  EXPECT_FLOAT_EQ(c.g, 0.25f);
  // A cable's blue is each vertex's height / 3, clamped.
  EXPECT_EQ(V::linkVertexColor(c, true, 1.5f).b, 128);
  EXPECT_EQ(V::linkVertexColor(c, true, 9.0f).b, 255);
  EXPECT_EQ(V::linkVertexColor(c, true, -1.0f).b, 0);

  // A broken link reads as unloaded; an overload is clamped.
  EXPECT_FLOAT_EQ(V::linkBaseColor({.breakFactor = 0.9f, .broken = true}).r, 1.0f);
  EXPECT_FLOAT_EQ(V::linkBaseColor({.breakFactor = 3.0f}).r, 0.0f);
}

TEST(VidadeLinkColor, SmallChangesAreNotRewrittenAndTheTintTurnsRedUnderLoad) {
  EXPECT_FALSE(V::linkColorChanged({1, 1, 1, 1}, {1.0f - 1.0f / 512, 1, 1, 0}));
  EXPECT_TRUE(V::linkColorChanged({1, 1, 1, 1}, {1.0f - 1.0f / 64, 1, 1, 1}));
  const engine::Color wood{0.7f, 0.5f, 0.3f, 1};
  const engine::Color idle = V::displayColor(wood, {1, 1, 1, 1}, 0.0f);
  const engine::Color loaded = V::displayColor(wood, {0.1f, 1, 1, 1}, 0.0f);
  EXPECT_FLOAT_EQ(idle.r, wood.r);
  EXPECT_GT(loaded.r, idle.r);
  EXPECT_LT(loaded.g, idle.g);
  EXPECT_FLOAT_EQ(V::displayColor(wood, {1, 1, 1, 1}, 0.5f).a, 0.5f);
}

class VidadeBridgeRendererTest : public VidadeTest {
 protected:
  void SetUp() override {
    VidadeTest::SetUp();
    makeBridgeLevel();
    auto& o = engine::SceneObject::create("BridgeRenderer");
    renderer = &o.addComponent<V::VidadeBridgeRenderer>();
    step(1);
  }
  V::VidadeBridgeRenderer* renderer = nullptr;
};

TEST_F(VidadeBridgeRendererTest, LinksAreQuadsAndJointsDiscsInOneMesh) {
  renderer->rebuild();
  EXPECT_EQ(renderer->mesh().vertices.size(), 0u);
  anchor({0, 0});
  build({0, 0}, {2, 0});
  build({2, 0}, {4, 1});
  renderer->rebuild();
  EXPECT_EQ(renderer->drawnLinks(), 2);
  EXPECT_EQ(renderer->drawnJoints(), 3);
  const auto& m = renderer->mesh();
  const std::size_t disc = 1 + static_cast<std::size_t>(renderer->look.discSegments);
  EXPECT_EQ(m.vertices.size(), 2 * 4 + 3 * disc);
  EXPECT_EQ(m.colors.size(), m.vertices.size());
  EXPECT_EQ(m.triangles.size(), 2 * 6 + 3 * 3 * (disc - 1));
  for (int t : m.triangles) ASSERT_LT(static_cast<std::size_t>(t), m.vertices.size());
  // The first quad spans the link from (0, 0) to (2, 0), its width across.
  EXPECT_NEAR(m.vertices[0].x, 0.0f, 1e-4f);
  EXPECT_NEAR(m.vertices[2].x, 2.0f, 1e-4f);
  EXPECT_NEAR(m.vertices[1].y - m.vertices[0].y, renderer->look.linkWidth, 1e-4f);
  // Built again with the same bridge, the buffers keep their size and capacity.
  const std::size_t capacity = m.vertices.capacity();
  renderer->rebuild();
  EXPECT_EQ(m.vertices.capacity(), capacity);
  EXPECT_EQ(m.vertices.size(), 2 * 4 + 3 * disc);
}

TEST_F(VidadeBridgeRendererTest, ADraggedLinkShowsItsPreviewAndStrutsToTheJointsInReach) {
  anchor({0, 0});
  anchor({2, 1});
  anchor({20, 0});  // out of reach
  woodConfig->autoBuildConfig = woodConfig.get();  // struts of the same material
  auto& o = engine::SceneObject::create("Builder");
  auto& builder = o.addComponent<V::VidadeBuilder>();
  step(2);
  builder.prepareBuildingElement(jointAt({0, 0}), woodConfig);
  builder.updateElementEndPoint({0, 2}, true);
  renderer->rebuild();
  EXPECT_EQ(renderer->drawnStrutPreviews(), 1);
  EXPECT_EQ(renderer->drawnLinks(), 0);
  EXPECT_EQ(V::VidadeJointReachHandler::inReachJoints().size(), 1u);
  EXPECT_EQ(V::VidadeLinkComponent::previewLinksRegistry().elements.size(), 1u);
  // Three anchors and the loose end; the preview quad and the one strut in reach.
  EXPECT_EQ(renderer->drawnJoints(), 3);
  const std::size_t disc = 1 + static_cast<std::size_t>(renderer->look.discSegments);
  EXPECT_EQ(renderer->mesh().vertices.size(), 4 * disc + 2 * 4);
  builder.cancelBuild();
  renderer->rebuild();
  EXPECT_EQ(renderer->drawnStrutPreviews(), 0);
  EXPECT_EQ(renderer->mesh().vertices.size(), 3 * disc);
}

TEST_F(VidadeBridgeRendererTest, ALoadedBridgeUnderSimulationIsTintedByItsLoad) {
  anchor({0, 0});
  anchor({4, 0});
  woodConfig->physicsParams.breakForceStretching = woodConfig->physicsParams.breakForceCompressing = 200.0f;
  setBridge([this] {
    build({0, 0}, {2, 0});
    build({2, 0}, {4, 0});
  });
  setState("SimulateMode");
  step(40);
  drain();
  ASSERT_GT(Vt::GameSDK::ConsistentPhysics::PhysicsStepper::step(), 0);
  renderer->rebuild();
  ASSERT_EQ(renderer->drawnLinks(), 2);
  // Sagging under their own weight, the links carry some load: their tint leaves the wood colour.
  const engine::Color wood = renderer->look.wood;
  const engine::Color shown = renderer->mesh().colors[1];
  EXPECT_GT(links()[0]->lastBreakFactor, 0.01f) << links()[0]->lastBreakFactor;
  EXPECT_LT(shown.g, std::min(1.0f, wood.g * 1.15f) - 0.005f);
}

TEST_F(VidadeBridgeRendererTest, ABrokenLinkFallsFadingAndIsGoneAfterTheDissolveTime) {
  Vt::VidadePhysics::VidadeLinkParameters weak = wood();
  weak.breakForceStretching = weak.breakForceCompressing = 5.0f;
  weak.massPerLength = 5.0f;
  auto weakConfig = makeLinkConfig(4, weak);
  manager->setAvailableLinkElements({weakConfig});
  anchor({0, 0});
  setBridge([this, weakConfig] { build({0.0f, 0.0f}, {2.0f, 0.0f}, weakConfig); });
  setState("SimulateMode");
  ASSERT_TRUE(app().stepUntil([] { return !links().empty() && links()[0]->isBroken(); }, 200));
  const float brokeAt = Vt::GameSDK::ConsistentPhysics::PhysicsStepper::time();
  step(10);
  renderer->rebuild();
  ASSERT_EQ(renderer->drawnLinks(), 1);
  const float alpha = renderer->mesh().colors[0].a;
  EXPECT_LT(alpha, 1.0f);
  EXPECT_GT(alpha, 0.0f);
  ASSERT_TRUE(app().stepUntil(
      [&] { return Vt::GameSDK::ConsistentPhysics::PhysicsStepper::time() - brokeAt > renderer->look.dissolveDuration + 0.05f; },
      400));
  renderer->rebuild();
  EXPECT_EQ(renderer->drawnLinks(), 0);
}

}  // namespace
}  // namespace vidadetest
