// Global shader values: stored by name with a change counter; the fog's three modes; a
// camera that clears with the sky draws the gradient and the haze of the global values, and
// world colours fade into the fog colour with their distance.
#include <gtest/gtest.h>

#include <cmath>

#include "engine/core/scene_object.h"
#include "engine/core/transform.h"
#include "engine/drivers/headless_app.h"
#include "engine/render/camera.h"
#include "engine/render/global_shader_values.h"
#include "engine/render/mesh.h"
#include "engine/render/renderer.h"
#include "engine/render/sky_background.h"
#include "engine/render/texture_2d.h"

namespace {

using engine::Color;
using engine::ShaderGlobals;

// Sets values in the static ShaderGlobals store and checks what reads them: the lookups, the fog
// formulas, the sky colour function and a software-rendered frame. The store outlives a single
// test, so the fixture empties it before and after each one; otherwise sky colours or enabled fog
// would leak into the next test. The first three tests call the functions directly, and the last
// sends the same values through a camera and a mesh. Within a test the settings add up, so later
// expectations depend on the earlier set calls and their order.
class ShaderGlobalsTest : public ::testing::Test {
 protected:
  void SetUp() override { ShaderGlobals::clear(); }
  void TearDown() override { ShaderGlobals::clear(); }
};

TEST_F(ShaderGlobalsTest, ValuesAreStoredByNameAndOnlyRealChangesCount) {
  EXPECT_FALSE(ShaderGlobals::getColor("SkyTopColor"));
  EXPECT_EQ(ShaderGlobals::floatOr("SkyBrightness", 2.0f), 2.0f);
  // Later checks count from this reading, so the test does not rely on where the counter stands
  // after SetUp() cleared the store.
  const auto v0 = ShaderGlobals::version();
  ShaderGlobals::setColor("SkyTopColor", {0.1f, 0.2f, 0.3f, 1});
  ShaderGlobals::setVector("HazePosition", {0.5f, 0.25f, 0, 0});
  ShaderGlobals::setFloat("SkyBrightness", 1.5f);
  EXPECT_EQ(ShaderGlobals::version(), v0 + 3);
  ShaderGlobals::setColor("SkyTopColor", {0.1f, 0.2f, 0.3f, 1});
  ShaderGlobals::setFloat("SkyBrightness", 1.5f);
  EXPECT_EQ(ShaderGlobals::version(), v0 + 3) << "the same values again change nothing";
  EXPECT_EQ(*ShaderGlobals::getColor("SkyTopColor"), (Color{0.1f, 0.2f, 0.3f, 1}));
  EXPECT_EQ(ShaderGlobals::getVector("HazePosition")->y, 0.25f);
  EXPECT_EQ(*ShaderGlobals::getFloat("SkyBrightness"), 1.5f);
  // clear() has to drop the named values and also put the fog back to disabled, which is what the
  // fixture relies on between tests.
  ShaderGlobals::clear();
  EXPECT_FALSE(ShaderGlobals::getFloat("SkyBrightness"));
  EXPECT_FALSE(ShaderGlobals::fog().enabled);
}

TEST_F(ShaderGlobalsTest, FogModesFadeWithDistance) {
  engine::FogSettings fog;
  EXPECT_EQ(fog.visibility(1e6f), 1.0f) << "off: no fog at any distance";
  fog.enabled = true;
  const struct {
    engine::FogMode mode;
    float depth, visibility;
  } cases[] = {
      {engine::FogMode::Linear, 10.0f, 1.0f},  {engine::FogMode::Linear, 60.0f, 0.5f},
      {engine::FogMode::Linear, 500.0f, 0.0f}, {engine::FogMode::Exponential, 100.0f, std::exp(-1.0f)},
      {engine::FogMode::ExponentialSquared, 100.0f, std::exp(-1.0f)},
      {engine::FogMode::ExponentialSquared, 200.0f, std::exp(-4.0f)},
  };
  // Linear fog falls from full visibility at 20 to none at 100 and is clamped outside that range:
  // depth 60 gives (100 - 60) / 80 = 0.5. Exponential gives exp(-0.01 * 100) = exp(-1). The
  // squared mode squares the product first, so depth 200 gives exp(-(0.01 * 200)^2) = exp(-4).
  fog.startDistance = 20.0f;
  fog.endDistance = 100.0f;
  fog.density = 0.01f;
  for (const auto& c : cases) {
    fog.mode = c.mode;
    EXPECT_NEAR(fog.visibility(c.depth), c.visibility, 1e-5f) << static_cast<int>(c.mode) << " at " << c.depth;
  }
  fog.mode = engine::FogMode::Linear;
  fog.color = {1, 1, 1, 1};
  // At depth 60 half of the black remains and half of the white fog is mixed in, so red becomes 0
  // * 0.5 + 1 * 0.5 = 0.5.
  const Color half = fog.apply({0, 0, 0, 0.5f}, 60.0f);
  EXPECT_NEAR(half.r, 0.5f, 1e-5f);
  EXPECT_EQ(half.a, 0.5f) << "fog keeps the alpha";
}

TEST_F(ShaderGlobalsTest, SkyGradientHazeAndBrightness) {
  const Color fallback{0.2f, 0.3f, 0.4f, 1};
  EXPECT_EQ(engine::skyColorAt({0.5f, 0.9f}, fallback), fallback) << "nothing set: the camera's colour";
  ShaderGlobals::setColor(ShaderGlobals::kSkyBottomColor, {1, 0, 0, 1});
  ShaderGlobals::setColor(ShaderGlobals::kSkyTopColor, {0, 0, 1, 1});
  EXPECT_NEAR(engine::skyColorAt({0.5f, 0.5f}, fallback).r, 0.5f, 1e-5f);
  // The height is the share of the screen over which the gradient runs: y = 0.5 divided by 0.5 is
  // 1, already the full top colour.
  ShaderGlobals::setFloat(ShaderGlobals::kSkyGradientHeight, 0.5f);
  EXPECT_NEAR(engine::skyColorAt({0.5f, 0.5f}, fallback).b, 1.0f, 1e-5f) << "the top colour from half the height up";
  // The power bends the gradient after the height has scaled it: (0.25 / 0.5)^2 = 0.25 of the top
  // colour's blue.
  ShaderGlobals::setFloat(ShaderGlobals::kSkyGradientPower, 2.0f);
  EXPECT_NEAR(engine::skyColorAt({0.5f, 0.25f}, fallback).b, 0.25f, 1e-5f);
  ShaderGlobals::setColor(ShaderGlobals::kSkyHazeColor, {0, 1, 0, 1});
  ShaderGlobals::setVector(ShaderGlobals::kHazePosition, {0.5f, 0.0f, 0, 0});
  // The haze reaches 0.2 upwards from its centre at y = 0, so the point at y = 0.5 lies well
  // outside it and keeps the gradient's green of 0.
  ShaderGlobals::setVector(ShaderGlobals::kHazeScale, {1.0f, 0.2f, 0, 0});
  EXPECT_NEAR(engine::skyColorAt({0.5f, 0.0f}, fallback).g, 1.0f, 1e-5f) << "the haze's centre";
  EXPECT_NEAR(engine::skyColorAt({0.5f, 0.5f}, fallback).g, 0.0f, 1e-5f) << "outside the haze";
  // Brightness scales the result after the haze is in: the centre's green of 1 becomes 0.5.
  ShaderGlobals::setFloat(ShaderGlobals::kSkyBrightness, 0.5f);
  EXPECT_NEAR(engine::skyColorAt({0.5f, 0.0f}, fallback).g, 0.5f, 1e-5f);
}

TEST_F(ShaderGlobalsTest, ASkyCameraDrawsTheSkyAndWorldColoursFadeIntoTheFog) {
  engine::HeadlessConfig config;
  config.render = engine::RenderMode::Software;
  config.width = 32;
  config.height = 32;
  engine::HeadlessApp app(config);
  app.scenes().add("Sky", 0, [](engine::SceneBuilder& b) {
    auto& cam = b.create("Camera").addComponent<engine::Camera>();
    cam.transform().setPosition({0, 0, -10});
    cam.orthographic = true;
    cam.clearFlags = engine::CameraClearFlags::Skybox;
    auto& quad = b.create("Quad");
    quad.transform().setPosition({0, 0, 40});  // 50 units from the camera
    auto mesh = std::make_shared<engine::Mesh>();
    mesh->vertices = {{-0.5f, -0.5f, 0}, {-0.5f, 0.5f, 0}, {0.5f, 0.5f, 0}, {0.5f, -0.5f, 0}};
    mesh->colors.assign(4, Color{0, 0, 0, 1});
    mesh->triangles = {0, 1, 2, 0, 2, 3};
    quad.addComponent<engine::MeshRenderer>().mesh = mesh;
  });
  ShaderGlobals::setColor(ShaderGlobals::kSkyBottomColor, {1, 0, 0, 1});
  ShaderGlobals::setColor(ShaderGlobals::kSkyTopColor, {0, 0, 1, 1});
  // fog() hands out a reference to the shared settings, so these assignments reach the renderer
  // without a set call. The mode keeps its default; the grey expected below is what a linear fade
  // gives, 1 - 50 / 100 = 0.5.
  engine::FogSettings& fog = ShaderGlobals::fog();
  fog.enabled = true;
  fog.color = {1, 1, 1, 1};
  fog.startDistance = 0.0f;
  fog.endDistance = 100.0f;
  app.step(2);
  auto frame = app.lastFrame();
  ASSERT_TRUE(frame);
  // Pixel row 0 is the top of the image, while the sky's gradient starts at the bottom, so blue is
  // expected in row 0 and red in row 31. The low limits on the other channel also show that the
  // white fog does not wash out the sky.
  const engine::Color32 top = frame->pixel(16, 0), bottom = frame->pixel(16, 31), centre = frame->pixel(16, 16);
  EXPECT_GT(top.b, 200);
  EXPECT_LT(top.r, 40);
  EXPECT_GT(bottom.r, 200);
  EXPECT_LT(bottom.b, 40);
  // Half of 255 is 127.5, and the tolerance of 3 leaves room for rounding to 8 bits.
  EXPECT_NEAR(centre.r, 128, 3) << "a black quad half into white fog";
  EXPECT_NEAR(centre.g, 128, 3);
}

}  // namespace
