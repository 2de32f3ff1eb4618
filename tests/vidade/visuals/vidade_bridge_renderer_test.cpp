// Bridge drawing: the stored link colour channels, and the mesh the renderer builds for links,
// joints, previews and a loaded bridge under simulation.
#include "vidade/visuals/vidade_bridge_renderer.h"

#include <gtest/gtest.h>

#include <cmath>

#include "tests/vidade/support/vidade_test.h"
#include "vidade/builder/vidade_builder.h"
#include "vidade/visuals/auto_strut_preview_handler.h"
#include "vidade/visuals/strut_preview_line_renderer_feeder.h"
#include "vidade/visuals/vidade_joint_root_binding.h"
#include "vidade/visuals/vidade_link_color.h"
#include "vidade/visuals/vidade_link_color_handler.h"
#include "vidade/visuals/vidade_link_dissolver.h"
#include "vidade/visuals/vidade_link_dissolver_material_property.h"
#include "engine/render/renderer.h"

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
  // A config of `style` with its own template; cables get the cable config type.
  std::shared_ptr<V::VidadeLinkElementConfig> styled(int id, V::VidadeLinkElementConfig::DrawStyle style) {
    std::shared_ptr<V::VidadeLinkElementConfig> c = makeLinkConfig(id, wood());
    if (style == V::VidadeLinkElementConfig::DrawStyle::Cable) {
      auto cable = std::make_shared<V::VidadeCableElementConfig>();
      static_cast<V::VidadeLinkElementConfig&>(*cable) = *c;
      cable->prefab->getComponent<V::VidadeLinkComponent>()->elementConfig = cable;
      c = cable;
    }
    c->drawStyle = style;
    return c;
  }
  // The drawn colour of the link's first vertex (its shaded bottom edge).
  engine::Color drawnColorOf(int drawn) const {
    return renderer->mesh().colors[static_cast<std::size_t>(renderer->spanOfLink(drawn).firstVertex)];
  }
  V::VidadeBridgeRenderer* renderer = nullptr;
};

TEST_F(VidadeBridgeRendererTest, WoodIsPlanksSteelAGirderACableAThinLineAndJointsBoltedDiscs) {
  renderer->rebuild();
  EXPECT_EQ(renderer->mesh().vertices.size(), 0u);
  using Style = V::VidadeLinkElementConfig::DrawStyle;
  auto steel = styled(5, Style::Girder);
  auto cable = styled(6, Style::Cable);
  manager->setAvailableLinkElements({woodConfig, steel, cable});
  anchor({0, 0});
  build({0, 0}, {2, 0});
  build({2, 0}, {4, 0}, steel);
  build({4, 0}, {6, 2}, cable);
  renderer->rebuild();
  ASSERT_EQ(renderer->drawnLinks(), 3);
  EXPECT_EQ(renderer->drawnJoints(), 4);
  const auto& m = renderer->mesh();
  // Two units of wood: a dark backing and four planks; steel: two flanges and a web; the cable
  // one quad per segment of its sag.
  EXPECT_EQ(renderer->spanOfLink(0).vertexCount, 4 * (1 + 4));
  const int bays = static_cast<int>(std::lround(2.0f / (renderer->look.girderWidth * 1.4f)));
  EXPECT_EQ(renderer->spanOfLink(1).vertexCount, 4 * (2 + bays));
  EXPECT_EQ(renderer->spanOfLink(2).vertexCount, 4 * V::kCableMeshSegments);
  // Each joint: a dark rim and its face.
  const std::size_t disc = 1 + static_cast<std::size_t>(renderer->look.discSegments);
  const int linkVertices = renderer->spanOfLink(2).firstVertex + renderer->spanOfLink(2).vertexCount;
  EXPECT_EQ(m.vertices.size(), static_cast<std::size_t>(linkVertices) + 4 * 2 * disc);
  EXPECT_EQ(m.colors.size(), m.vertices.size());
  for (int t : m.triangles) ASSERT_LT(static_cast<std::size_t>(t), m.vertices.size());
  // The plank deck is linkWidth deep, the girder's flanges girderWidth apart, the cable thin.
  auto depth = [&](int drawn) {
    const auto span = renderer->spanOfLink(drawn);
    float lo = 1e9f, hi = -1e9f;
    for (int k = span.firstVertex; k < span.firstVertex + span.vertexCount; ++k) {
      lo = std::min(lo, m.vertices[static_cast<std::size_t>(k)].y);
      hi = std::max(hi, m.vertices[static_cast<std::size_t>(k)].y);
    }
    return hi - lo;
  };
  EXPECT_NEAR(depth(0), renderer->look.linkWidth, 1e-4f);
  EXPECT_NEAR(depth(1), renderer->look.girderWidth, 1e-4f);
  // The three materials differ in colour too.
  const engine::Color w = renderer->linkColor(*links()[0]), s = renderer->linkColor(*links()[1]),
                      c = renderer->linkColor(*links()[2]);
  auto differ = [](engine::Color a, engine::Color b) {
    return std::fabs(a.r - b.r) + std::fabs(a.g - b.g) + std::fabs(a.b - b.b) > 0.15f;
  };
  EXPECT_TRUE(differ(w, s));
  EXPECT_TRUE(differ(w, c));
  EXPECT_TRUE(differ(s, c));
  // Built again with the same bridge, the buffers keep their size and capacity.
  const std::size_t size = m.vertices.size(), capacity = m.vertices.capacity();
  renderer->rebuild();
  EXPECT_EQ(m.vertices.capacity(), capacity);
  EXPECT_EQ(m.vertices.size(), size);
}

// The stored channels and the drawn colour for a table of loads, written by the colour
// handler's rule; changes under 1/128 are not written again.
TEST_F(VidadeBridgeRendererTest, TheLoadColourRulesAsATableAgainstTheDrawnColour) {
  anchor({0, 0});
  V::VidadeLinkComponent* link = build({0, 0}, {2, 0});
  ASSERT_NE(link, nullptr);
  link->textureScaleU = 50.0f;
  struct Case {
    float factor;
    int red;        // the stored red channel
    bool rewrites;  // from the case before
  } cases[] = {
      {0.0f, 255, true},    // first write creates the array
      {0.5f, 128, true},    // 127.5 rounds to even
      {0.295f, 181, true},  // 0.705 x 255 = 179.8 ... 180? see below
      {0.300f, 179, false}, // red 0.705 and 0.700 are both 90 of 128
      {0.305f, 177, true},  // 0.695 is 89 of 128
      {1.5f, 0, true},      // an overload clamps
  };
  cases[2].red = V::linkColorChannel(1.0f - 0.295f);
  const engine::Color woodLook = renderer->look.wood;
  for (const Case& c : cases) {
    const std::uint32_t writes = link->linkMeshColorWrites;
    V::VidadeLinkColorHandler::setLinkColor(*link, c.factor);
    renderer->rebuild();
    ASSERT_EQ(link->linkMeshVertexColors.size(), 4u) << c.factor;
    EXPECT_EQ(link->linkMeshColorWrites != writes, c.rewrites) << c.factor;
    if (!c.rewrites) continue;
    EXPECT_EQ(link->linkMeshVertexColors[0].r, c.red) << c.factor;
    EXPECT_EQ(link->linkMeshVertexColors[3].b, 128) << "texture scale / 100";
    EXPECT_EQ(link->linkMeshVertexColors[0].g, 255);
    // What is drawn: the wood colour shading to red by the stored load.
    const engine::Color want = V::displayColor(woodLook, link->currentLinkBaseColor, 0.0f);
    const engine::Color shown = renderer->linkColor(*link);
    EXPECT_NEAR(shown.r, want.r, 1e-5f) << c.factor;
    EXPECT_NEAR(shown.g, want.g, 1e-5f) << c.factor;
  }
  EXPECT_GT(renderer->linkColor(*link).r, woodLook.r);
  EXPECT_LT(renderer->linkColor(*link).g, woodLook.g * 0.5f);
  // A broken link reads as unloaded.
  link->setIsBroken(true);
  V::VidadeLinkColorHandler::setLinkColor(*link, 0.9f);
  EXPECT_EQ(link->linkMeshVertexColors[0].r, 255);
  EXPECT_FLOAT_EQ(link->lastBreakFactor, 0.0f);
}

TEST_F(VidadeBridgeRendererTest, ACableIsRewrittenEveryTimeWithItsHeightInBlue) {
  auto cable = styled(6, V::VidadeLinkElementConfig::DrawStyle::Cable);
  manager->setAvailableLinkElements({woodConfig, cable});
  anchor({0, 0});
  V::VidadeLinkComponent* link = build({0, 0}, {4, 0}, cable);
  ASSERT_NE(link, nullptr);
  V::VidadeLinkColorHandler::setLinkColor(*link, 0.25f);
  const std::uint32_t writes = link->linkMeshColorWrites;
  V::VidadeLinkColorHandler::setLinkColor(*link, 0.25f);
  EXPECT_EQ(link->linkMeshColorWrites, writes + 1);
  ASSERT_EQ(link->linkMeshVertexColors.size(), static_cast<std::size_t>(V::linkMeshVertexCount(true)));
  const float sag = link->computeParabolaStrength();
  EXPECT_EQ(link->linkMeshVertexColors[0].r, V::linkColorChannel(0.75f));
  EXPECT_EQ(link->linkMeshVertexColors[0].g, V::linkColorChannel(sag / 10.0f));
  EXPECT_EQ(link->linkMeshVertexColors[0].b, V::linkColorChannel(V::cableVertexHeight(0, sag) / 3.0f));
}

TEST_F(VidadeBridgeRendererTest, TheHandlerTintsALoadedRunAndLeavingItTurnsEveryLinkWhite) {
  auto& handlerObject = engine::SceneObject::create("LinkColours");
  handlerObject.setActive(false);
  auto& handler = handlerObject.addComponent<V::VidadeLinkColorHandler>();
  handler.activeLayerStates = {Vt::Essentials::LayerState("Ingame", "SimulateMode")};
  handlerObject.setActive(true);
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
  ASSERT_TRUE(handler.active());
  ASSERT_GT(Vt::GameSDK::ConsistentPhysics::PhysicsStepper::step(), 0);
  handler.updateColors();
  renderer->rebuild();
  ASSERT_EQ(renderer->drawnLinks(), 2);
  // Sagging under their own weight, the links carry some load: their tint leaves the wood colour.
  EXPECT_GT(links()[0]->lastBreakFactor, 0.01f) << links()[0]->lastBreakFactor;
  EXPECT_LT(links()[0]->linkMeshVertexColors[0].r, 253);
  EXPECT_LT(renderer->linkColor(*links()[0]).g, renderer->look.wood.g - 0.005f);
  // A state of another layer changes nothing; back to building, every link is white at once.
  stateManager->set("Other", "Anything");
  EXPECT_TRUE(handler.active());
  setState("BuildMode");
  EXPECT_FALSE(handler.active());
  for (V::VidadeLinkComponent* l : links()) EXPECT_EQ(l->linkMeshVertexColors[0], (engine::Color32{255, 255, 255, 255}));
}

TEST_F(VidadeBridgeRendererTest, ABrokenLinkFadesByItsMaterialsVisibilityAndIsGoneAfterTheDissolve) {
  Vt::VidadePhysics::VidadeLinkParameters weak = wood();
  weak.breakForceStretching = weak.breakForceCompressing = 5.0f;
  weak.massPerLength = 5.0f;
  auto weakConfig = makeLinkConfig(4, weak);
  weakConfig->prefab->addComponent<V::VidadeLinkDissolver>();
  weakConfig->prefab->addComponent<engine::MeshRenderer>();
  weakConfig->prefab->addComponent<V::VidadeLinkDissolverMaterialProperty>();
  engine::SceneObject::create("DissolveService").addComponent<V::VidadeLinkDissolveService>();
  manager->setAvailableLinkElements({weakConfig});
  anchor({0, 0});
  setBridge([this, weakConfig] { build({0.0f, 0.0f}, {2.0f, 0.0f}, weakConfig); });
  setState("SimulateMode");
  ASSERT_TRUE(app().stepUntil([] { return !links().empty() && links()[0]->isBroken(); }, 200));
  V::VidadeLinkComponent* link = links()[0];
  auto* dissolver = link->sceneObject().getComponent<V::VidadeLinkDissolver>();
  auto* property = link->sceneObject().getComponent<V::VidadeLinkDissolverMaterialProperty>();
  ASSERT_TRUE(dissolver && property);
  // At each stage of the dissolve, what is drawn has the material's visibility as its alpha.
  for (float stage : {0.2f, 0.5f, 0.8f}) {
    ASSERT_TRUE(app().stepUntil([&] { return dissolver->dissolveValueNormalized() >= stage; }, 400)) << stage;
    property->updateVisibility();
    renderer->rebuild();
    ASSERT_EQ(renderer->drawnLinks(), 1) << stage;
    const float visibility = 1.0f - dissolver->dissolveValueNormalized();
    EXPECT_NEAR(property->visibility(), visibility, 1e-6f) << stage;
    EXPECT_NEAR(drawnColorOf(0).a, visibility * renderer->look.wood.a, 1e-5f) << stage;
    // Collisions stop at a third of the way (0.5 of 1.5 s).
    EXPECT_EQ(dissolver->collisionDeactivated(), dissolver->dissolveValueNormalized() >= 1.0f / 3.0f - 1e-6f) << stage;
  }
  ASSERT_TRUE(app().stepUntil([&] { return dissolver->dissolveValueNormalized() >= 1.0f; }, 400));
  property->updateVisibility();
  renderer->rebuild();
  EXPECT_EQ(renderer->drawnLinks(), 0);
  // Disabled, the link gets its shared material back: a reused link starts fully visible.
  property->setEnabled(false);
  EXPECT_FLOAT_EQ(property->visibility(), 1.0f);
}

TEST_F(VidadeBridgeRendererTest, ACollisionDelayPastTheDissolveEndsCollisionsWithTheSimulation) {
  Vt::VidadePhysics::VidadeLinkParameters weak = wood();
  weak.breakForceStretching = weak.breakForceCompressing = 5.0f;
  weak.massPerLength = 5.0f;
  auto weakConfig = makeLinkConfig(4, weak);
  weakConfig->prefab->addComponent<V::VidadeLinkDissolver>().disableCollisionAfter = 3.0f;
  engine::SceneObject::create("DissolveService").addComponent<V::VidadeLinkDissolveService>();
  manager->setAvailableLinkElements({weakConfig});
  anchor({0, 0});
  setBridge([this, weakConfig] { build({0.0f, 0.0f}, {2.0f, 0.0f}, weakConfig); });
  setState("SimulateMode");
  ASSERT_TRUE(app().stepUntil([] { return !links().empty() && links()[0]->isBroken(); }, 200));
  auto* dissolver = links()[0]->sceneObject().getComponent<V::VidadeLinkDissolver>();
  ASSERT_TRUE(app().stepUntil([&] { return dissolver->dissolveValueNormalized() >= 0.9f; }, 400));
  EXPECT_FALSE(dissolver->collisionDeactivated());
  ASSERT_TRUE(app().stepUntil([&] { return dissolver->simulationStopped(); }, 400));
  EXPECT_TRUE(dissolver->collisionDeactivated());
}

// The struts in reach of a dragged link's loose end: one preview each, its line between the
// two joints' build positions.
TEST_F(VidadeBridgeRendererTest, AStrutPreviewPerJointInReachWithItsLineBetweenTheJoints) {
  auto& strut = engine::SceneObject::create("StrutTemplate");
  strut.setActive(false);
  strut.addComponent<engine::LineRenderer>();
  strut.addComponent<V::VidadeJointRootBinding>().setInjectName("StartJoint");
  strut.addComponent<V::VidadeJointRootBinding>().setInjectName("EndJoint");
  strut.addComponent<V::StrutPreviewLineRendererFeeder>();
  woodConfig->previewPrefab = &strut;
  woodConfig->autoBuildConfig = woodConfig.get();
  auto& previews = engine::SceneObject::create("StrutPreviews").addComponent<V::AutoStrutPreviewHandler>();
  anchor({0, 0});
  anchor({2, 1});
  anchor({-2, 1});
  anchor({20, 0});  // out of reach
  auto& builder = engine::SceneObject::create("Builder").addComponent<V::VidadeBuilder>();
  step(2);
  drain();
  EXPECT_EQ(previews.previewCount(), 0) << "nothing in reach, no preview";
  builder.prepareBuildingElement(jointAt({0, 0}), woodConfig);
  builder.updateElementEndPoint({0, 2}, true);
  step(1);
  drain();
  ASSERT_EQ(V::VidadeJointReachHandler::inReachJoints().size(), 2u);
  ASSERT_EQ(previews.previewCount(), 2);
  std::vector<engine::Vec3> ends;
  for (engine::LineRenderer* line : previews.sceneObject().getComponentsInChildren<engine::LineRenderer>()) {
    ASSERT_EQ(line->positions.size(), 2u);
    // From the dragged link's loose end, where a strut would start.
    EXPECT_EQ(line->positions[0], (engine::Vec3{0, 2, 0}));
    ends.push_back(line->positions[1]);
  }
  ASSERT_EQ(ends.size(), 2u);
  EXPECT_TRUE((ends[0] == engine::Vec3{2, 1, 0} && ends[1] == engine::Vec3{-2, 1, 0}) ||
              (ends[1] == engine::Vec3{2, 1, 0} && ends[0] == engine::Vec3{-2, 1, 0}));
  // The loose end moves (the builder makes a new end joint) with the same joints in reach:
  // the lines start at the new end.
  builder.updateElementEndPoint({0, 1}, true);
  step(1);
  drain();
  ASSERT_EQ(previews.previewCount(), 2);
  for (engine::LineRenderer* line : previews.sceneObject().getComponentsInChildren<engine::LineRenderer>()) {
    ASSERT_EQ(line->positions.size(), 2u);
    EXPECT_EQ(line->positions[0], (engine::Vec3{0, 1, 0}));
  }
  // The previews go with the build.
  builder.cancelBuild();
  step(1);
  drain();
  EXPECT_EQ(previews.previewCount(), 0);
}

TEST_F(VidadeBridgeRendererTest, AFeederWithAnUnboundJointDrawsNothing) {
  auto& o = engine::SceneObject::create("Strut");
  o.setActive(false);
  auto& line = o.addComponent<engine::LineRenderer>();
  line.positions = {{1, 1, 0}, {2, 2, 0}};
  auto& start = o.addComponent<V::VidadeJointRootBinding>();
  start.setInjectName("StartJoint");
  o.addComponent<V::VidadeJointRootBinding>().setInjectName("EndJoint");
  o.addComponent<V::StrutPreviewLineRendererFeeder>();
  V::VidadeJoint& a = anchor({0, 0});
  o.setActive(true);
  start.setImmediate(engine::Ref<V::VidadeJoint>(&a));
  step(1);
  drain();
  EXPECT_TRUE(line.positions.empty());
}

}  // namespace
}  // namespace vidadetest
