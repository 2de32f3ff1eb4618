// The presentation setters: the environment's shader values, fog modes and shadow hand-back;
// layer-state materials (the last true definition of a slot wins); alpha on shared or own
// materials; blur requests by rate and after a resolution change; sagging wires; static
// batching by tag into one draw per material; the text mask's wipe values; canvas cameras by
// tag; world scale under a scaled parent.
#include <gtest/gtest.h>

#include <memory>

#include "engine/render/camera.h"
#include "engine/render/global_shader_values.h"
#include "engine/render/render_features.h"
#include "engine/render/mesh.h"
#include "engine/render/renderer.h"
#include "engine/ui/graphic.h"
#include "engine/ui/canvas.h"
#include "scenes/presentation/environment_settings.h"
#include "scenes/presentation/material_setters.h"
#include "scenes/presentation/mesh_utilities.h"
#include "scenes/presentation/ui_adapters.h"
#include "tests/simulation/support/simulation_test.h"

namespace {

using engine::ShaderGlobals;
using namespace Vt::GameSDK;

// Small scenes are built for each setter, the setter is activated or called directly, and the
// result is read where the renderer would read it: in the global shader values, in materials, line
// positions or transforms. Most objects are created inactive, filled and then activated, because
// activation is when those components apply their fields. Some of the state is static and outlives
// a scene, so the fixture clears the shader values at both ends and tests use up or restore what
// they touch. Setters that follow the game's state also need steps and drain() before their result
// shows.
class PresentationSettersTest : public simtest::SimulationTest {
 protected:
  void SetUp() override {
    SimulationTest::SetUp();
    auto& t = app().types();
    t.add<EnvironmentSettings>();
    t.add<LayerStateRendererMaterialSetter>();
    t.add<SetMaterialAlpha>();
    t.add<UIBlur>();
    t.add<VavWiringSystem>();
    t.add<CanvasCameraSetter>();
    t.add<SetWorldScale>();
    makeLevel();
    // The shader values are static. Clearing them after the level is made removes anything its
    // set-up wrote, and the clearing in TearDown keeps this test's values out of the next one.
    ShaderGlobals::clear();
  }
  void TearDown() override {
    ShaderGlobals::clear();
    SimulationTest::TearDown();
  }
};

TEST_F(PresentationSettersTest, TheEnvironmentWritesItsValuesAndHandsTheShadowsBack) {
  // This is set once, before the loop. The second and third rounds therefore also depend on the
  // round before having given 0.9 back.
  engine::StencilShadowRenderer::current().shadowIntensity = 0.9f;
  const struct {
    EnvironmentSettings::FogModeEnum mode;
    engine::FogMode engineMode;
  } cases[] = {{EnvironmentSettings::FogModeEnum::Linear, engine::FogMode::Linear},
               {EnvironmentSettings::FogModeEnum::Exponential, engine::FogMode::Exponential},
               {EnvironmentSettings::FogModeEnum::ExponentialSquared, engine::FogMode::ExponentialSquared}};
  for (const auto& c : cases) {
    auto& o = engine::SceneObject::create("Environment");
    o.setActive(false);
    auto& env = o.addComponent<EnvironmentSettings>();
    env.skyTopColor = {0.1f, 0.2f, 0.9f, 1};
    env.skyHazePosition = {0.3f, 0.1f};
    env.useFog = true;
    env.fogMode = c.mode;
    env.fogColor = {0.7f, 0.7f, 0.8f, 1};
    env.umbraIntensity = 0.25f;
    // The environment writes its values on activation, so the fields have to be complete by this
    // line.
    o.setActive(true);
    EXPECT_EQ(ShaderGlobals::fog().mode, c.engineMode);
    EXPECT_TRUE(ShaderGlobals::fog().enabled);
    EXPECT_EQ(*ShaderGlobals::getColor("SkyTopColor"), (engine::Color{0.1f, 0.2f, 0.9f, 1}));
    // The shader's name differs from the field's: skyHazePosition is written as HazePosition.
    EXPECT_EQ(ShaderGlobals::getVector("HazePosition")->x, 0.3f);
    // No field is set for this one in the test, so 0.5 is what the component writes with its
    // defaults.
    EXPECT_EQ(*ShaderGlobals::getFloat("ShadingContribution"), 0.5f);
    EXPECT_EQ(engine::StencilShadowRenderer::current().shadowIntensity, 0.25f);
    // Switching the object off is enough to hand the shadows back. The destruction at the end of
    // the round comes after the checks.
    o.setActive(false);
    EXPECT_EQ(engine::StencilShadowRenderer::current().shadowIntensity, 0.9f) << "handed back";
    EXPECT_FALSE(ShaderGlobals::fog().enabled) << "the next scene starts without this one's fog";
    EXPECT_TRUE(ShaderGlobals::getColor("SkyTopColor")) << "shader values stay";
    engine::destroyImmediate(o);
  }
}

TEST_F(PresentationSettersTest, TheLastTrueMaterialOfASlotWinsAndAnInvalidConditionChangesNothing) {
  // Under the level's services, where it finds the state manager.
  auto& o = engine::SceneObject::create("Sign", &engine::SceneObject::find("Services")->transform());
  o.setActive(false);
  auto& r = o.addComponent<engine::MeshRenderer>();
  auto original = std::make_shared<engine::Material>();
  r.sharedMaterial = original;
  auto& setter = o.addComponent<LayerStateRendererMaterialSetter>();
  setter.renderer = &r;
  auto red = std::make_shared<engine::Material>(), blue = std::make_shared<engine::Material>(),
       green = std::make_shared<engine::Material>();
  red->color = {1, 0, 0, 1};
  blue->color = {0, 0, 1, 1};
  green->color = {0, 1, 0, 1};
  RendererMaterialsDefinition slot0, slot1;
  // In build mode both conditions of slot 0 hold, since the second needs only one side of its
  // "or". The later entry wins, which gives blue.
  slot0._materials = {{"Ingame:BuildMode", red, {}}, {"Ingame:BuildMode|Ingame:Pause", blue, {}}};
  // The second condition has an unclosed parenthesis and counts as not true. If it counted as
  // true, red would win over green in simulate mode, as the later entry.
  slot1._materials = {{"Ingame:SimulateMode", green, {}}, {"Ingame:(", red, {}}};
  setter.materialDefinitions = {slot0, slot1};
  o.setActive(true);
  // The setter finds the state manager and applies its materials over the first frames, and
  // drain() lets pending work finish before the result is read.
  step(3);
  drain();
  ASSERT_EQ(setter.stateManager.get(), stateManager);
  ASSERT_TRUE(r.sharedMaterial);
  EXPECT_EQ(r.sharedMaterial->color, (engine::Color{0, 0, 1, 1})) << "both true: the second";
  EXPECT_NE(r.sharedMaterial, blue) << "a private copy";
  EXPECT_TRUE(r.additionalMaterials.empty()) << "slot 1: nothing true, nothing set";
  setState("SimulateMode");
  step(2);
  drain();
  // Slot 0 is the renderer's shared material and slot 1 is the first additional one, so the list
  // grows only now that a definition of slot 1 is true.
  ASSERT_EQ(r.additionalMaterials.size(), 1u) << "a layer-state change re-applies";
  EXPECT_EQ(r.additionalMaterials[0]->color, (engine::Color{0, 1, 0, 1}));
}

TEST_F(PresentationSettersTest, AlphaOnSharedMaterialsReachesEveryUserOwnCopiesOnlyItsRenderer) {
  auto shared = std::make_shared<engine::Material>();
  auto& a = engine::SceneObject::create("A").addComponent<engine::MeshRenderer>();
  auto& b = engine::SceneObject::create("B").addComponent<engine::MeshRenderer>();
  a.sharedMaterial = b.sharedMaterial = shared;
  auto& own = engine::SceneObject::create("Own").addComponent<SetMaterialAlpha>();
  own.renderers = {&a};
  own.alpha = 0.3f;
  // apply() is called directly, without waiting for a frame. It first gives A a copy of the
  // material and writes the alpha there, so the original has no such value at all.
  own.apply();
  EXPECT_EQ(a.sharedMaterial->getFloat("_Alpha"), 0.3f);
  EXPECT_FALSE(shared->hasFloat("_Alpha")) << "A has its own copy now";
  // B still uses the original material, because the setter above replaced only A's. The shared
  // mode writes into that object instead of copying it.
  auto& all = engine::SceneObject::create("All").addComponent<SetMaterialAlpha>();
  all.renderers = {&b};
  all.sharedMaterial = true;
  all.alpha = 0.6f;
  all.apply();
  EXPECT_EQ(shared->getFloat("_Alpha"), 0.6f) << "every object sharing it";
}

TEST_F(PresentationSettersTest, BlurRequestsByRateAndAfterAResolutionChange) {
  const struct {
    int rate;
    // Activation asks for one blur. A rate of 3 adds 9 / 3 = 3 more over nine frames, and a rate
    // of 0 adds none.
    std::int64_t blursIn9Frames;
  } cases[] = {{3, 1 + 3}, {0, 1}};
  for (const auto& c : cases) {
    (void)engine::BlurPass::execute();
    auto& o = engine::SceneObject::create("Blur");
    o.setActive(false);
    auto& blur = o.addComponent<UIBlur>();
    blur.updateRate = c.rate;
    // The count is read after the pass above has used up any request left by the previous case,
    // and before the activation that makes the first new one.
    const std::int64_t before = engine::BlurPass::blurCount();
    o.setActive(true);
    // The pass runs before the step, so a request made in one frame is served in the next round.
    // The extra pass after the loop serves a request made in the ninth frame.
    for (int f = 0; f < 9; ++f) {
      (void)engine::BlurPass::execute();
      step(1);
    }
    (void)engine::BlurPass::execute();
    EXPECT_EQ(engine::BlurPass::blurCount() - before, c.blursIn9Frames) << "rate " << c.rate;
    // Only the rate of 0 can show this, since a regular rate would make requests of its own. No
    // pass runs in this block, so a request stays visible: there is none after 3 frames and one
    // after 3 + 4 = 7.
    if (c.rate == 0) {
      blur.onResolutionChanged();
      step(3);
      EXPECT_FALSE(engine::BlurPass::blurRequested()) << "not before five frames have passed";
      step(4);
      EXPECT_TRUE(engine::BlurPass::blurRequested()) << "then once";
    }
    engine::destroyImmediate(o);
  }
}

TEST_F(PresentationSettersTest, WiresSagByTheirCurvatureAndALoopCloses) {
  auto make = [](std::vector<engine::Vec3> points, int subdivisions, std::vector<float> curvature, bool loop) -> VavWiringSystem& {
    auto& o = engine::SceneObject::create("Wire");
    o.setActive(false);
    // The child objects are the wire's points. They are made before the activation, which is when
    // the line is computed, and their order is the order along the wire.
    for (engine::Vec3 p : points) engine::SceneObject::create("P", &o.transform()).transform().setPosition(p);
    auto& w = o.addComponent<VavWiringSystem>();
    w.subdivisions = subdivisions;
    w.curvatureParameters = std::move(curvature);
    w.loopWire = loop;
    o.setActive(true);
    return w;
  };
  VavWiringSystem& straight = make({{0, 0, 0}, {4, 0, 0}}, 4, {0.0f}, false);
  // One segment cut into 4 parts has 5 positions. On a straight wire of 4 units they lie 1 unit
  // apart, so each x equals its index.
  ASSERT_EQ(straight.GetLineRenderer()->positions.size(), 5u);
  for (std::size_t i = 0; i < 5; ++i) {
    EXPECT_NEAR(straight.GetLineRenderer()->positions[i].x, static_cast<float>(i), 1e-5f);
    EXPECT_NEAR(straight.GetLineRenderer()->positions[i].y, 0.0f, 1e-5f);
  }
  // The object was created as "Wire", so the component renames the object it sits on.
  EXPECT_EQ(straight.sceneObject().name(), "VAV Wire Container");
  VavWiringSystem& sagging = make({{0, 0, 0}, {4, 0, 0}}, 4, {-1.0f}, false);
  // Index 2 of 5 is the middle, where the curvature value of -1 is reached in full.
  EXPECT_NEAR(sagging.GetLineRenderer()->positions[2].y, -1.0f, 1e-4f) << "the middle hangs one unit";
  VavWiringSystem& loop = make({{0, 0, 0}, {2, 0, 0}, {1, 2, 0}}, 1, {0.5f}, true);
  // Closing the loop adds a segment from the last point to the first, so three points need three
  // values. Only one was given and the list is filled up.
  EXPECT_EQ(loop.curvatureParameters.size(), 3u) << "three segments, three values";
  EXPECT_TRUE(loop.GetLineRenderer()->loop);
  // With no points at all there would be no segment to draw, so the component creates the missing
  // ones itself.
  VavWiringSystem& lonely = make({}, 1, {}, false);
  EXPECT_EQ(lonely.positions().size(), 2u) << "made up to two points";
}

TEST_F(PresentationSettersTest, StaticBatchingTakesOnlyTheTaggedEnvironment) {
  // The tag has to be known before an object can be given it.
  engine::Tags::add("StaticEnvironment");
  auto stone = std::make_shared<engine::Material>();
  auto quad = std::make_shared<engine::Mesh>();
  quad->vertices = {{0, 0, 0}, {0, 1, 0}, {1, 1, 0}, {1, 0, 0}};
  quad->triangles = {0, 1, 2, 0, 2, 3};
  auto rock = [&](const char* name, engine::Transform* parent) -> engine::MeshRenderer& {
    auto& r = engine::SceneObject::create(name, parent).addComponent<engine::MeshRenderer>();
    r.mesh = quad;
    r.sharedMaterial = stone;
    return r;
  };
  auto& env = engine::SceneObject::create("Rocks");
  // Only the parent has the tag. The rocks have none of their own and are taken because they lie
  // under it.
  env.setTag("StaticEnvironment");
  engine::MeshRenderer& a = rock("Rock", &env.transform());
  engine::MeshRenderer& b = rock("Rock2", &env.transform());
  engine::MeshRenderer& loose = rock("Loose", nullptr);
  // The result counts the renderers that were combined and not the batches. Both rocks use one
  // material, so they end up in a single batch.
  EXPECT_EQ(MornStaticBatcher::BatchStaticEnvironment(), 2);
  EXPECT_TRUE(log().contains("combined 2 meshes in "));
  EXPECT_TRUE(log().contains("[StaticBatching] 2 renderers now draw as 1 batches"));
  engine::SceneObject* root = engine::SceneObject::find("static_mesh_root");
  ASSERT_NE(root, nullptr);
  ASSERT_EQ(root->transform().childCount(), 1);
  auto* batch = root->transform().child(0).sceneObject().getComponent<engine::MeshRenderer>();
  ASSERT_NE(batch, nullptr);
  // Each quad has 4 vertices, and 2 * 4 = 8 means that nothing was merged or lost.
  EXPECT_EQ(batch->mesh->vertices.size(), 8u) << "both rocks in one mesh";
  EXPECT_EQ(batch->sharedMaterial, stone);
  // The originals are only disabled and stay in the scene. Left enabled, they would be drawn a
  // second time on top of the batch.
  EXPECT_FALSE(a.enabled());
  EXPECT_FALSE(b.enabled());
  EXPECT_TRUE(loose.enabled()) << "untagged objects stay as they are";
  // Without a tag every active mesh renderer of the scene: the loose rock and the batch.
  EXPECT_EQ(StaticBatchingUtilityExtensions::CombineEntireScene(""), 2);
}

TEST_F(PresentationSettersTest, ATextMaskWritesItsWipeToTheTextsMaterialEveryFrame) {
  app().types().add<ControlTextMask>();
  auto& o = engine::SceneObject::create("Title");
  o.addRectTransform();
  auto& text = o.addComponent<engine::ui::Text>();
  auto& mask = o.addComponent<ControlTextMask>();
  ASSERT_TRUE(mask.fontMaterial());
  EXPECT_EQ(mask.fontMaterial(), text.fontSharedMaterial()) << "the text's own material";
  mask.inverse = true;
  mask.wipePosition = 0.3f;
  step(1);
  // The shader value is the opposite of the flag: inverse true writes 0 and false writes 1.
  EXPECT_FLOAT_EQ(text.fontSharedMaterial()->getFloat("_MaskInverse"), 0.0f);
  EXPECT_FLOAT_EQ(text.fontSharedMaterial()->getFloat("_MaskWipeControl"), 0.3f);
  mask.inverse = false;
  mask.wipePosition = 0.8f;
  // The second round changes both fields after the first write, so values written only once at the
  // start would fail here.
  step(1);
  EXPECT_FLOAT_EQ(text.fontSharedMaterial()->getFloat("_MaskInverse"), 1.0f);
  EXPECT_FLOAT_EQ(text.fontSharedMaterial()->getFloat("_MaskWipeControl"), 0.8f);
}

TEST_F(PresentationSettersTest, CanvasCamerasByTagAndWorldScaleUnderAScaledParent) {
  engine::Tags::add("MapCamera");
  auto& mainCam = engine::SceneObject::create("Main");
  mainCam.setTag("MainCamera");
  auto& main = mainCam.addComponent<engine::Camera>();
  auto& mapObj = engine::SceneObject::create("Map");
  mapObj.setTag("MapCamera");
  auto& map = mapObj.addComponent<engine::Camera>();
  EXPECT_EQ(CanvasCameraSetter::cameraFor("MainCamera"), &main);
  EXPECT_EQ(CanvasCameraSetter::cameraFor("MapCamera"), &map);
  // A tag that no camera carries falls back to the main camera, as does no tag at all, so a canvas
  // gets a camera in both cases.
  EXPECT_EQ(CanvasCameraSetter::cameraFor("NoCameraHasIt"), &main);
  EXPECT_EQ(CanvasCameraSetter::cameraFor(""), &main);

  auto& parent = engine::SceneObject::create("Parent");
  parent.transform().setLocalScale({2, 2, 1});
  auto& child = engine::SceneObject::create("Child", &parent.transform());
  child.setActive(false);
  // The component keeps its default target, a world scale of 1. It is added while the child is
  // inactive and acts on activation.
  child.addComponent<SetWorldScale>();
  child.setActive(true);
  // The local scale is the target divided by the parent's scale on each axis: 1 / 2 = 0.5 for x
  // and y, and 1 / 1 = 1 for z.
  EXPECT_EQ(child.transform().localScale(), (engine::Vec3{0.5f, 0.5f, 1}));
}

}  // namespace
